// The judge: reads what is on the machine and lists what is not as it should be.
#include "installer/verificacion.hpp"

#include <algorithm>

#include "firebird/api_cliente.hpp"
#include "firebird/despliegue.hpp"
#include "firebird/escucha.hpp"
#include "firebird/fallo_login.hpp"
#include "firebird/version_servidor.hpp"
#include "installer/textos.hpp"
#include "platform/secreto.hpp"
#include "platform/texto.hpp"

namespace vqx {

void Juicio::Problema(Sujeto sujeto, const std::string& cual, std::string texto) {
  if (Informado(sujeto, cual)) {
    bitacora_.Anotar("Comprobación: " + (cual.empty() ? texto : cual) +
                     " ya figura entre los problemas.");
    return;
  }
  bitacora_.Anotar("Problema: " + texto);
  hallados_.push_back({sujeto, cual, std::move(texto)});
}

bool Juicio::Informado(Sujeto sujeto, const std::string& cual) const {
  for (const std::vector<Hallazgo>* lista : {&yaInformados_, &hallados_})
    for (const Hallazgo& h : *lista)
      if (h.sujeto == sujeto && (h.cual.empty() || MismaCarpeta(h.cual, cual)))
        return true;
  return false;
}

std::vector<std::string> Textos(const std::vector<Hallazgo>& hallazgos) {
  std::vector<std::string> textos;
  for (const Hallazgo& h : hallazgos) textos.push_back(h.texto);
  return textos;
}

namespace {

const CopiaEsperada* Copiado(const Expectativa& e, const std::string& destino) {
  for (const CopiaEsperada& c : e.copiados)
    if (MismaCarpeta(c.destino, destino)) return &c;
  return nullptr;
}

// A file that this run copied must equal its source; a data file it kept, and any other file,
// must be there.
void JuzgarArchivo(const Expectativa& e, Sujeto sujeto, const char* que,
                   const std::string& ruta, Sistema& sistema, Juicio& juicio) {
  if (juicio.Informado(sujeto, ruta)) return;
  const CopiaEsperada* copia = Copiado(e, ruta);
  if (!copia) {
    const bool conservado = std::any_of(e.conservados.begin(), e.conservados.end(),
                                        [&](const std::string& c) { return MismaCarpeta(c, ruta); });
    if (conservado && sistema.ExisteArchivo(ruta))
      juicio.Bien(Unir({"el archivo de datos ", ruta, " existe y se conservó."}));
    else if (conservado)
      juicio.Problema(sujeto, ruta, Unir({"El archivo de datos ", ruta, " no está."}));
    else if (sistema.ExisteArchivo(ruta))
      juicio.Bien(Unir({que, " ", ruta, " está."}));
    else
      juicio.Problema(sujeto, ruta, Unir({que, " ", ruta, " no está."}));
    return;
  }
  // Where it was copied to, as the copy named it.
  const std::string& destino = copia->destino;
  switch (sistema.CompararArchivos(copia->origen, destino)) {
    case ComparacionArchivos::Iguales:
      juicio.Bien(Unir({que, " ", destino, " es igual a su origen ", copia->origen, "."}));
      return;
    case ComparacionArchivos::Distintos:
      juicio.Problema(sujeto, destino,
                      Unir({que, " ", destino, " no es igual a su origen ", copia->origen, "."}));
      return;
    case ComparacionArchivos::SinDestino:
      juicio.Problema(sujeto, destino, Unir({que, " ", destino, " no está."}));
      return;
    case ComparacionArchivos::SinOrigen:
      juicio.Problema(sujeto, destino,
                      Unir({"No se encontró ", copia->origen, " para comparar ", destino, "."}));
      return;
  }
}

void JuzgarArchivos(const Expectativa& e, const LecturaModulo& m,
                    const InstalacionFirebird& firebird, Entorno& entorno, Juicio& juicio) {
  Sistema& sistema = entorno.sistema;
  // The data folder and its file, where "Archivos" says (when it keeps its rule).
  if (!m.archivos.empty() && !juicio.Informado(Sujeto::CarpetaDatos, m.archivos)) {
    if (sistema.ExisteCarpeta(m.archivos)) {
      juicio.Bien("carpeta de datos " + m.archivos + ".");
      JuzgarArchivo(e, Sujeto::ArchivoDatos, "El archivo inicial",
                    m.archivos + "\\" + kArchivoDatos, sistema, juicio);
    } else {
      juicio.Problema(Sujeto::CarpetaDatos, m.archivos,
                      "La carpeta de datos " + m.archivos + " no existe.");
    }
  }
  // The server files of the registered instance, before any login: a login writes to the
  // security database.
  const bool registrado = firebird.FirebirdInstalado(sistema.EsWindows64());
  juicio.Log().Anotar(registrado ? "Firebird está registrado en este equipo."
                                 : "Firebird no está registrado en este equipo.");
  const std::vector<std::string> carpetas = firebird.CarpetasInstancia();
  if (!registrado || carpetas.empty()) return;
  for (const ArchivoServidor& a : kArchivosServidor)
    JuzgarArchivo(e, Sujeto::ArchivoServidor, "El archivo del servidor",
                  carpetas.front() + a.destino, sistema, juicio);
}

void JuzgarClaveServidor(const Expectativa& e, const LecturaModulo& m,
                         const InstalacionFirebird& firebird, Entorno& entorno, Juicio& juicio) {
  if (m.tipo != "S" || !m.claveSysDba) return;
  Bitacora& log = juicio.Log();
  // The module's password goes only to a registered server.
  if (firebird.Instancias().empty()) {
    log.Anotar("No hay ninguna instancia de Firebird registrada: no se comprobará la clave "
               "SYSDBA en el servidor local.");
    return;
  }
  const std::string noSePudo =
      "No se pudo comprobar la clave SYSDBA en el servidor Firebird local: ";
  // Who listens now, not before the files were copied.
  const EstadoPuerto puerto = MirarPuerto(firebird, entorno.red);
  if (!puerto.Atiende()) {
    log.Anotar("Comprobación: ningún servidor Firebird local atiende; no se comprobó la clave "
               "SYSDBA.");
    return;
  }
  if (puerto.quien == EstadoPuerto::Quien::SinDueno) log.Anotar("Comprobación: " + puerto.detalle);
  // Another program holds the port: the module will not reach its server either.
  if (!puerto.AdmiteClave()) {
    juicio.Problema(Sujeto::ClaveServidor, "", noSePudo + puerto.detalle);
    return;
  }
  try {
    (void)entorno.servicios.Consultar(kServidorLocal, kUsuarioSysDba, *m.claveSysDba,
                                      {fb::isc_info_svc_server_version});
    juicio.Bien("el servidor Firebird local acepta la clave SYSDBA del aplicativo.");
  } catch (const std::exception& error) {
    const auto* firebirdError = dynamic_cast<const ErrorFirebird*>(&error);
    if (!firebirdError || !EsFalloLogin(*firebirdError))
      // Something listens: a check that could not be made is a problem, whatever stopped it.
      juicio.Problema(Sujeto::ClaveServidor, "", noSePudo + error.what());
    else if (!e.escritos)
      juicio.Problema(Sujeto::ClaveServidor, "", kServidorRechazaClaveModulo);
    else
      juicio.Problema(Sujeto::ClaveServidor, "",
                      "El servidor Firebird local no acepta la clave SYSDBA del aplicativo " +
                          e.tituloAplicativo +
                          ": Tributa 2023 no podrá conectarse a sus bases de datos. Iguale la "
                          "clave SYSDBA del servidor con la de ese aplicativo y ejecute "
                          "nuevamente la instalación.");
  }
}

}  // namespace

Veredicto JuzgarInstalacion(const Expectativa& e, const InstalacionFirebird& firebird,
                            Entorno& entorno, Bitacora& bitacora) {
  Veredicto v;
  Juicio juicio(bitacora, e.yaInformados);
  bitacora.Anotar("Comprobación de lo instalado.");
  std::optional<LecturaModulo> m = RegistroModulo(entorno.registro)
                                       .Verificar(entorno.cifrado, e.escritos, e.claveEsperada,
                                                  e.tituloAplicativo, juicio);
  v.registro = m.has_value();
  if (!m) {
    if (e.escritos)
      juicio.Problema(Sujeto::Registro, "",
                      "No se encontró la clave " + RegistroModulo::Nombre() + " al comprobarla.");
    v.hallazgos = std::move(juicio).Hallazgos();
    return v;
  }
  const BorrarAlSalir<std::optional<std::string>> borrarClave(m->claveSysDba);
  try {
    JuzgarArchivos(e, *m, firebird, entorno, juicio);
  } catch (const std::exception& error) {
    juicio.Problema(Sujeto::ArchivoServidor, "",
                    Unir({"No se pudieron comprobar los archivos: ", error.what()}));
  }
  JuzgarClaveServidor(e, *m, firebird, entorno, juicio);
  v.hallazgos = std::move(juicio).Hallazgos();
  return v;
}

}  // namespace vqx
