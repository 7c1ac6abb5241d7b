#pragma once
// Owners of the GDI and USER handles the window draws with, and the font description it
// creates its fonts from.
#include <windows.h>

#include <cstdint>
#include <string>

#include "platform/manejador.hpp"

namespace vqx {

namespace detalle {
inline void BorrarObjetoGdi(HGDIOBJ h) { DeleteObject(h); }
inline void BorrarDc(HDC h) { DeleteDC(h); }
inline void DestruirMenu(HMENU h) { DestroyMenu(h); }
inline void DestruirIcono(HICON h) { DestroyIcon(h); }
inline void QuitarFuenteMemoria(HANDLE h) { RemoveFontMemResourceEx(h); }
inline void DestruirVentana(HWND h) { DestroyWindow(h); }
}  // namespace detalle

using Fuente = Manejador<HFONT, detalle::BorrarObjetoGdi>;
using Pincel = Manejador<HBRUSH, detalle::BorrarObjetoGdi>;
using Pluma = Manejador<HPEN, detalle::BorrarObjetoGdi>;
using MapaBits = Manejador<HBITMAP, detalle::BorrarObjetoGdi>;
using DcMemoria = Manejador<HDC, detalle::BorrarDc>;
using Menu = Manejador<HMENU, detalle::DestruirMenu>;
using Icono = Manejador<HICON, detalle::DestruirIcono>;
using FuenteEnMemoria = Manejador<HANDLE, detalle::QuitarFuenteMemoria>;
// A window destroyed with its owner object; its procedure lets go of it on WM_NCDESTROY.
using VentanaPropia = Manejador<HWND, detalle::DestruirVentana>;

// Selects an object into a DC and puts the previous one back when it goes out of scope.
class Seleccion {
 public:
  Seleccion(HDC dc, HGDIOBJ objeto) : dc_(dc), anterior_(SelectObject(dc, objeto)) {}
  ~Seleccion() { SelectObject(dc_, anterior_); }
  Seleccion(const Seleccion&) = delete;
  Seleccion& operator=(const Seleccion&) = delete;

 private:
  HDC dc_;
  HGDIOBJ anterior_;
};

// A window's DC from GetDC, released on scope exit.
class DcVentana {
 public:
  explicit DcVentana(HWND hwnd) : hwnd_(hwnd), dc_(GetDC(hwnd)) {}
  ~DcVentana() {
    if (dc_) ReleaseDC(hwnd_, dc_);
  }
  DcVentana(const DcVentana&) = delete;
  DcVentana& operator=(const DcVentana&) = delete;
  HDC get() const { return dc_; }

 private:
  HWND hwnd_;
  HDC dc_;
};

// BeginPaint/EndPaint.
class Pintura {
 public:
  explicit Pintura(HWND hwnd) : hwnd_(hwnd) { BeginPaint(hwnd, &ps_); }
  ~Pintura() { EndPaint(hwnd_, &ps_); }
  Pintura(const Pintura&) = delete;
  Pintura& operator=(const Pintura&) = delete;
  HDC dc() const { return ps_.hdc; }

 private:
  HWND hwnd_;
  PAINTSTRUCT ps_{};
};

// A 32-bit top-down DIB section selected into its own memory DC: an off-screen canvas.
class Lienzo {
 public:
  Lienzo(int ancho, int alto);
  Lienzo(const Lienzo&) = delete;
  Lienzo& operator=(const Lienzo&) = delete;
  ~Lienzo();
  HDC dc() const { return dc_.get(); }
  HBITMAP mapa() const { return mapa_.get(); }
  int ancho() const { return ancho_; }
  int alto() const { return alto_; }
  // The pixel at (x, y) as a COLORREF.
  COLORREF Pixel(int x, int y) const;
  // The pixels themselves, row by row from the top, 0xAARRGGBB; GDI has finished drawing.
  std::uint32_t* Pixeles();
  // Hands the bitmap over, out of the DC; the canvas draws no more after this.
  MapaBits Soltar();

 private:
  int ancho_;
  int alto_;
  DcMemoria dc_;
  MapaBits mapa_;
  HGDIOBJ anterior_ = nullptr;
  std::uint32_t* bits_ = nullptr;
};

// A font as the window describes it: face, height in pixels at 96 dpi, weight and colour.
// The defaults are the toolkit's default font.
struct TFuente {
  std::wstring nombre = L"Tahoma";
  int altura = 11;
  int peso = FW_NORMAL;
  COLORREF color = RGB(0, 0, 0);
  BYTE juegoCaracteres = DEFAULT_CHARSET;
  bool operator==(const TFuente&) const = default;
};

// Creates the font for a DPI (the height is a character height: a negative lfHeight). GDI
// always finds some font for a description, so this is called while painting too; an empty
// handle (GDI out of resources) draws with the DC's current font.
Fuente CrearFuente(const TFuente& fuente, int dpi);

}  // namespace vqx
