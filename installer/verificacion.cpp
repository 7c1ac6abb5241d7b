// The judge: reads what is on the machine and lists what is not as it should be.
#include "installer/verificacion.hpp"

#include <algorithm>

#include "firebird/api_cliente.hpp"
#include "firebird/despliegue.hpp"
#include "firebird/escucha.hpp"
#include "firebird/fallo_login.hpp"
#include "firebird/textos.hpp"
#include "firebird/version_servidor.hpp"
#include "installer/textos.hpp"
#include "platform/secreto.hpp"
#include "platform/texto.hpp"

namespace vqx {

void Juicio::Problema(Sujeto sujeto, const std::string& cual, std::string texto) {
  if (Informado(sujeto, cual)) {
    bitacora_.Anotar(TextoYaFiguraEntreProblemas(cual.empty() ? texto : cual));
    return;
  }
  bitacora_.Anotar(TextoLineaProblema(texto));
  hallados_.push_back({sujeto, cual, std::move(texto)});
}

bool Juicio::Informado(Sujeto sujeto, const std::string& cual) const {
  for (const std::vector<Hallazgo>* lista : {&yaInformados_, &hallados_})
    for (const Hallazgo& h : *lista)
      if (h.sujeto == sujeto && (h.cual.empty() || MismaCarpeta(h.cual, cual)))
        return true;
  return false;
}

namespace {

const CopiaEsperada* Copiado(const Expectativa& e, const std::string& destino) {
  for (const CopiaEsperada& c : e.copiados)
    if (MismaCarpeta(c.destino, destino)) return &c;
  return nullptr;
}

// A file that this run copied must equal its source; a data file it kept, and any other file,
// must be there. None may be a link or a folder: the module and the server would use whatever
// it leads to.
void JuzgarArchivo(const Expectativa& e, Sujeto sujeto, const char* que,
                   const std::string& ruta, Sistema& sistema, Juicio& juicio) {
  if (juicio.Informado(sujeto, ruta)) return;
  const Entrada hay = sistema.QueHay(ruta);
  if (hay == Entrada::Vinculo || hay == Entrada::Carpeta) {
    juicio.Problema(sujeto, ruta,
                    TextoNoEsArchivoComun(
                        sujeto == Sujeto::ArchivoDatos ? kArchivoDeDatos : kArchivoDelServidor,
                        ruta));
    return;
  }
  const CopiaEsperada* copia = Copiado(e, ruta);
  if (!copia) {
    const bool conservado = std::any_of(e.conservados.begin(), e.conservados.end(),
                                        [&](const std::string& c) { return MismaCarpeta(c, ruta); });
    if (conservado && hay == Entrada::Archivo)
      juicio.Bien(TextoArchivoConservadoEsta(ruta));
    else if (conservado)
      juicio.Problema(sujeto, ruta, TextoArchivoConservadoNoEsta(ruta));
    else if (hay == Entrada::Archivo)
      juicio.Bien(TextoArchivoEsta(que, ruta));
    else
      juicio.Problema(sujeto, ruta, TextoArchivoNoEsta(que, ruta));
    return;
  }
  // Where it was copied to, as the copy named it.
  const std::string& destino = copia->destino;
  switch (sistema.CompararArchivos(copia->origen, destino)) {
    case ComparacionArchivos::Iguales:
      juicio.Bien(TextoArchivoIgual(que, destino, copia->origen));
      return;
    case ComparacionArchivos::Distintos:
      juicio.Problema(sujeto, destino,
                      TextoArchivoDistinto(que, destino, copia->origen));
      return;
    case ComparacionArchivos::SinDestino:
      juicio.Problema(sujeto, destino, TextoArchivoNoEsta(que, destino));
      return;
    case ComparacionArchivos::SinOrigen:
      juicio.Problema(sujeto, destino,
                      TextoOrigenNoEncontrado(copia->origen, destino));
      return;
  }
}

void JuzgarArchivos(const Expectativa& e, const LecturaModulo& m,
                    const InstalacionFirebird& firebird, Entorno& entorno, Juicio& juicio) {
  Sistema& sistema = entorno.sistema;
  // The data folder and its file, where "Archivos" says (when it keeps its rule).
  if (!m.archivos.empty() && !juicio.Informado(Sujeto::CarpetaDatos, m.archivos)) {
    if (sistema.ExisteCarpeta(m.archivos)) {
      juicio.Bien(TextoCarpetaDatosEsta(m.archivos));
      JuzgarArchivo(e, Sujeto::ArchivoDatos, kArchivoInicial,
                    m.archivos + "\\" + kArchivoDatos, sistema, juicio);
    } else {
      juicio.Problema(Sujeto::CarpetaDatos, m.archivos,
                      TextoCarpetaDatosNoExiste(m.archivos));
    }
  }
  // The server files of the registered instance, before any login: a login writes to the
  // security database.
  const bool registrado = firebird.FirebirdInstalado(sistema.EsWindows64());
  juicio.Log().Anotar(TextoFirebirdRegistrado(registrado));
  // A registration that names no usable folder: nothing of it is expanded or guessed.
  for (const std::string& problema : firebird.ProblemasInstancia())
    juicio.Problema(Sujeto::Firebird, problema, problema);
  const std::vector<std::string> carpetas = firebird.CarpetasInstancia();
  if (!registrado || carpetas.empty()) return;
  const std::string& instancia = carpetas.front();
  if (std::optional<std::string> problema = ProblemaCarpetaInstancia(sistema, instancia)) {
    juicio.Problema(Sujeto::ArchivoServidor, instancia, std::move(*problema));
    return;
  }
  for (const ArchivoServidor& a : kArchivosServidor)
    JuzgarArchivo(e, Sujeto::ArchivoServidor, kArchivoDelServidor, instancia + a.destino,
                  sistema, juicio);
}

void JuzgarClaveServidor(const Expectativa& e, const LecturaModulo& m,
                         const InstalacionFirebird& firebird, Entorno& entorno, Juicio& juicio) {
  if (m.tipo != "S") return;
  Bitacora& log = juicio.Log();
  // The module's password goes only to a registered server.
  if (firebird.Instancias().empty()) {
    log.Anotar(kSinInstanciaNoSeComprueba);
    return;
  }
  // Who listens now, not before the files were copied. A server installation whose registered
  // server does not listen cannot open a database on this PC.
  const EstadoPuerto puerto = MirarPuerto(firebird, entorno.red);
  if (!puerto.Atiende()) {
    juicio.Problema(Sujeto::ClaveServidor, "", TextoSinServidor(firebird, entorno.red));
    return;
  }
  if (!m.claveSysDba) return;  // its own problem already
  if (puerto.quien == EstadoPuerto::Quien::SinDueno)
    log.Anotar(TextoLineaComprobacion(puerto.detalle));
  // Another program holds the port: the module will not reach its server either.
  if (!puerto.AdmiteClave()) {
    juicio.Problema(Sujeto::ClaveServidor, "", TextoClaveServidorNoComprobada(puerto.detalle));
    return;
  }
  try {
    (void)entorno.servicios.Consultar(kServidorLocal, kUsuarioSysDba, *m.claveSysDba,
                                      {fb::isc_info_svc_server_version});
    juicio.Bien(kServidorAceptaClave);
  } catch (const std::exception& error) {
    const auto* firebirdError = dynamic_cast<const ErrorFirebird*>(&error);
    if (!firebirdError || !EsFalloLogin(*firebirdError))
      // Something listens: a check that could not be made is a problem, whatever stopped it.
      juicio.Problema(Sujeto::ClaveServidor, "", TextoClaveServidorNoComprobada(error.what()));
    else if (!e.escritos)
      juicio.Problema(Sujeto::ClaveServidor, "", kServidorRechazaClaveModulo);
    else
      juicio.Problema(Sujeto::ClaveServidor, "",
                      TextoServidorRechazaClaveAplicativo(e.tituloAplicativo));
  }
}

}  // namespace

Veredicto JuzgarInstalacion(const Expectativa& e, const InstalacionFirebird& firebird,
                            RegistroModulo& modulo, Entorno& entorno, Bitacora& bitacora) {
  Veredicto v;
  Juicio juicio(bitacora, e.yaInformados);
  bitacora.Anotar(kComprobacionInstalado);
  std::optional<LecturaModulo> m = modulo.Verificar(entorno.cifrado, e.escritos, e.claveEsperada,
                                                    e.tituloAplicativo, juicio);
  v.registro = m.has_value();
  if (!m) {
    if (e.escritos)
      juicio.Problema(Sujeto::Registro, "", TextoRegistroNoEncontrado(RegistroModulo::Nombre()));
    v.hallazgos = std::move(juicio).Hallazgos();
    return v;
  }
  const BorrarAlSalir<std::optional<std::string>> borrarClave(m->claveSysDba);
  try {
    JuzgarArchivos(e, *m, firebird, entorno, juicio);
  } catch (const std::exception& error) {
    juicio.Problema(Sujeto::ArchivoServidor, "",
                    TextoArchivosNoComprobados(error.what()));
  }
  JuzgarClaveServidor(e, *m, firebird, entorno, juicio);
  v.hallazgos = std::move(juicio).Hallazgos();
  return v;
}

}  // namespace vqx
