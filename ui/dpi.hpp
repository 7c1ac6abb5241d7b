#pragma once
// DPI queries: layout is kept in 96-dpi units and scaled to the DPI of the window's monitor.
#include <windows.h>

#include <functional>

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

// The monitor a window is on: its work area (the taskbar left out) and the DPI it asks for.
struct Monitor {
  RECT trabajo{};
  int dpi = kDpiBase;
};
Monitor MonitorDeVentana(HWND hwnd);
// The monitor that holds most of `r` (a window's new place), at the DPI the system gives it.
Monitor MonitorDeRectangulo(const RECT& r, int dpi);

// Where a top-level window goes and the DPI its contents are laid out for.
struct Colocacion {
  int dpi = kDpiBase;
  RECT ventana{};  // screen coordinates, frame included
};
// The largest DPI, from the monitor's down to 96, at which the window fits the work area, frame
// included (`tamanio`: the window's whole size when its contents are laid out for a DPI). It is
// centred there, or, with `esquina`, kept as near that top-left corner as the work area allows.
// Never smaller than at 96 dpi: where even that does not fit, its top-left corner, and so its
// caption, stays in the work area.
Colocacion ElegirColocacion(const Monitor& monitor, const std::function<SIZE(int dpi)>& tamanio,
                            const POINT* esquina = nullptr);

}  // namespace vqx
