/*
 * Works out the DPI of the system or a window, the frame and message font for a given DPI, and the
 * work area of a monitor. The DPI, frame and font queries prefer newer system functions from a
 * shared table and fall back on older calls where an entry is empty. The system's DPI is the last
 * resort for a window's DPI and the base from which the fallback font is rescaled.
 */
#include "ui/dpi.hpp"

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

// Without the newer function `dpi` has no effect: the frame is then the one the system gives at
// its own DPI.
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
  // For example, a height of -18 from a system at 144 dpi becomes -12 when 96 is asked for; the
  // sign survives the scaling.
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

}  // namespace

Monitor MonitorDeVentana(HWND hwnd) {
  return DatosDeMonitor(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), DpiDeVentana(hwnd));
}

// The DPI is passed through, not queried, since the window may not be at `r` yet.
Monitor MonitorDeRectangulo(const RECT& r, int dpi) {
  return DatosDeMonitor(MonitorFromRect(&r, MONITOR_DEFAULTTONEAREST), dpi);
}

}  // namespace vqx
