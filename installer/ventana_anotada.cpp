#include "installer/ventana_anotada.hpp"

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
  return "Mensaje";
}

}  // namespace

void VentanaAnotada::FijarTitulo(const std::string& titulo) {
  if (ventana_) ventana_->FijarTitulo(titulo);
}

void VentanaAnotada::Cerrar() {
  cerrada_ = true;
  if (ventana_) ventana_->Cerrar();
}

void VentanaAnotada::TerminarAplicacion() {
  terminada_ = true;
  if (ventana_) ventana_->TerminarAplicacion();
}

void VentanaAnotada::MostrarError(const std::string& texto) {
  bitacora_.Anotar("Error: " + texto);
  if (ventana_) ventana_->MostrarError(texto);
}

void VentanaAnotada::MensajeSimple(const std::string& texto) {
  bitacora_.Anotar("Mensaje: " + texto);
  if (ventana_) ventana_->MensajeSimple(texto);
}

ResultadoModal VentanaAnotada::MostrarMensaje(const std::string& texto, TipoDialogo tipo,
                                              Botones botones) {
  bitacora_.Anotar(std::string("Mensaje (") + NombreTipo(tipo) + "): " + texto);
  if (ventana_) return ventana_->MostrarMensaje(texto, tipo, botones);
  return ResultadoModal::Aceptar;
}

void VentanaAnotada::MostrarProgreso(const std::string& texto) {
  if (!texto.empty()) bitacora_.Anotar(texto);
  if (ventana_) ventana_->MostrarProgreso(texto);
}

}  // namespace vqx
