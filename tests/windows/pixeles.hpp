#pragma once
// What a window or a control paints, read back pixel by pixel (the painting tests of the window,
// its controls and the guide panel).
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "ui/gdi.hpp"

namespace vqx::pixeles {

// Whether two colours differ by at most `tolerancia` in each channel.
inline bool Cerca(COLORREF a, COLORREF b, int tolerancia) {
  return std::abs(GetRValue(a) - GetRValue(b)) <= tolerancia &&
         std::abs(GetGValue(a) - GetGValue(b)) <= tolerancia &&
         std::abs(GetBValue(a) - GetBValue(b)) <= tolerancia;
}

// How many pixels of the rectangle are (nearly) of this colour.
inline int Contar(const Lienzo& l, const RECT& r, COLORREF color, int tolerancia = 0) {
  int n = 0;
  for (int y = std::max(0L, r.top); y < std::min<LONG>(l.alto(), r.bottom); ++y)
    for (int x = std::max(0L, r.left); x < std::min<LONG>(l.ancho(), r.right); ++x)
      n += Cerca(l.Pixel(x, y), color, tolerancia);
  return n;
}

// The whole canvas.
inline RECT Todo(const Lienzo& l) { return RECT{0, 0, l.ancho(), l.alto()}; }

// A control (or any window) as it paints its client area.
inline std::unique_ptr<Lienzo> PintarControl(HWND h) {
  RECT r{};
  GetClientRect(h, &r);
  auto l = std::make_unique<Lienzo>(r.right, r.bottom);
  SendMessageW(h, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(l->dc()), PRF_CLIENT);
  return l;
}

}  // namespace vqx::pixeles
