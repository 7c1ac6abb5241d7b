// The check after a run: reads back what the run left and lists what is not as meant.
#include "installer/verificacion.hpp"

#include "firebird/api_cliente.hpp"
#include "firebird/fallo_login.hpp"
#include "firebird/version_servidor.hpp"
#include "platform/producto.hpp"
#include "platform/cifrado.hpp"
#include "platform/secreto.hpp"
#include "platform/texto.hpp"

namespace vqx {
namespace {

std::string RutaModulo() { return std::string(kClaveVantra) + "\\" + kSubclaveModulo; }

class Verificacion {
 public:
  Verificacion(const InstalacionEsperada& e, Bitacora& b) : esperada_(e), bitacora_(b) {}

  void Problema(const std::string& objeto, std::string texto) {
    if (esperada_.yaInformados.count(objeto)) {
      bitacora_.Anotar("Comprobación: " + objeto + " ya figura entre los problemas.");
      return;
    }
    bitacora_.Anotar("Problema: " + texto);
    problemas_.push_back(std::move(texto));
  }
  void Bien(const std::string& texto) { bitacora_.Anotar("Comprobado: " + texto); }
  std::vector<std::string> Problemas() && { return std::move(problemas_); }

 private:
  const InstalacionEsperada& esperada_;
  Bitacora& bitacora_;
  std::vector<std::string> problemas_;
};

void VerificarRegistro(const InstalacionEsperada& e, AccesoRegistro& registro, Cifrado& cifrado,
                       Verificacion& v) {
  const std::string ruta = RutaModulo();
  const std::string clave = "HKEY_LOCAL_MACHINE\\" + ruta;
  const std::uint32_t lectura = kLectura32;
  if (registro.AbrirClave(ruta, lectura, false) != kRegistroAbierto) {
    v.Problema(clave, "No se pudo leer la clave " + clave + " para comprobarla.");
    return;
  }
  const auto leer = [&](const std::string& nombre) -> std::optional<std::string> {
    std::optional<ValorRegistro> valor = registro.LeerValor(ruta, lectura, nombre);
    if (!valor || valor->tipo != kRegSz) return std::nullopt;
    return std::move(valor->datos);
  };
  for (const auto& [nombre, escrito] : e.valores) {
    const std::optional<std::string> leido = leer(nombre);
    if (!leido)
      v.Problema(nombre, "Falta el valor de texto \"" + nombre + "\" en " + clave + ".");
    else if (*leido != escrito)
      v.Problema(nombre, "El valor \"" + nombre + "\" de " + clave + " quedó con \"" + *leido +
                             "\" en lugar de \"" + escrito + "\".");
    else
      v.Bien("valor \"" + nombre + "\" = \"" + escrito + "\".");
  }
  // The password is compared in the clear, in memory; neither form is ever written out.
  bool clave_ok = false;
  if (const std::optional<std::string> cifrada = leer("Clave SysDba")) {
    try {
      const Secreto descifrada(cifrado.DesEncriptarCadena(*cifrada));
      clave_ok = descifrada.Texto() == e.claveSysDba;
    } catch (const std::exception&) {
      clave_ok = false;
    }
  }
  if (clave_ok)
    v.Bien("valor \"Clave SysDba\" = (cifrada), corresponde a la clave SYSDBA del aplicativo.");
  else
    v.Problema("Clave SysDba", "El valor \"Clave SysDba\" de " + clave +
                                   " no corresponde a la clave SYSDBA del aplicativo.");
}

void VerificarCopia(const CopiaEsperada& c, const char* que, Sistema& sistema, Verificacion& v) {
  switch (sistema.CompararArchivos(c.origen, c.destino)) {
    case ComparacionArchivos::Iguales:
      v.Bien(std::string(que) + " " + c.destino + " es igual a su origen " + c.origen + ".");
      return;
    case ComparacionArchivos::Distintos:
      v.Problema(c.destino, std::string(que) + " " + c.destino + " no es igual a su origen " +
                                c.origen + ".");
      return;
    case ComparacionArchivos::SinDestino:
      v.Problema(c.destino, std::string(que) + " " + c.destino + " no está.");
      return;
    case ComparacionArchivos::SinOrigen:
      v.Problema(c.destino, "No se encontró " + c.origen + " para comparar " + c.destino + ".");
      return;
  }
}

void VerificarClaveServidor(const InstalacionEsperada& e, ServiciosFirebird& servicios,
                            const ServidorEscuchando& escuchando, Verificacion& v,
                            Bitacora& bitacora) {
  if (!e.servidorLocal) return;
  const std::string noSePudo =
      "No se pudo comprobar la clave SYSDBA en el servidor Firebird local: ";
  std::optional<EstadoPuerto> puerto;
  if (escuchando) puerto = escuchando();
  if (puerto && !puerto->Atiende()) {
    bitacora.Anotar("Comprobación: ningún servidor Firebird local atiende; no se comprobó la "
                    "clave SYSDBA.");
    return;
  }
  if (puerto && puerto->quien == EstadoPuerto::Quien::SinDueno)
    bitacora.Anotar("Comprobación: " + puerto->detalle);
  // Another program holds the port: the module will not reach its server either.
  if (puerto && !puerto->AdmiteClave()) {
    v.Problema("SYSDBA", noSePudo + puerto->detalle);
    return;
  }
  // Something listens: a check that could not be made is a problem, whatever stopped it (a
  // server that never answers, a reset connection, no client library).
  const bool atiende = puerto.has_value();
  try {
    (void)servicios.Consultar(kServidorLocal, kUsuarioSysDba, e.claveSysDba,
                              {fb::isc_info_svc_server_version});
    v.Bien("el servidor Firebird local acepta la clave SYSDBA del aplicativo.");
  } catch (const std::exception& error) {
    const auto* firebird = dynamic_cast<const ErrorFirebird*>(&error);
    if (firebird && EsFalloLogin(*firebird))
      v.Problema("SYSDBA", "El servidor Firebird local no acepta la clave SYSDBA del aplicativo " +
                               e.tituloAplicativo +
                               ": Tributa 2023 no podrá conectarse a sus bases de datos. Iguale "
                               "la clave SYSDBA del servidor con la de ese aplicativo y ejecute "
                               "nuevamente la instalación.");
    else if (atiende)
      v.Problema("SYSDBA", noSePudo + error.what());
    else
      bitacora.Anotar(std::string("Comprobación: no se pudo consultar el servidor Firebird "
                                  "local: ") + error.what());
  }
}

}  // namespace

std::vector<std::string> VerificarInstalacion(const InstalacionEsperada& e,
                                              AccesoRegistro& registro, Cifrado& cifrado,
                                              Sistema& sistema,
                                              ServiciosFirebird& servicios,
                                              const ServidorEscuchando& escuchando,
                                              Bitacora& bitacora) {
  Verificacion v(e, bitacora);
  bitacora.Anotar("Comprobación de lo instalado.");
  try {
    VerificarRegistro(e, registro, cifrado, v);
  } catch (const std::exception& error) {
    v.Problema("registro", std::string("No se pudo comprobar el registro: ") + error.what());
  }
  try {
    if (sistema.ExisteCarpeta(e.carpetaDatos))
      v.Bien("carpeta de datos " + e.carpetaDatos + ".");
    else
      v.Problema(e.carpetaDatos, "La carpeta de datos " + e.carpetaDatos + " no existe.");
    VerificarCopia(e.semilla, "El archivo inicial", sistema, v);
    // Before any login: a login writes to the security database that was just deployed.
    for (const CopiaEsperada& c : e.desplegados)
      VerificarCopia(c, "El archivo del servidor", sistema, v);
  } catch (const std::exception& error) {
    v.Problema("archivos", std::string("No se pudieron comprobar los archivos: ") + error.what());
  }
  VerificarClaveServidor(e, servicios, escuchando, v, bitacora);
  return std::move(v).Problemas();
}

}  // namespace vqx
