// The check after a run: reads back what the run left and lists what is not as meant.
#include "installer/verificacion.hpp"

#include "firebird/api_cliente.hpp"
#include "firebird/fallo_login.hpp"
#include "firebird/version_servidor.hpp"
#include "installer/textos.hpp"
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
    v.Problema(clave, Unir({"No se pudo leer la clave ", clave, " para comprobarla."}));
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
      v.Problema(nombre, Unir({"Falta el valor de texto \"", nombre, "\" en ", clave, "."}));
    else if (*leido != escrito)
      v.Problema(nombre, Unir({"El valor \"", nombre, "\" de ", clave, " quedó con \"", *leido,
                               "\" en lugar de \"", escrito, "\"."}));
    else
      v.Bien(Unir({"valor \"", nombre, "\" = \"", escrito, "\"."}));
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
    v.Problema("Clave SysDba", Unir({"El valor \"Clave SysDba\" de ", clave,
                                     " no corresponde a la clave SYSDBA del aplicativo."}));
}

void VerificarCopia(const CopiaEsperada& c, const char* que, Sistema& sistema, Verificacion& v) {
  if (c.origen.empty()) {
    if (sistema.ExisteArchivo(c.destino))
      v.Bien(std::string(que) + " " + c.destino + " está.");
    else
      v.Problema(c.destino, std::string(que) + " " + c.destino + " no está.");
    return;
  }
  switch (sistema.CompararArchivos(c.origen, c.destino)) {
    case ComparacionArchivos::Iguales:
      v.Bien(Unir({que, " ", c.destino, " es igual a su origen ", c.origen, "."}));
      return;
    case ComparacionArchivos::Distintos:
      v.Problema(c.destino,
                 Unir({que, " ", c.destino, " no es igual a su origen ", c.origen, "."}));
      return;
    case ComparacionArchivos::SinDestino:
      v.Problema(c.destino, Unir({que, " ", c.destino, " no está."}));
      return;
    case ComparacionArchivos::SinOrigen:
      v.Problema(c.destino, Unir({"No se encontró ", c.origen, " para comparar ", c.destino, "."}));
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
    if (firebird && EsFalloLogin(*firebird) && e.tituloAplicativo.empty())
      v.Problema("SYSDBA", kServidorRechazaClaveModulo);
    else if (firebird && EsFalloLogin(*firebird))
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
    if (e.conRegistro) VerificarRegistro(e, registro, cifrado, v);
  } catch (const std::exception& error) {
    v.Problema("registro", Unir({"No se pudo comprobar el registro: ", error.what()}));
  }
  try {
    if (!EsRutaCompleta(e.carpetaDatos))
      v.Problema(e.carpetaDatos, Unir({"La carpeta de datos \"", e.carpetaDatos,
                                       "\" no es una ruta completa, con su unidad o en la red."}));
    else if (sistema.ExisteCarpeta(e.carpetaDatos))
      v.Bien("carpeta de datos " + e.carpetaDatos + ".");
    else
      v.Problema(e.carpetaDatos, "La carpeta de datos " + e.carpetaDatos + " no existe.");
    switch (e.estadoSemilla) {
      case EstadoSemilla::Copiada:
        VerificarCopia(e.semilla, "El archivo inicial", sistema, v);
        break;
      case EstadoSemilla::Conservada:
        if (sistema.ExisteArchivo(e.semilla.destino))
          v.Bien(Unir({"el archivo de datos ", e.semilla.destino, " existe y se conservó."}));
        else
          v.Problema(e.semilla.destino,
                     Unir({"El archivo de datos ", e.semilla.destino, " no está."}));
        break;
      case EstadoSemilla::SinPrograma:
        break;
    }
    // Before any login: a login writes to the security database that was just deployed.
    for (const CopiaEsperada& c : e.desplegados)
      VerificarCopia(c, "El archivo del servidor", sistema, v);
  } catch (const std::exception& error) {
    v.Problema("archivos", Unir({"No se pudieron comprobar los archivos: ", error.what()}));
  }
  VerificarClaveServidor(e, servicios, escuchando, v, bitacora);
  return std::move(v).Problemas();
}

