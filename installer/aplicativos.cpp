// Host application detection.
#include "installer/controlador.hpp"

namespace vqx {

void TFrmInstalacion::DetectarAplicativos() {}

}  // namespace vqx
