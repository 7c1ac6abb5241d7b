#include "ui/dpi.hpp"

#include "ui/gdi.hpp"

namespace vqx {
namespace {

// The per-monitor DPI functions exist from Windows 10 on: taken from user32 by name, each
// checked for null (user32 is always loaded, so nothing is searched for).
struct FuncionesDpi {
  UINT(WINAPI* getDpiForWindow)(HWND) = nullptr;
  UINT(WINAPI* getDpiForSystem)() = nullptr;
  BOOL(WINAPI* adjustWindowRectExForDpi)(RECT*, DWORD, BOOL, DWORD, UINT) = nullptr;
  BOOL(WINAPI* systemParametersInfoForDpi)(UINT, UINT, void*, UINT, UINT) = nullptr;

  FuncionesDpi() {
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    if (!user32) return;
    Tomar(user32, "GetDpiForWindow", getDpiForWindow);
    Tomar(user32, "GetDpiForSystem", getDpiForSystem);
    Tomar(user32, "AdjustWindowRectExForDpi", adjustWindowRectExForDpi);
    Tomar(user32, "SystemParametersInfoForDpi", systemParametersInfoForDpi);
  }
  template <typename F>
  static void Tomar(HMODULE modulo, const char* nombre, F& destino) {
    destino = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(modulo, nombre)));
  }
};

const FuncionesDpi& Funciones() {
  static const FuncionesDpi f;
  return f;
}

}  // namespace

int DpiDelSistema() {
  if (Funciones().getDpiForSystem) return static_cast<int>(Funciones().getDpiForSystem());
  DcVentana pantalla(nullptr);
  const int dpi = pantalla.get() ? GetDeviceCaps(pantalla.get(), LOGPIXELSY) : kDpiBase;
  return dpi > 0 ? dpi : kDpiBase;
}

int DpiDeVentana(HWND hwnd) {
  if (hwnd && Funciones().getDpiForWindow) {
    const UINT dpi = Funciones().getDpiForWindow(hwnd);
    if (dpi != 0) return static_cast<int>(dpi);
  }
  return DpiDelSistema();
}

RECT RectanguloDeVentana(const RECT& cliente, DWORD estilo, DWORD estiloExtendido, int dpi) {
  RECT r = cliente;
  if (Funciones().adjustWindowRectExForDpi)
    Funciones().adjustWindowRectExForDpi(&r, estilo, FALSE, estiloExtendido,
                                         static_cast<UINT>(dpi));
  else
    AdjustWindowRectEx(&r, estilo, FALSE, estiloExtendido);
  return r;
}

LOGFONTW FuenteDeMensajes(int dpi) {
  NONCLIENTMETRICSW ncm{};
  ncm.cbSize = sizeof(ncm);
  if (Funciones().systemParametersInfoForDpi &&
      Funciones().systemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, ncm.cbSize, &ncm, 0,
                                             static_cast<UINT>(dpi)))
    return ncm.lfMessageFont;
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, ncm.cbSize, &ncm, 0);
  // The system answers at its own DPI.
  ncm.lfMessageFont.lfHeight = MulDiv(ncm.lfMessageFont.lfHeight, dpi, DpiDelSistema());
  return ncm.lfMessageFont;
}

}  // namespace vqx
