#pragma once
// The run without a window (/S): the engine's second front end. Nothing is shown; what the
// window would show goes to the log, and the one question a run asks answers itself.
#include <functional>
#include <optional>
#include <string>

#include "installer/codigo_salida.hpp"
#include "installer/linea_comandos.hpp"
#include "installer/motor.hpp"
#include "installer/ventana.hpp"
#include "platform/bitacora.hpp"

namespace vqx {

// The start-up's steps, then the run on the asked-for host, or else the accounting host, or
// else the only one installed, as if "Continuar" had been pressed. Returns the exit code.
// `rutaBitacora`: the log file's path, beside which the Firebird setup writes its own.
CodigoSalida EjecutarSilencioso(Entorno& entorno, Bitacora& bitacora,
                                std::optional<AplicativoPedido> aplicativo,
                                const std::string& rutaBitacora = {});

// The Spanish message dialog of a run in the window: text, type and buttons; the button pressed.
using MostrarDialogo = std::function<ResultadoModal(const std::string&, TipoDialogo, Botones)>;

// /COMPROBAR: the engine's check-only mode, with the asked-for host's password compared when
// one is given. Reads the machine and writes nothing. The findings go to the log and, with
// `dialogo`, to the message dialog, naming the log `rutaBitacora` when there are any. Returns
// the exit code.
CodigoSalida EjecutarComprobacion(Entorno& entorno, Bitacora& bitacora,
                                  std::optional<AplicativoPedido> aplicativo,
                                  const MostrarDialogo& dialogo = {},
                                  const std::string& rutaBitacora = {});

// /DESINSTALAR: the engine's uninstall. With `dialogo` (a run in the window) the user confirms
// first (Si/No) and is told the outcome, an error naming the log `rutaBitacora`; without it
// nothing is shown. Returns the exit code: the engine's, or 7 when not confirmed. Only the
// registry is needed: nothing is encrypted or decrypted.
CodigoSalida EjecutarDesinstalacion(AccesoRegistro& registro, Bitacora& bitacora,
                                    const MostrarDialogo& dialogo = {},
                                    const std::string& rutaBitacora = {});

}  // namespace vqx
