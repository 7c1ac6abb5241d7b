/*
 * Draws and runs two window classes, a radio choice and a button, on one shared window procedure.
 * Creating a control registers its class and passes the style to WM_NCCREATE, which copies it into
 * a heap state held in GWLP_USERDATA until WM_NCDESTROY. Messages in between go to the state
 * handler, then the mouse, then the keyboard, and the first that returns a value ends the search;
 * otherwise DefWindowProcW answers. Mouse, keys, BM_CLICK and the accessible default action meet
 * in Pulsar, which updates the group and notifies the parent. Handlers change flags and
 * invalidate; painting reads the flags.
 */
#include "ui/controles.hpp"


#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/error.hpp"
#include "platform/texto_win32.hpp"
#include "ui/accesible.hpp"
#include "ui/clase_ventana.hpp"
#include "ui/dpi.hpp"
#include "ui/frontera.hpp"
#include "ui/textos.hpp"

namespace vqx {
namespace {

constexpr UINT kNotificacionClic = BN_CLICKED;
constexpr LRESULT kEstadoEncima = 0x0200;  // BST_HOT of the common controls

// Per-control state, owned by the window from WM_NCCREATE to WM_NCDESTROY.
struct EstadoControl {
  // Fixed at creation; it decides which of the two styles below is in use and how several messages
  // are answered.
  bool esOpcion = false;
  EstiloOpcion opcion;
  EstiloBoton boton;
  HFONT fuente = nullptr;  // set by WM_SETFONT; owned by whoever sent it
  int dpi = 0;             // set by kMensajeFijarDpi
  bool marcada = false;
  // The pressed look: the mouse held inside, Space held down, or BM_SETSTATE.
  bool presionada = false;
  // True from the first move over the control until WM_MOUSELEAVE.
  bool encima = false;
  bool foco = false;
  // Space went down here; its release clicks only while this is set, and losing the focus clears
  // it.
  bool espacioAbajo = false;
};

// What CreateWindowExW carries to WM_NCCREATE.
struct ParametrosCreacion {
  // Read only during WM_NCCREATE, so pointers to the caller's styles are enough; the style of the
  // other kind is null.
  bool esOpcion;
  const EstiloOpcion* opcion;
  const EstiloBoton* boton;
};

// Null until WM_NCCREATE stores the state, and again once WM_NCDESTROY has taken it away.
EstadoControl* Estado(HWND hwnd) {
  return reinterpret_cast<EstadoControl*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

// A neighbour in the group can be any kind of window, so its class name decides. A name too long
// for the buffer is cut to 31 characters, which still cannot equal the short name compared.
bool EsOpcion(HWND hwnd) {
  wchar_t clase[32] = {};
  GetClassNameW(hwnd, clase, 32);
  return std::wstring_view(clase) == kClaseOpcion;
}

// Sent rather than posted: the parent has handled the click by the time this returns.
void Notificar(HWND hwnd) {
  SendMessageW(GetParent(hwnd), WM_COMMAND,
               MAKEWPARAM(GetDlgCtrlID(hwnd), kNotificacionClic), reinterpret_cast<LPARAM>(hwnd));
}

// The handlers here leave WM_QUERYUISTATE alone, so DefWindowProcW answers it from the window's UI
// state.
bool MostrarFoco(HWND hwnd) {
  return (SendMessageW(hwnd, WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS) == 0;
}

// Asks where the pointer is now, in screen coordinates, instead of relying on the position a
// queued message carries.
bool CursorSobre(HWND hwnd) {
  POINT p{};
  RECT r{};
  return GetCursorPos(&p) && GetWindowRect(hwnd, &r) && PtInRect(&r, p);
}

// Takes a mouse message's client coordinates. The casts to short keep the sign: under capture, a
// pointer five pixels left of the control arrives as 0xFFFB, which must read as -5 and not 65531.
bool PuntoDentro(HWND hwnd, LPARAM l) {
  RECT r{};
  GetClientRect(hwnd, &r);
  const POINT p{static_cast<short>(LOWORD(l)), static_cast<short>(HIWORD(l))};
  return PtInRect(&r, p) != FALSE;
}

// The selected choice is the group's tab stop, as with the system's radio buttons.
void FijarMarca(HWND hwnd, EstadoControl& e, bool marcada) {
  // Only a real change repaints and is announced, so clearing a group raises no events for choices
  // that were already clear.
  if (e.marcada != marcada) {
    e.marcada = marcada;
    InvalidateRect(hwnd, nullptr, FALSE);
    AvisarCambio(hwnd, EVENT_OBJECT_STATECHANGE);
  }
  // Done even when the mark did not change: a choice created with WS_TABSTOP and never selected
  // loses the tab stop at its first BST_UNCHECKED.
  LONG_PTR estilo = GetWindowLongPtrW(hwnd, GWL_STYLE);
  estilo = marcada ? (estilo | WS_TABSTOP) : (estilo & ~static_cast<LONG_PTR>(WS_TABSTOP));
  SetWindowLongPtrW(hwnd, GWL_STYLE, estilo);
}

// A click: a choice selects itself and clears the rest of its group; then the parent hears.
void Pulsar(HWND hwnd, EstadoControl& e) {
  // The system gives a disabled window no mouse or keyboard input, but BM_CLICK is a plain message
  // and still arrives.
  if (!IsWindowEnabled(hwnd)) return;
  if (e.esOpcion) {
    HWND padre = GetParent(hwnd);
    HWND otra = GetNextDlgGroupItem(padre, hwnd, FALSE);
    // The walk goes round the group and ends on coming back to `hwnd`; the cap of 1000 steps ends
    // it should it never come back. Members that are not choices are passed over.
    for (int vueltas = 0; otra && otra != hwnd && vueltas < 1000; ++vueltas) {
      if (EsOpcion(otra)) SendMessageW(otra, BM_SETCHECK, BST_UNCHECKED, 0);
      otra = GetNextDlgGroupItem(padre, otra, FALSE);
    }
    FijarMarca(hwnd, e, true);
  }
  // Must stay last: the parent's handler may destroy this control, and `e` with it. The callers do
  // not touch `e` afterwards either.
  Notificar(hwnd);
}

// How much of the pixel whose centre is `distancia` from a circle's centre lies inside a disc of
// radius `radio`: a one-pixel ramp across the edge.
float Cobertura(float distancia, float radio) {
  // With radius 7, a pixel at distance 6 gives 1.5, clamped to 1; at 7 it gives 0.5, and at 7.5 it
  // gives 0.
  return std::clamp(radio - distancia + 0.5f, 0.0f, 1.0f);
}

// A ring of `grosor` inside `r`, and a dot `margen` in from it when margen >= 0: anti-aliased
// coverage into a premultiplied 32-bit bitmap, composed over what the DC has. With plain GDI
// (hard edges) where that bitmap cannot be made.
void DibujarAnillo(HDC dc, const RECT& r, int grosor, COLORREF borde, int margen,
                   COLORREF punto) {
  // `r` is taken as square: its width alone sizes the bitmap and the circle.
  const int lado = r.right - r.left;
  if (lado <= 0) return;
  try {
    Lienzo anillo(lado, lado);
    std::uint32_t* p = anillo.Pixeles();
    const float centro = static_cast<float>(lado) / 2;
    // For a side of 14, a thickness of 1 and a margin of 4, the radii are 7 outside, 6 inside and
    // 3 for the dot. A negative margin gives the dot radius -1, which the loop reads as no dot.
    const float exterior = centro, interior = centro - static_cast<float>(grosor);
    const float radioPunto = margen >= 0 ? centro - static_cast<float>(margen) : -1.0f;
    // AC_SRC_ALPHA needs channels already multiplied by alpha, in the order 0xAARRGGBB, whereas a
    // COLORREF keeps red in its lowest byte. Pure red at half coverage becomes 0x80800000, as
    // 127.5 rounds to 128.
    const auto premultiplicado = [](COLORREF c, float a) {
      const auto canal = [a](BYTE v) { return static_cast<std::uint32_t>(std::lround(a * v)); };
      return static_cast<std::uint32_t>(std::lround(a * 255)) << 24 | canal(GetRValue(c)) << 16 |
             canal(GetGValue(c)) << 8 | canal(GetBValue(c));
    };
    for (int y = 0; y < lado; ++y) {
      for (int x = 0; x < lado; ++x) {
        // Measured from the pixel's centre, hence the added half.
        const float d = std::hypot(static_cast<float>(x) + 0.5f - centro,
                                   static_cast<float>(y) + 0.5f - centro);
        // The outer disc minus the inner one leaves the ring. With side 14 and thickness 1, pixel
        // (7, 0) has d of about 6.52: outer coverage 0.98, inner 0, so the ring covers 0.98.
        const float aro = Cobertura(d, exterior) - Cobertura(d, interior);
        const float marca = radioPunto > 0 ? Cobertura(d, radioPunto) : 0.0f;
        // The dot sits inside the ring's hole: where one covers, the other does not.
        *p++ = marca > 0 ? premultiplicado(punto, marca) : premultiplicado(borde, aro);
      }
    }
    // The constant alpha of 255 leaves the per-pixel alpha as the only factor. If the blend fails,
    // control falls through to the plain drawing below.
    const BLENDFUNCTION mezcla{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    if (GdiAlphaBlend(dc, r.left, r.top, lado, lado, anillo.dc(), 0, 0, lado, lado, mezcla))
      return;
  } catch (const std::exception&) {
    // drawn with hard edges below
  }
  {
    Pluma pluma(CreatePen(PS_SOLID, grosor, borde));
    Seleccion conPluma(dc, pluma.get());
    // The null brush leaves the ring's hole as the DC has it; a filled ellipse would paint over
    // it.
    Seleccion conPincel(dc, GetStockObject(NULL_BRUSH));
    Ellipse(dc, r.left, r.top, r.right, r.bottom);
  }
  if (margen >= 0) {
    Pincel marca(CreateSolidBrush(punto));
    Pluma sinBorde(CreatePen(PS_SOLID, 1, punto));
    Seleccion conPluma(dc, sinBorde.get());
    Seleccion conPincel(dc, marca.get());
    Ellipse(dc, r.left + margen, r.top + margen, r.right - margen, r.bottom - margen);
  }
}

// The dotted focus rectangle in the colour asked for, on the control's background.
void DibujarFoco(HDC dc, const RECT& r, COLORREF color, COLORREF fondo) {
  // DrawFocusRect combines by XOR, so a second call with the same rectangle would erase it. Both
  // callers draw it once per paint, over a freshly filled background.
  SetTextColor(dc, color);
  SetBkColor(dc, fondo);
  DrawFocusRect(dc, &r);
}

// Fills the whole client area first, because WM_ERASEBKGND is answered without erasing anything.
void DibujarOpcion(HWND hwnd, HDC dc, const EstadoControl& e) {
  RECT r{};
  GetClientRect(hwnd, &r);
  const int dpi = e.dpi ? e.dpi : DpiDeVentana(hwnd);
  Pincel fondo(CreateSolidBrush(e.opcion.fondo));
  FillRect(dc, &r, fondo.get());

  // A flat ring, with the accent colour's dot when selected.
  const int d = Escalar(14, dpi);
  const int x = Escalar(2, dpi);
  const int y = (r.bottom - d) / 2;
  // A margin of -1 asks DibujarAnillo for the ring without a dot.
  DibujarAnillo(dc, {x, y, x + d, y + d}, std::max(1, Escalar(1, dpi)), e.opcion.borde,
                e.marcada ? Escalar(4, dpi) : -1, e.opcion.marca);

  const std::wstring texto = TextoDeVentana(hwnd);
  Seleccion conFuente(dc, e.fuente ? static_cast<HGDIOBJ>(e.fuente)
                                   : GetStockObject(DEFAULT_GUI_FONT));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, IsWindowEnabled(hwnd) ? e.opcion.texto : e.opcion.deshabilitado);
  RECT rt = r;
  rt.left = x + d + Escalar(8, dpi);
  DrawTextW(dc, texto.c_str(), static_cast<int>(texto.size()), &rt,
            DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
  if (e.foco && MostrarFoco(hwnd)) {
    SIZE t{};
    GetTextExtentPoint32W(dc, texto.c_str(), static_cast<int>(texto.size()), &t);
    const int margen = Escalar(2, dpi);
    // Follows the text's measured width rather than the whole control. When the caption was cut
    // with an ellipsis, its full width would run past the edge, so the minimum stops it there.
    RECT foco{rt.left - margen, (r.bottom - t.cy) / 2 - margen / 2,
              std::min<LONG>(rt.left + t.cx, r.right) + margen, (r.bottom + t.cy) / 2 + margen / 2};
    DibujarFoco(dc, foco, e.opcion.foco, e.opcion.fondo);
  }
}

void DibujarBoton(HWND hwnd, HDC dc, const EstadoControl& e) {
  RECT r{};
  GetClientRect(hwnd, &r);
  const AspectoBoton aspecto =
      ElegirAspecto(IsWindowEnabled(hwnd) != FALSE, e.presionada, e.encima, e.foco);
  // Focus alone does not change the background; it shows only as the dotted rectangle.
  const bool resaltado = aspecto == AspectoBoton::Encima || aspecto == AspectoBoton::Presionado;
  Pincel fondo(CreateSolidBrush(resaltado ? e.boton.fondoEncima : e.boton.fondo));
  FillRect(dc, &r, fondo.get());

  if (const Glifos* g = e.boton.glifos) {
    HBITMAP mapa = aspecto == AspectoBoton::Deshabilitado ? g->deshabilitado.get()
                   : resaltado                            ? g->encima.get()
                                                          : g->normal.get();
    // Pressed: the hover picture pushed one pixel down and right.
    const int desplazamiento = aspecto == AspectoBoton::Presionado ? 1 : 0;
    // Without a picture for this look, the button stays as its filled background; the caption is
    // not used instead.
    if (!mapa) return;
    DcMemoria origen(CreateCompatibleDC(dc));
    Seleccion conMapa(origen.get(), mapa);
    // Centred in the client area: a picture 16 wide in a button 30 wide starts at 7, or at 8 while
    // pressed. SRCCOPY copies it opaque, over the background just filled.
    BitBlt(dc, (r.right - g->tamanio.cx) / 2 + desplazamiento,
           (r.bottom - g->tamanio.cy) / 2 + desplazamiento, g->tamanio.cx, g->tamanio.cy,
           origen.get(), 0, 0, SRCCOPY);
    return;
  }

  const std::wstring texto = TextoDeVentana(hwnd);
  Seleccion conFuente(dc, e.fuente ? static_cast<HGDIOBJ>(e.fuente)
                                   : GetStockObject(DEFAULT_GUI_FONT));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, aspecto == AspectoBoton::Deshabilitado ? e.boton.deshabilitado
                                                          : e.boton.texto);
  DrawTextW(dc, texto.c_str(), static_cast<int>(texto.size()), &r,
            DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_NOPREFIX);
  if (e.foco && MostrarFoco(hwnd))
    DibujarFoco(dc, r, e.boton.foco, resaltado ? e.boton.fondoEncima : e.boton.fondo);
}

// The pointer: pressed while held inside, a click when released inside, the hover look while
// over. Nothing means the message is the system's.
std::optional<LRESULT> AtenderRaton(HWND hwnd, UINT mensaje, LPARAM l, EstadoControl& e) {
  switch (mensaje) {
    // With CS_DBLCLKS the second press of a quick pair arrives as WM_LBUTTONDBLCLK; taken as a
    // press too, it keeps rapid clicks from losing every second one.
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (e.esOpcion || e.boton.tomaFoco) SetFocus(hwnd);
      // The capture brings moves and the release here even when the pointer has left the control;
      // the cases below rely on it.
      SetCapture(hwnd);
      e.presionada = true;
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_MOUSEMOVE:
      // A move that arrives after the pointer already left (the window appeared under it)
      // would turn on a hover look that no WM_MOUSELEAVE ever turns off.
      if (!e.encima && CursorSobre(hwnd)) {
        e.encima = true;
        // A TME_LEAVE request is spent once it has been answered, so each new entry asks again.
        TRACKMOUSEEVENT t{sizeof(t), TME_LEAVE, hwnd, 0};
        TrackMouseEvent(&t);
        InvalidateRect(hwnd, nullptr, FALSE);
      }
      // Dragging out lifts the pressed look and dragging back restores it, but only for a press
      // that began here.
      if (GetCapture() == hwnd && e.presionada != PuntoDentro(hwnd, l)) {
        e.presionada = !e.presionada;
        InvalidateRect(hwnd, nullptr, FALSE);
      }
      return 0;
    case WM_MOUSELEAVE:
      e.encima = false;
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_LBUTTONUP:
      // Without the capture the press began elsewhere or was cut short, so this release is no
      // click.
      if (GetCapture() == hwnd) {
        const bool dentro = PuntoDentro(hwnd, l);
        ReleaseCapture();  // WM_CAPTURECHANGED clears the pressed look
        if (dentro) Pulsar(hwnd, e);
      }
      return 0;
    // Also arrives when another window takes the capture, so an interrupted press does not leave
    // the control looking pressed.
    case WM_CAPTURECHANGED:
      e.presionada = false;
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    default:
      return std::nullopt;
  }
}

// The keyboard: Tab moves on, Space clicks when released, Enter clicks a button, the arrows move
// among the options of a group. Nothing means the key is the system's.
std::optional<LRESULT> AtenderTeclado(HWND hwnd, UINT mensaje, WPARAM w, EstadoControl& e) {
  if (mensaje == WM_KEYUP) {
    // A release whose press went to another control is not a click.
    if (w != VK_SPACE || !e.espacioAbajo) return std::nullopt;
    e.espacioAbajo = false;
    e.presionada = false;
    InvalidateRect(hwnd, nullptr, FALSE);
    Pulsar(hwnd, e);
    return 0;
  }
  if (mensaje != WM_KEYDOWN) return std::nullopt;
  switch (w) {
    case VK_TAB:
      Tabular(hwnd, GetKeyState(VK_SHIFT) < 0);
      return 0;
    case VK_SPACE:
      // Key repeat only sets the same flags again; the click comes once, on release.
      e.espacioAbajo = true;
      e.presionada = true;
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case VK_RETURN:
      // For a choice, Enter is consumed without effect.
      if (!e.esOpcion) Pulsar(hwnd, e);
      return 0;
    case VK_UP:
    case VK_LEFT:
    case VK_DOWN:
    case VK_RIGHT:
      if (e.esOpcion) {
        const bool atras = w == VK_UP || w == VK_LEFT;
        HWND otra = GetNextDlgGroupItem(GetParent(hwnd), hwnd, atras ? TRUE : FALSE);
        // A choice alone in its group gets itself back and stays as it is; a neighbour of another
        // kind stops the move.
        if (otra && otra != hwnd && EsOpcion(otra)) {
          SetFocus(otra);
          // BM_CLICK runs the neighbour's own Pulsar, which clears this choice, moves the tab stop
          // and notifies the parent.
          SendMessageW(otra, BM_CLICK, 0, 0);
        }
      }
      return 0;
    default:
      return std::nullopt;
  }
}

// A null name becomes an empty string, since a std::wstring cannot be built from null.
DescripcionAccesible Descripcion(const EstadoControl& e) {
  if (e.esOpcion) return {RolAccesible::Opcion, {}, true};
  return {RolAccesible::Boton, e.boton.nombre ? e.boton.nombre : L"", e.boton.tomaFoco};
}

// Painting, the font, the button messages, the focus and what assistive technology asks.
std::optional<LRESULT> AtenderEstado(HWND hwnd, UINT mensaje, WPARAM w, LPARAM l,
                                     EstadoControl& e) {
  switch (mensaje) {
    // Reports the background as erased: both drawing functions fill it themselves, and a separate
    // erase would flicker.
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      Pintura p(hwnd);
      e.esOpcion ? DibujarOpcion(hwnd, p.dc(), e) : DibujarBoton(hwnd, p.dc(), e);
      return 0;
    }
    // The same drawing into a DC that the sender supplies in wParam.
    case WM_PRINTCLIENT:
      e.esOpcion ? DibujarOpcion(hwnd, reinterpret_cast<HDC>(w), e)
                 : DibujarBoton(hwnd, reinterpret_cast<HDC>(w), e);
      return 0;
    case WM_SETFONT:
      e.fuente = reinterpret_cast<HFONT>(w);
      if (LOWORD(l)) InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(e.fuente);
    case kMensajeFijarDpi:
      e.dpi = static_cast<int>(w);
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case kMensajeFijarEstilo:
      if (!w) return 0;
      if (e.esOpcion) e.opcion = *reinterpret_cast<const EstiloOpcion*>(w);
      else e.boton = *reinterpret_cast<const EstiloBoton*>(w);
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_GETOBJECT:
      // An empty answer passes through the mouse and keyboard handlers, which do not take this
      // message, to DefWindowProcW.
      return ResponderObjetoAccesible(hwnd, w, l, Descripcion(e));
    case kMensajeAccionPorDefecto:
      // A screen reader's default action, as a click: not while the window takes no input.
      if (IsWindowEnabled(GetAncestor(hwnd, GA_ROOT))) Pulsar(hwnd, e);
      return 0;
    case WM_SETTEXT: {
      // The default comes first because it stores the text; the repaint and the name event must
      // find the new one.
      const LRESULT r = DefWindowProcW(hwnd, mensaje, w, l);
      InvalidateRect(hwnd, nullptr, FALSE);
      AvisarCambio(hwnd, EVENT_OBJECT_NAMECHANGE);
      return r;
    }
    case WM_ENABLE:
      InvalidateRect(hwnd, nullptr, FALSE);
      AvisarCambio(hwnd, EVENT_OBJECT_STATECHANGE);
      return 0;
    // The focus rectangle may appear or vanish. Returning nothing lets DefWindowProcW record the
    // new state before the repaint comes.
    case WM_UPDATEUISTATE:
      InvalidateRect(hwnd, nullptr, FALSE);
      return std::nullopt;
    case WM_GETDLGCODE:
      if (e.esOpcion) return DLGC_BUTTON | DLGC_RADIOBUTTON;
      return e.boton.tomaFoco ? DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON : DLGC_STATIC;
    case BM_GETCHECK:
      return e.marcada ? BST_CHECKED : BST_UNCHECKED;
    case BM_SETCHECK:
      // Touches this choice alone, without clearing the group or notifying the parent; Pulsar
      // relies on that while it clears the others.
      if (e.esOpcion) FijarMarca(hwnd, e, w == BST_CHECKED);
      return 0;
    case BM_GETSTATE:
      return (e.marcada ? BST_CHECKED : 0) | (e.presionada ? BST_PUSHED : 0) |
             (e.foco ? BST_FOCUS : 0) | (e.encima ? kEstadoEncima : 0);
    case BM_SETSTATE:
      e.presionada = w != 0;
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case BM_CLICK:
      Pulsar(hwnd, e);
      return 0;
    case WM_SETFOCUS:
      e.foco = true;
      InvalidateRect(hwnd, nullptr, FALSE);
      AvisarCambio(hwnd, EVENT_OBJECT_FOCUS);
      return 0;
    case WM_KILLFOCUS:
      e.foco = false;
      e.espacioAbajo = false;
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    default:
      return std::nullopt;
  }
}

LRESULT AtenderControl(HWND hwnd, UINT mensaje, WPARAM w, LPARAM l) {
  if (mensaje == WM_NCCREATE) {
    const auto* p =
        static_cast<const ParametrosCreacion*>(reinterpret_cast<CREATESTRUCTW*>(l)->lpCreateParams);
    auto estado = std::make_unique<EstadoControl>();
    estado->esOpcion = p->esOpcion;
    if (p->opcion) estado->opcion = *p->opcion;
    if (p->boton) estado->boton = *p->boton;
    // From here the window owns the state, and WM_NCDESTROY frees it.
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(estado.release()));
  }
  EstadoControl* e = Estado(hwnd);
  if (!e) return DefWindowProcW(hwnd, mensaje, w, l);
  if (mensaje == WM_NCDESTROY) {
    // The state is freed on return, after the default handling; the pointer is cleared first so
    // that no later message finds it.
    std::unique_ptr<EstadoControl> liberar(e);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    return DefWindowProcW(hwnd, mensaje, w, l);
  }
  std::optional<LRESULT> r = AtenderEstado(hwnd, mensaje, w, l, *e);
  if (!r) r = AtenderRaton(hwnd, mensaje, l, *e);
  if (!r) r = AtenderTeclado(hwnd, mensaje, w, *e);
  return r ? *r : DefWindowProcW(hwnd, mensaje, w, l);
}

// An exception must not cross the system's frames that called this; where SinEscapar returns
// false, the message gets the default handling.
LRESULT CALLBACK ProcedimientoControl(HWND hwnd, UINT mensaje, WPARAM w, LPARAM l) {
  LRESULT resultado = 0;
  if (SinEscapar([&] { resultado = AtenderControl(hwnd, mensaje, w, l); })) return resultado;
  return DefWindowProcW(hwnd, mensaje, w, l);
}

// The control is made with no size, so the caller has to place it. `p` may live on the caller's
// stack because WM_NCCREATE arrives before CreateWindowExW returns.
HWND Crear(HWND padre, int id, const wchar_t* clase, const wchar_t* texto, DWORD estilo,
           const ParametrosCreacion& p, HINSTANCE instancia) {
  HWND hwnd = CreateWindowExW(0, clase, texto, estilo, 0, 0, 0, 0, padre,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instancia,
                              const_cast<ParametrosCreacion*>(&p));
  if (!hwnd) {
    // Saved before building the message text, which could overwrite the thread's last error.
    const DWORD error = GetLastError();
    throw ErrorSistema(TextoControlNoCreado(id), "CreateWindowExW", error);
  }
  return hwnd;
}

}  // namespace

// The first match wins: disabled beats everything, so a disabled button under the pointer still
// looks disabled.
AspectoBoton ElegirAspecto(bool habilitado, bool presionado, bool encima, bool foco) {
  if (!habilitado) return AspectoBoton::Deshabilitado;
  if (presionado) return AspectoBoton::Presionado;
  if (encima) return AspectoBoton::Encima;
  if (foco) return AspectoBoton::Foco;
  return AspectoBoton::Normal;
}

HWND CrearOpcion(HWND padre, int id, const wchar_t* texto, DWORD estilo,
                 const EstiloOpcion& aspecto, HINSTANCE instancia) {
  RegistrarClaseVentana(instancia, kClaseOpcion, &ProcedimientoControl,
                        MAKEINTRESOURCEW(32512), nullptr, CS_DBLCLKS);  // IDC_ARROW
  const ParametrosCreacion p{true, &aspecto, nullptr};
  // The window procedure does not read the radio bits; selection within the group is Pulsar's
  // work.
  return Crear(padre, id, kClaseOpcion, texto, estilo | BS_AUTORADIOBUTTON, p, instancia);
}

HWND CrearBoton(HWND padre, int id, const wchar_t* texto, DWORD estilo,
                const EstiloBoton& aspecto, HINSTANCE instancia) {
  RegistrarClaseVentana(instancia, kClaseBoton, &ProcedimientoControl,
                        MAKEINTRESOURCEW(32649), nullptr, CS_DBLCLKS);  // IDC_HAND
  const ParametrosCreacion p{false, nullptr, &aspecto};
  // Whatever the caller passed, a button that takes no focus leaves the tab order.
  if (!aspecto.tomaFoco) estilo &= ~static_cast<DWORD>(WS_TABSTOP);
  return Crear(padre, id, kClaseBoton, texto, estilo, p, instancia);
}

void Tabular(HWND desde, bool atras) {
  HWND raiz = GetAncestor(desde, GA_ROOT);
  if (!raiz) return;
  HWND siguiente = GetNextDlgTabItem(raiz, desde == raiz ? nullptr : desde, atras ? TRUE : FALSE);
  if (siguiente) SetFocus(siguiente);
}

}  // namespace vqx
