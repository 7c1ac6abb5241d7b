#pragma once
// The run without a window (/S): the engine's second front end. Nothing is shown; what the
// window would show goes to the log, and the one question a run asks answers itself.
#include <optional>
#include <string>

#include "installer/codigo_salida.hpp"
#include "installer/linea_comandos.hpp"
#include "installer/motor.hpp"
#include "platform/bitacora.hpp"

namespace vqx {

// The start-up's steps, then the run on the asked-for host, or else the accounting host, or
// else the only one installed, as if "Continuar" had been pressed. Returns the exit code.
// `rutaBitacora`: the log file's path, beside which the Firebird setup writes its own.
CodigoSalida EjecutarSilencioso(Entorno& entorno, Bitacora& bitacora,
                                std::optional<AplicativoPedido> aplicativo,
                                const std::string& rutaBitacora = {});

// /COMPROBAR: the engine's check-only mode, with the asked-for host's password compared when
// one is given. Reads the machine and writes nothing; the front end shows the findings
// (MensajeDeLaComprobacion) or notes them.
Resultado EjecutarComprobacion(Entorno& entorno, Bitacora& bitacora,
                               std::optional<AplicativoPedido> aplicativo);

}  // namespace vqx
