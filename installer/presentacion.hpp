#pragma once
// What the two front ends (the window and the run without one) share in presenting the engine:
// the request they build from the start-up's facts, and how an outcome reads.
#include <optional>
#include <string>

#include "installer/linea_comandos.hpp"
#include "installer/motor.hpp"
#include "platform/entorno.hpp"

namespace vqx {

int EtiquetaDe(AplicativoPedido aplicativo);
const char* TituloDe(int etiqueta);
// The host a run without a choice takes: the one the window starts with (accounting),
// otherwise the only one installed.
std::optional<int> EtiquetaPorOmision(const Arranque& arranque);
// Whether the start-up found the host with this tag.
bool HostEncontrado(const Arranque& arranque, int etiqueta);

// The request for the host with this tag, from what the start-up found. The password is
// copied into it: the caller wipes it.
Pedido ArmarPedido(const Arranque& arranque, int etiqueta);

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

// The gate refused the server: the plain box with the refusal, then the program's end.
void MostrarVersionRechazada(Ventana& ventana);

}  // namespace vqx
