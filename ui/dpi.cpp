#include "ui/dpi.hpp"

#include <algorithm>

#include "platform/funciones_sistema.hpp"
#include "ui/gdi.hpp"

namespace vqx {
namespace {

// The per-monitor DPI functions exist from Windows 10 on; each call below has its fallback.
const FuncionesSistema& Funciones() { return FuncionesDelSistema(); }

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

namespace {

Monitor DatosDeMonitor(HMONITOR monitor, int dpi) {
  Monitor m;
  m.dpi = dpi;
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  if (monitor && GetMonitorInfoW(monitor, &info)) {
    m.trabajo = info.rcWork;
  } else {
    // No monitor to ask: the primary screen's work area.
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &m.trabajo, 0);
  }
  return m;
}

// Where a side of `largo` starts in [desde, hasta): at `deseado` when it fits there, else moved
// in; at `desde` when it does not fit at all.
LONG Dentro(LONG deseado, LONG largo, LONG desde, LONG hasta) {
  if (largo >= hasta - desde) return desde;
  return std::clamp(deseado, desde, hasta - largo);
}

}  // namespace

Monitor MonitorDeVentana(HWND hwnd) {
  return DatosDeMonitor(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), DpiDeVentana(hwnd));
}

Monitor MonitorDeRectangulo(const RECT& r, int dpi) {
  return DatosDeMonitor(MonitorFromRect(&r, MONITOR_DEFAULTTONEAREST), dpi);
}

Colocacion ElegirColocacion(const Monitor& monitor, const std::function<SIZE(int dpi)>& tamanio,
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
  const LONG x = Dentro(deseada.x, s.cx, t.left, t.right);
  const LONG y = Dentro(deseada.y, s.cy, t.top, t.bottom);
  c.ventana = {x, y, x + s.cx, y + s.cy};
  return c;
}

}  // namespace vqx
