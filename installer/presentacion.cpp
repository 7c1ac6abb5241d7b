/*
 * Turns the engine's facts into the text and dialog type a front end shows, and writes the
 * reporting calls of a windowless run to its log. One private function picks the wording of a
 * result; the run and check-only variants pass it their own texts and then decide whether the log
 * is named.
 */
#include "installer/presentacion.hpp"

#include "installer/informe.hpp"

#include "installer/textos.hpp"
#include "platform/producto.hpp"
#include "platform/texto.hpp"

namespace vqx {
namespace {

const char* NombreTipo(TipoDialogo tipo) {
  switch (tipo) {
    case TipoDialogo::Advertencia: return "Advertencia";
    case TipoDialogo::Error: return "Error";
    case TipoDialogo::Informacion: return "Información";
    case TipoDialogo::Confirmacion: return "Confirmación";
    case TipoDialogo::Personalizado: break;
  }
  // Reached by Personalizado, which has no word of its own, and by a value outside the
  // enumeration.
  return "Mensaje";
}

}  // namespace

std::optional<int> EtiquetaDe(const std::optional<AplicativoPedido>& aplicativo) {
  if (!aplicativo) return std::nullopt;
  return static_cast<int>(*aplicativo);
}

namespace {

MensajeFinal Mensaje(const Resultado& r, const char* exito, const char* conProblemas,
                     const char* noCompletada) {
  // The order of these tests matters: a whole message goes out without the "not completed" text
  // before it, and an error hides the problems, which then stay in the result alone.
  if (r.error && r.errorEsMensaje)
    return {*r.error, r.codigo == CodigoSalida::NoCompletado ? TipoDialogo::Error
                                                             : TipoDialogo::Advertencia};
  if (r.error) return {Utf8Tolerante(noCompletada + *r.error), TipoDialogo::Error};
  if (r.problemas.empty())
    return {r.reiniciarWindows ? kInstalacionExitosaReiniciar : exito, TipoDialogo::Informacion};
  // With problems "a" and "b" the text becomes conProblemas followed by "\n- a\n- b", one line
  // each; a pending restart comes after the list.
  std::string texto = conProblemas;
  for (const std::string& p : r.problemas) texto += "\n- " + p;
  if (r.reiniciarWindows) texto += kReiniciarWindows;
  return {Utf8Tolerante(texto), TipoDialogo::Advertencia};
}

}  // namespace

std::string ConBitacora(std::string texto, const std::string& bitacora) {
  if (!bitacora.empty()) texto += Utf8Tolerante(kLineaBitacora + bitacora);
  return texto;
}

MensajeFinal MensajeDelResultado(const Resultado& r, const std::string& bitacora) {
  MensajeFinal m =
      Mensaje(r, kInstalacionExitosa, kInstalacionConProblemas, kInstalacionNoCompletada);
  if (r.error || !r.problemas.empty()) m.texto = ConBitacora(std::move(m.texto), bitacora);
  return m;
}

MensajeFinal MensajeDeLaComprobacion(const Resultado& r, const std::string& bitacora) {
  // Code 4 with an error is shown bare, as a warning, whatever errorEsMensaje says: finding no
  // record is an answer, not a check that broke off.
  MensajeFinal m = r.codigo == CodigoSalida::SinAplicativo && r.error
                       ? MensajeFinal{*r.error, TipoDialogo::Advertencia}
                       : Mensaje(r, kComprobacionSinProblemas, kComprobacionConProblemas,
                                 kComprobacionNoCompletada);
  // Goes by the code, unlike the run's message, which looks at the error and the problems: a run
  // that only needs a restart (3010) must not read as a failure there.
  if (r.codigo != CodigoSalida::Instalado) m.texto = ConBitacora(std::move(m.texto), bitacora);
  return m;
}

std::string LineaMensaje(const std::string& texto, TipoDialogo tipo) {
  return std::string("Mensaje (") + NombreTipo(tipo) + "): " + texto;
}

void InformeBitacora::Progreso(const std::string& texto) {
  // The empty text only marks the end of a wait, so it would leave a blank note.
  if (!texto.empty()) Anotar(texto);
}

void InformeBitacora::Problema(const std::string& texto) { Anotar(TextoLineaProblema(texto)); }

void InformeBitacora::AvisarInstalacionFirebird(const std::string& aviso) {
  // Inside the class this name means the member, which hides the function of the same name above.
  // Returning is the notice's single answer, so nothing waits here.
  Mensaje(aviso, TipoDialogo::Informacion);
}

void InformeBitacora::Mensaje(const std::string& texto, TipoDialogo tipo) {
  Anotar(LineaMensaje(texto, tipo));
}

void InformeBitacora::MensajeSimple(const std::string& texto) { Anotar("Mensaje: " + texto); }

void InformeBitacora::Error(const std::string& texto) { Anotar(TextoLineaError(texto)); }

}  // namespace vqx
