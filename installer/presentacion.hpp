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
// A message that reports problems or an error ends with a line naming the run's log
// (`bitacora`, when there is one), so that the user can send it; success reads as it always did.
MensajeFinal MensajeDelResultado(const Resultado& resultado, const std::string& bitacora = {});
// The same for the check-only mode: nothing found, the problems, no record, or what stopped it;
// every finding names the log.
MensajeFinal MensajeDeLaComprobacion(const Resultado& resultado,
                                     const std::string& bitacora = {});
// `texto` and, when there is a log, the line that names it.
std::string ConBitacora(std::string texto, const std::string& bitacora);

// A message as the log notes it: "Mensaje (Tipo): texto".
std::string LineaMensaje(const std::string& texto, TipoDialogo tipo);

}  // namespace vqx
