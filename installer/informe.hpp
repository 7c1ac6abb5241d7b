#pragma once
// The engine's reports as the log keeps them: the one place where a run's log lines are made.
// The run without a window uses it as it is; the window's adapter shows on top of it.
#include <string>
#include <string_view>

#include "installer/motor.hpp"
#include "installer/ventana.hpp"
#include "platform/bitacora.hpp"

namespace vqx {

class InformeBitacora : public Informe {
 public:
  InformeBitacora() = default;
  explicit InformeBitacora(Bitacora& bitacora) : bitacora_(&bitacora) {}
  void FijarBitacora(Bitacora& bitacora) { bitacora_ = &bitacora; }

  void Anotar(std::string_view texto) override { bitacora_->Anotar(texto); }
  // Each text a step waits for; the empty text that ends it leaves no line.
  void Progreso(const std::string& texto) override;
  void Problema(const std::string& texto) override;
  // Noted as the message it is, and answered by itself: its only answer is OK.
  void AvisarInstalacionFirebird(const std::string& aviso) override;
  // What a front end shows, as the log says it: "Mensaje (Tipo): texto", the plain box as
  // "Mensaje: texto", an error nobody caught as "Error: texto".
  void Mensaje(const std::string& texto, TipoDialogo tipo);
  void MensajeSimple(const std::string& texto);
  void Error(const std::string& texto);

 private:
  BitacoraNula sinBitacora_;
  Bitacora* bitacora_ = &sinBitacora_;
};

}  // namespace vqx
