#pragma once
#include <string>

#include "firebird/servicios.hpp"
#include "installer/entorno.hpp"

namespace vqx {

// The start-up gate: refuses a local server whose release the module does not support.
// Never fails: whatever goes wrong inside is swallowed.
void VerificarVersionServidor(ServiciosFirebird& servicios, Ventana& ventana);

}  // namespace vqx
