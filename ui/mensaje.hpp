#pragma once
#include <windows.h>

#include <string>
#include <string_view>

#include "installer/ventana.hpp"

namespace vqx {

// The Spanish message dialog: the standard message dialog with its caption and button texts
// in Spanish. Modal over `propietario`; returns the button that closed it.
ResultadoModal MostrarMensaje(HWND propietario, const std::string& mensaje, TipoDialogo tipo,
                              Botones botones, int contextoAyuda);

// The Spanish caption of a dialog type; empty for the custom type, which keeps its own.
std::wstring TituloEspaniol(TipoDialogo tipo);
// The Spanish caption of a standard button caption; empty when it is not one of them.
std::wstring BotonEspaniol(std::wstring_view estandar);

}  // namespace vqx
