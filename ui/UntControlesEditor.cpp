/*
 * Implements a child window that fills itself with one colour and can overlay a numbered grid. The
 * constructor passes the object to CreateWindowExW, and the shared window procedure binds the
 * handle to it and forwards messages to Procedimiento. Setters store a value and invalidate; the
 * drawing happens later in Pintar, which serves both WM_PAINT and WM_PRINTCLIENT. Keys go to
 * optional callbacks, and notifications from controls on the panel are relayed to its parent.
 */
#include "ui/UntControlesEditor.hpp"

#include "platform/error.hpp"
#include "platform/texto.hpp"
#include "platform/texto_win32.hpp"
#include "ui/clase_ventana.hpp"
#include "ui/dpi.hpp"
#include "ui/frontera.hpp"
#include "ui/textos.hpp"

namespace vqx {

// Lines start at 0 and stop before the size: 790 x 601 gives 27 vertical lines (0 to 780, numbered
// 0 to 26) and 21 horizontal ones. A zero size gives no marks.
std::vector<MarcaGuia> CalcularGuia(int ancho, int alto) {
  std::vector<MarcaGuia> marcas;
  const int paso = TPanelVantra::kPasoGuia;
  const auto numero = [paso](int v) { return Amplio(Digitos(static_cast<unsigned>(v / paso))); };
  for (int x = 0; x < ancho; x += paso)
    marcas.push_back({{x, 0}, {x, alto}, {x + 1, 1}, numero(x)});
  for (int y = 0; y < alto; y += paso)
    marcas.push_back({{0, y}, {ancho, y}, {0, y + 1}, numero(y)});
  return marcas;
}

TPanelVantra::TPanelVantra(HWND padre, int id, const RECT& r, HINSTANCE instancia) {
  RegistrarClaseVentana(instancia, kClase, &ProcedimientoDeObjeto<TPanelVantra>,
                        MAKEINTRESOURCEW(32512));  // IDC_ARROW
  // Siblings may lie over it: it never paints over them.
  CreateWindowExW(WS_EX_CONTROLPARENT, kClase, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS |
                  WS_CLIPCHILDREN, r.left, r.top, r.right - r.left, r.bottom - r.top, padre,
                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instancia, this);
  // The handle is stored through Enlazar while the window is being created, so the return value is
  // not needed. The error code is read first, before building the message can overwrite it.
  if (!hwnd_) {
    const DWORD error = GetLastError();
    throw ErrorSistema(TextoPanelNoCreado(id), "CreateWindowExW", error);
  }
}

TPanelVantra::~TPanelVantra() {
  // Soltar clears the handle, so a window that is already gone is not destroyed again.
  if (hwnd_) DestroyWindow(hwnd_);
}

void TPanelVantra::Guia(bool valor) {
  if (valor == guia_) return;
  guia_ = valor;
  Repintar();
}

void TPanelVantra::GuiaColor(COLORREF valor) {
  if (valor == guiaColor_) return;
  guiaColor_ = valor;
  Repintar();
}

void TPanelVantra::GuiaFont(const TFuente& valor) {
  if (valor == guiaFont_) return;
  guiaFont_ = valor;
  Repintar();
}

void TPanelVantra::Color(COLORREF valor) {
  if (valor == color_) return;
  color_ = valor;
  Repintar();
}

void TPanelVantra::Repintar() {
  // The check matters: InvalidateRect with a null handle would repaint every window on the screen.
  if (hwnd_) InvalidateRect(hwnd_, nullptr, TRUE);
}

void TPanelVantra::Pintar(HDC dc) const {
  RECT r{};
  GetClientRect(hwnd_, &r);
  Pincel fondo(CreateSolidBrush(color_));
  FillRect(dc, &r, fondo.get());
  if (!guia_) return;

  // Numbers are drawn over the lines on the panel's colour, as on any canvas with a solid brush.
  Pluma pluma(CreatePen(PS_DOT, 1, guiaColor_));
  Fuente fuente = CrearFuente(guiaFont_, DpiDeVentana(hwnd_));
  // Declared after the pen and the font and therefore destroyed before them; a GDI object must not
  // be deleted while a DC has it selected.
  Seleccion conPluma(dc, pluma.get());
  Seleccion conFuente(dc, fuente.get());
  SetBkMode(dc, OPAQUE);
  SetBkColor(dc, color_);
  SetTextColor(dc, guiaFont_.color);
  for (const MarcaGuia& m : CalcularGuia(r.right, r.bottom)) {
    MoveToEx(dc, m.desde.x, m.desde.y, nullptr);
    LineTo(dc, m.hasta.x, m.hasta.y);
    TextOutW(dc, m.texto.x, m.texto.y, m.numero.c_str(), static_cast<int>(m.numero.size()));
  }
}

LRESULT TPanelVantra::Procedimiento(UINT mensaje, WPARAM w, LPARAM l) {
  switch (mensaje) {
    case WM_ERASEBKGND:
      return 1;  // WM_PAINT fills the whole panel
    case WM_PAINT: {
      Pintura p(hwnd_);
      Pintar(p.dc());
      return 0;
    }
    case WM_PRINTCLIENT:
      Pintar(reinterpret_cast<HDC>(w));
      return 0;
    case WM_GETDLGCODE:
      return DefWindowProcW(hwnd_, mensaje, w, l) | DLGC_WANTARROWS;
    case WM_SETFOCUS:
      return 0;  // nothing at all
    case WM_KEYDOWN:
      if (OnKeyDown) OnKeyDown(static_cast<unsigned>(w));
      break;
    case WM_KEYUP:
      if (OnKeyUp) OnKeyUp(static_cast<unsigned>(w));
      break;
    case WM_CHAR:
      if (OnKeyPress) OnKeyPress(static_cast<wchar_t>(w));
      break;
    // Controls placed on the panel notify the window that holds it.
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      // The parent's answer has to be returned: for the WM_CTLCOLOR messages it is the brush the
      // control paints with.
      return SendMessageW(GetParent(hwnd_), mensaje, w, l);
    default:
      break;
  }
  return DefWindowProcW(hwnd_, mensaje, w, l);
}

}  // namespace vqx