RegistroModulo ComprobarRegistroModulo(AccesoRegistro& registro, Cifrado& cifrado,
                                       const std::optional<std::string>& claveAplicativo,
                                       const std::string& tituloAplicativo,
                                       std::vector<std::string>& problemas, Bitacora& bitacora) {
  static const InstalacionEsperada kNada;
  Verificacion v(kNada, bitacora);
  RegistroModulo m;
  const std::string ruta = RutaModulo();
  const std::string clave = "HKEY_LOCAL_MACHINE\\" + ruta;
  bitacora.Anotar("Comprobación del registro " + clave + ".");
  try {
    m.existe = registro.AbrirClave(ruta, kLectura32, false) == kRegistroAbierto;
    if (!m.existe) return m;
    const auto leer = [&](const char* nombre) -> std::optional<std::string> {
      std::optional<ValorRegistro> valor = registro.LeerValor(ruta, kLectura32, nombre);
      if (!valor) {
        v.Problema(nombre, std::string("Falta el valor \"") + nombre + "\" en " + clave + ".");
        return std::nullopt;
      }
      if (valor->tipo != kRegSz) {
        v.Problema(nombre, std::string("El valor \"") + nombre + "\" de " + clave +
                               " no es de texto.");
        return std::nullopt;
      }
      return std::move(valor->datos);
    };
    // Each rule: the value's name, and whether its text is acceptable (with the reason if not).
    const auto regla = [&](const char* nombre, bool (*valido)(const std::string&),
                           const char* porque) -> std::optional<std::string> {
      std::optional<std::string> texto = leer(nombre);
      if (!texto) return std::nullopt;
      if (!valido(*texto)) {
        v.Problema(nombre, std::string("El valor \"") + nombre + "\" de " + clave + " es \"" +
                               *texto + "\": " + porque + ".");
        return std::nullopt;
      }
      v.Bien(std::string("valor \"") + nombre + "\" = \"" + *texto + "\".");
      return texto;
    };
    constexpr char kRutaCompleta[] = "debe ser una ruta completa (C:\\... o \\\\servidor\\...)";
    const auto completa = [](const std::string& t) { return EsRutaCompleta(t); };
    m.archivos = regla("Archivos", completa, kRutaCompleta).value_or("");
    (void)regla("Base de datos", completa, kRutaCompleta);
    m.tipo = regla("Tipo", [](const std::string& t) { return t == "S" || t == "C"; },
                   "debe ser S o C").value_or("");
    (void)regla("Servidor", [](const std::string& t) { return !t.empty(); }, "está vacío");
    (void)regla("Version Qx", [](const std::string& t) { return t == "2" || t == "4"; },
                "debe ser 2 o 4");
    (void)regla("Programa",
                [](const std::string& t) { return t.empty() || EsRutaCompleta(t); },
                "debe estar vacío o ser una ruta completa");
    if (const std::optional<std::string> cifrada = leer("Clave SysDba")) {
      try {
        m.claveSysDba = cifrado.DesEncriptarCadena(*cifrada);
        v.Bien("valor \"Clave SysDba\" = (cifrada), se descifra.");
      } catch (const std::exception& error) {
        v.Problema("Clave SysDba", "El valor \"Clave SysDba\" de " + clave +
                                       " no se puede descifrar: " + error.what());
      }
    }
    // Compared in the clear, in memory only.
    if (m.claveSysDba && claveAplicativo) {
      if (*m.claveSysDba == *claveAplicativo)
        v.Bien("valor \"Clave SysDba\" = (cifrada), corresponde a la clave SYSDBA de " +
               tituloAplicativo + ".");
      else
        v.Problema("Clave SysDba", "El valor \"Clave SysDba\" de " + clave +
                                       " no corresponde a la clave SYSDBA del aplicativo " +
                                       tituloAplicativo + ".");
    }
  } catch (const std::exception& error) {
    v.Problema("registro", std::string("No se pudo comprobar el registro: ") + error.what());
  }
  for (std::string& p : std::move(v).Problemas()) problemas.push_back(std::move(p));
  return m;
}

}  // namespace vqx
