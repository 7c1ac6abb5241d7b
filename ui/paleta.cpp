/*
 * Chooses the colours the window draws with: fixed design colours, or the system's while high
 * contrast is on. AltoContrasteActivo reads the user's setting, and ElegirPaleta takes the answer
 * as a plain flag, so a caller can ask for either set whatever the setting is.
 */
#include "ui/paleta.hpp"

namespace vqx {

Paleta ElegirPaleta(bool altoContraste, ColorDelSistema color) {
  // GetSysColor returns a DWORD and has the WINAPI calling convention, so a lambda adapts it to
  // the ColorDelSistema pointer type.
  const ColorDelSistema sistema =
      color ? color : [](int elemento) -> COLORREF { return GetSysColor(elemento); };
  Paleta p;
  p.altoContraste = altoContraste;
  p.deshabilitado = sistema(COLOR_GRAYTEXT);
  if (!altoContraste) {
    constexpr COLORREF kBlanco = RGB(255, 255, 255), kGris = RGB(153, 153, 153);
    constexpr COLORREF kGrisMedio = RGB(160, 160, 164);
    p.fondo = p.fondoBoton = p.fondoEncima = kBlanco;
    p.etiqueta = p.textoOpcion = p.glifo = kGris;
    p.texto = sistema(COLOR_WINDOWTEXT);
    p.marcoGrupo = p.anilloOpcion = kGrisMedio;
    p.marcaOpcion = RGB(84, 151, 127);
    p.enlace = p.glifoEncima = RGB(0, 128, 128);
    p.foco = RGB(0, 0, 0);
    return p;
  }
  p.fondo = sistema(COLOR_WINDOW);
  p.etiqueta = p.texto = p.marcoGrupo = p.textoOpcion = p.anilloOpcion = p.marcaOpcion =
      p.foco = sistema(COLOR_WINDOWTEXT);
  p.enlace = p.glifo = sistema(COLOR_BTNTEXT);
  p.fondoBoton = sistema(COLOR_BTNFACE);
  p.fondoEncima = sistema(COLOR_HIGHLIGHT);
  p.glifoEncima = sistema(COLOR_HIGHLIGHTTEXT);
  return p;
}

bool AltoContrasteActivo() {
  HIGHCONTRASTW hc{};
  hc.cbSize = sizeof(hc);
  return SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof(hc), &hc, 0) &&
         (hc.dwFlags & HCF_HIGHCONTRASTON) != 0;
}

}  // namespace vqx
