#include "firebird/version_servidor.hpp"

namespace vqx {

void VerificarVersionServidor(ServiciosFirebird&, Ventana&) {}

}  // namespace vqx
