#pragma once
// DPI queries: layout is kept in 96-dpi units and scaled to the DPI of the window's monitor.
#include <windows.h>

#include <algorithm>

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
template <typename Tamanio>  // SIZE(int dpi)
Colocacion ElegirColocacion(const Monitor& monitor, const Tamanio& tamanio,
                            const POINT* esquina = nullptr);

// Where a side of `largo` starts in [desde, hasta): at `deseado` when it fits there, else moved
// in; at `desde` when it does not fit at all.
inline LONG InicioDentro(LONG deseado, LONG largo, LONG desde, LONG hasta) {
  if (largo >= hasta - desde) return desde;
  return std::clamp(deseado, desde, hasta - largo);
}

template <typename Tamanio>
Colocacion ElegirColocacion(const Monitor& monitor, const Tamanio& tamanio,
                            const POINT* esquina) {
  const RECT& t = monitor.trabajo;
  const LONG ancho = t.right - t.left, alto = t.bottom - t.top;
  Colocacion c;
  SIZE s{};
  // The size grows with the DPI: the first that fits, going down, is the largest.
  for (c.dpi = std::max(monitor.dpi, kDpiBase); c.dpi >= kDpiBase; --c.dpi) {
    s = tamanio(c.dpi);
    if (s.cx <= ancho && s.cy <= alto) break;
  }
  if (c.dpi < kDpiBase) {
    c.dpi = kDpiBase;
    s = tamanio(kDpiBase);
  }
  const POINT deseada = esquina ? *esquina
                                : POINT{t.left + (ancho - s.cx) / 2, t.top + (alto - s.cy) / 2};
  const LONG x = InicioDentro(deseada.x, s.cx, t.left, t.right);
  const LONG y = InicioDentro(deseada.y, s.cy, t.top, t.bottom);
  c.ventana = {x, y, x + s.cx, y + s.cy};
  return c;
}

}  // namespace vqx
