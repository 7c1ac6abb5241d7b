#include "ui/mensaje.hpp"

#include "platform/texto_win32.hpp"

namespace vqx {

ResultadoModal MostrarMensaje(HWND propietario, const std::string& mensaje, TipoDialogo,
                              Botones, int) {
  MessageBoxW(propietario, Amplio(mensaje).c_str(), L"Información", MB_OK | MB_ICONINFORMATION);
  return ResultadoModal::Aceptar;
}

}  // namespace vqx
