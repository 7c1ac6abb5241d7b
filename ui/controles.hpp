#pragma once
// The window's own controls: a flat radio choice and a button that is either a text link or
// an image button. Both answer the standard button messages (BM_GETCHECK, BM_SETCHECK,
// BM_CLICK, BM_GETSTATE) and notify their parent with WM_COMMAND/BN_CLICKED. Like the system's
// controls, they tell assistive technology what they are (WM_GETOBJECT) and when their state,
// their name or the focus changes.
#include <windows.h>

#include "ui/gdi.hpp"

namespace vqx {

// Colours of a radio choice.
struct EstiloOpcion {
  COLORREF texto = RGB(0, 0, 0);
  COLORREF marca = RGB(0, 0, 0);  // the dot of the selected choice
  COLORREF borde = RGB(128, 128, 128);
  COLORREF fondo = RGB(255, 255, 255);
  COLORREF deshabilitado = RGB(109, 109, 109);  // the text while disabled
  COLORREF foco = RGB(0, 0, 0);                 // the focus rectangle
};

// The pictures of an image button, one per look, all of the same size.
struct Glifos {
  MapaBits normal;
  MapaBits encima;
  MapaBits deshabilitado;
  SIZE tamanio{0, 0};
};

struct EstiloBoton {
  // A link takes the focus (a tab stop, Space and Enter press it); an image button never does.
  bool tomaFoco = true;
  // An image button's pictures; null for a text link.
  const Glifos* glifos = nullptr;
  COLORREF texto = RGB(0, 0, 0);
  COLORREF fondo = RGB(255, 255, 255);
  COLORREF fondoEncima = RGB(255, 255, 255);  // under the pointer or pressed
  COLORREF deshabilitado = RGB(109, 109, 109);
  COLORREF foco = RGB(0, 0, 0);
  // What assistive technology calls a button without a caption; null: its caption.
  const wchar_t* nombre = nullptr;
};

// How a button looks in a state: pressed over hover over focus over normal.
enum class AspectoBoton { Normal, Foco, Encima, Presionado, Deshabilitado };
AspectoBoton ElegirAspecto(bool habilitado, bool presionado, bool encima, bool foco);

// Tells a control the DPI its window lays out for (wParam); until then it asks the system.
inline constexpr UINT kMensajeFijarDpi = WM_APP + 0x100;
// Gives a control new colours (wParam: an EstiloOpcion* for a choice, an EstiloBoton* for a
// button, copied); it repaints.
inline constexpr UINT kMensajeFijarEstilo = WM_APP + 0x102;

inline constexpr wchar_t kClaseOpcion[] = L"VqxOpcion";
inline constexpr wchar_t kClaseBoton[] = L"VqxBoton";

// Create the controls. The style structs are copied; the glyphs must outlive the button.
// estilo: WS_CHILD etc.; the radio's kind bits (BS_AUTORADIOBUTTON) are added.
HWND CrearOpcion(HWND padre, int id, const wchar_t* texto, DWORD estilo,
                 const EstiloOpcion& aspecto, HINSTANCE instancia);
HWND CrearBoton(HWND padre, int id, const wchar_t* texto, DWORD estilo,
                const EstiloBoton& aspecto, HINSTANCE instancia);

// Moves the focus to the next (or previous) tab stop of the top-level window that holds
// `desde` (the window itself: from its first or last control).
void Tabular(HWND desde, bool atras);

}  // namespace vqx
