#pragma once
// TPanelVantra: the panel the installer window is built from. A plain panel that can draw a
// guide grid (a dotted line and its number every 30 pixels) for placing controls by eye.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "ui/gdi.hpp"
#include "ui/identificadores.hpp"

namespace vqx {

// One line of the guide grid and where its number goes.
struct MarcaGuia {
  POINT desde;
  POINT hasta;
  POINT texto;
  std::wstring numero;
};

// The grid of a panel of this size: the vertical lines left to right, then the horizontal
// lines top to bottom.
std::vector<MarcaGuia> CalcularGuia(int ancho, int alto);

class TPanelVantra {
 public:
  static constexpr const wchar_t* kClase = ids::kClasePanel;
  inline static constexpr int kPasoGuia = 30;

  // A child panel of `padre` at `r` (client pixels of the parent).
  TPanelVantra(HWND padre, int id, const RECT& r, HINSTANCE instancia);
  ~TPanelVantra();
  TPanelVantra(const TPanelVantra&) = delete;
  TPanelVantra& operator=(const TPanelVantra&) = delete;

  HWND Hwnd() const { return hwnd_; }

  // Properties. Setting a different value repaints the panel; the same value does nothing.
  bool Guia() const { return guia_; }
  void Guia(bool valor);
  COLORREF GuiaColor() const { return guiaColor_; }
  void GuiaColor(COLORREF valor);
  // The panel's own font for the grid numbers: setting one copies its attributes.
  const TFuente& GuiaFont() const { return guiaFont_; }
  void GuiaFont(const TFuente& valor);
  COLORREF Color() const { return color_; }
  void Color(COLORREF valor);

  // Key events for whoever lays out a screen.
  std::function<void(unsigned tecla)> OnKeyDown;
  std::function<void(unsigned tecla)> OnKeyUp;
  std::function<void(wchar_t caracter)> OnKeyPress;

  // The panel's painting into a DC: the plain panel, then the grid when Guia is on.
  void Pintar(HDC dc) const;

 private:
  template <typename T>
  friend LRESULT CALLBACK ProcedimientoDeObjeto(HWND, UINT, WPARAM, LPARAM);
  void Enlazar(HWND hwnd) { hwnd_ = hwnd; }
  void Soltar() { hwnd_ = nullptr; }
  LRESULT Procedimiento(UINT mensaje, WPARAM w, LPARAM l);
  void Repintar();

  HWND hwnd_ = nullptr;
  bool guia_ = false;
  COLORREF guiaColor_ = RGB(0, 0, 0);
  TFuente guiaFont_;
  COLORREF color_ = GetSysColor(COLOR_BTNFACE);
};

}  // namespace vqx
