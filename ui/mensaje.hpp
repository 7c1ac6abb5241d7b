#pragma once
#include <windows.h>

#include <string>

#include "installer/entorno.hpp"

namespace vqx {

// The Spanish message dialog: a modal dialog whose caption and button texts are Spanish.
ResultadoModal MostrarMensaje(HWND propietario, const std::string& mensaje, TipoDialogo tipo,
                              Botones botones, int contextoAyuda);

}  // namespace vqx
