// The installation run that "Continuar" starts.
#include "installer/controlador.hpp"

namespace vqx {

void TFrmInstalacion::EjecutarInstalacion() { ventana_.Cerrar(); }

}  // namespace vqx
