#pragma once
// How the two front ends (the window and the run without one) present the engine's outcomes.
#include <optional>
#include <string>

#include "installer/linea_comandos.hpp"
#include "installer/motor.hpp"
#include "installer/ventana.hpp"

namespace vqx {

std::optional<int> EtiquetaDe(const std::optional<AplicativoPedido>& aplicativo);

// The message that tells a run's outcome: success, the problems, or what stopped it. Texts
// from outside (the client library, the system) may carry anything: it is always well-formed.
struct MensajeFinal {
  std::string texto;
  TipoDialogo tipo;
};
MensajeFinal MensajeDelResultado(const Resultado& resultado);
// The same for the check-only mode: nothing found, the problems, no record, or what stopped it.
MensajeFinal MensajeDeLaComprobacion(const Resultado& resultado);

// A message as the log notes it: "Mensaje (Tipo): texto".
std::string LineaMensaje(const std::string& texto, TipoDialogo tipo);

}  // namespace vqx
