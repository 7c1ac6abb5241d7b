#pragma once
#include <string>

#include "platform/bitacora.hpp"
#include "installer/ventana.hpp"

namespace vqx {

// The installer window as the log sees it: every message, error and progress text is noted,
// then shown by the real window.
class VentanaAnotada final : public Ventana {
 public:
  VentanaAnotada(Bitacora& bitacora, Ventana& ventana) : bitacora_(bitacora), ventana_(ventana) {}

  void FijarTitulo(const std::string& titulo) override;
  void Cerrar() override;
  void CerrarEn(unsigned milisegundos) override { ventana_.CerrarEn(milisegundos); }
  void TerminarAplicacion() override;
  void MostrarError(const std::string& texto) override;
  void MensajeSimple(const std::string& texto) override;
  ResultadoModal MostrarMensaje(const std::string& texto, TipoDialogo tipo,
                                Botones botones) override;
  void MostrarProgreso(const std::string& texto) override;

 private:
  Bitacora& bitacora_;
  Ventana& ventana_;
};

}  // namespace vqx
