/*
 * Wraps a window so that the texts of errors, messages and progress reach the log before the
 * wrapped window gets the call.
 */
#include "installer/ventana_anotada.hpp"

#include "installer/presentacion.hpp"

namespace vqx {

void VentanaAnotada::FijarTitulo(const std::string& titulo) { ventana_.FijarTitulo(titulo); }

void VentanaAnotada::Cerrar() { ventana_.Cerrar(); }

void VentanaAnotada::TerminarAplicacion() { ventana_.TerminarAplicacion(); }

void VentanaAnotada::MostrarError(const std::string& texto) {
  bitacora_.Anotar("Error: " + texto);
  ventana_.MostrarError(texto);
}

void VentanaAnotada::MensajeSimple(const std::string& texto) {
  bitacora_.Anotar("Mensaje: " + texto);
  ventana_.MensajeSimple(texto);
}

ResultadoModal VentanaAnotada::MostrarMensaje(const std::string& texto, TipoDialogo tipo,
                                              Botones botones) {
  // Noted first because the dialog waits for an answer: the line bears the time it opened. The
  // button pressed is returned but not noted.
  bitacora_.Anotar(LineaMensaje(texto, tipo));
  return ventana_.MostrarMensaje(texto, tipo, botones);
}

void VentanaAnotada::MostrarProgreso(const std::string& texto) {
  // Empty text only hides the progress, so it leaves no line.
  if (!texto.empty()) bitacora_.Anotar(texto);
  ventana_.MostrarProgreso(texto);
}

}  // namespace vqx
