#pragma once
// DPI queries: layout is kept in 96-dpi units and scaled to the DPI of the window's monitor.
#include <windows.h>

namespace vqx {

inline constexpr int kDpiBase = 96;

inline int Escalar(int valor, int dpi) { return MulDiv(valor, dpi, kDpiBase); }
inline RECT Escalar(const RECT& r, int dpi) {
  return {Escalar(r.left, dpi), Escalar(r.top, dpi), Escalar(r.right, dpi),
          Escalar(r.bottom, dpi)};
}

// The DPI the system gives new windows (the primary monitor's).
int DpiDelSistema();
// The DPI of the window's monitor (the system's where the per-window query does not exist).
int DpiDeVentana(HWND hwnd);
// The window rectangle for a client rectangle at a DPI.
RECT RectanguloDeVentana(const RECT& cliente, DWORD estilo, DWORD estiloExtendido, int dpi);
// The system's message-box font at a DPI.
LOGFONTW FuenteDeMensajes(int dpi);

}  // namespace vqx
