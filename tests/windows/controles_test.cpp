// The window's own controls as the window makes them: the button's look by state, the close
// button's pictures and its refusal of the focus, the "Continuar" link by mouse and keyboard, the
// choices' smooth rings, and what they tell assistive technology when they change.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <tuple>
#include <vector>

#include "tests/windows/pixeles.hpp"
#include "tests/windows/ventana_real.hpp"
#include "ui/controles.hpp"
#include "ui/dpi.hpp"
#include "ui/identificadores.hpp"
#include "ui/ventana_instalacion.hpp"

namespace vqx {
namespace {

using namespace disenio;
using pixeles::Contar;
using pixeles::PintarControl;

// Drives the real controls with window messages and reads the result back in four ways: pixels of
// the control painted into a canvas, the button's state bits, the click counters cerrar_ and
// continuar_, and the accessibility events the system delivers. The choice of look by state is
// checked on its own, as a plain function that needs no window. The window tests build on their
// own earlier steps: pointer, push, focus and counters carry over from one check to the next, so
// the order of the statements matters.
class BotonesDeLaVentana : public VentanaReal {};

TEST(BotonVantra, AspectoPorEstado) {
  struct Caso {
    bool habilitado, presionado, encima, foco;
    AspectoBoton esperado;
  };
  // The rows fix a precedence: disabled wins over pressed, pressed over hover, hover over focus.
  // The last row has every other flag set and still expects Deshabilitado.
  const Caso casos[] = {
      {true, false, false, false, AspectoBoton::Normal},
      {true, false, false, true, AspectoBoton::Foco},
      {true, false, true, true, AspectoBoton::Encima},
      {true, true, true, true, AspectoBoton::Presionado},
      {true, true, false, false, AspectoBoton::Presionado},
      {false, true, true, true, AspectoBoton::Deshabilitado},
  };
  for (const Caso& c : casos)
    EXPECT_EQ(ElegirAspecto(c.habilitado, c.presionado, c.encima, c.foco), c.esperado)
        << c.habilitado << c.presionado << c.encima << c.foco;
}

TEST_F(BotonesDeLaVentana, LasOpcionesTienenAnillosSuavesYElPuntoSoloLaMarcada) {
  DosOpciones();
  ventana_->SeleccionarOpcion(0);
  const auto marcada = PintarControl(Hijo(ids::kPrimeraOpcion));
  const auto otra = PintarControl(Hijo(ids::kPrimeraOpcion + 1));
  // The ring: the group's grey where the circle covers whole pixels, and shades between it and
  // the white background along its edges (anti-aliased, not stepped).
  const int d = Escalar(14, ventana_->Dpi()) + Escalar(2, ventana_->Dpi());
  // Only the leftmost d columns are counted, which leaves out whatever the control paints farther
  // right. At 96 dpi d is 14 + 2 = 16 pixels.
  const RECT anillo{0, 0, d, otra->alto()};
  const auto entre = [&](const Lienzo& l) {
    int n = 0;
    for (int y = 0; y < l.alto(); ++y)
      for (int x = 0; x < d; ++x) {
        const COLORREF c = l.Pixel(x, y);
        const int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
        // Counts greys strictly between the ring's colour and white: red equals green, blue is
        // within 4, and a margin of 8 at both ends drops the solid ring and the background. A grey
        // of 250 is not counted, since it must be below 247.
        n += r == g && std::abs(b - r) <= 4 && r > GetRValue(kGrisMedio) + 8 && r < 255 - 8;
      }
    return n;
  };
  EXPECT_GT(Contar(*otra, anillo, kGrisMedio, 8), 8);
  EXPECT_GT(entre(*otra), 8);
  // With no green in the unselected choice, the green found in the selected one can only come from
  // its dot.
  EXPECT_EQ(Contar(*otra, anillo, kVerde, 8), 0);
  // The selected one's accent dot, whole in its middle, with a soft edge of its own: shades
  // between the green and the white.
  EXPECT_GT(Contar(*marcada, anillo, kVerde), 4);
  int bordeDelPunto = 0;
  for (int y = 0; y < marcada->alto(); ++y)
    for (int x = 0; x < d; ++x) {
      const COLORREF c = marcada->Pixel(x, y);
      // A blend of green and white has more green than red, by less than 70. The last condition
      // keeps the ring's own shades out: a grey such as (200, 200, 200) has red equal to green and
      // fails it.
      bordeDelPunto += GetRValue(c) > GetRValue(kVerde) + 16 && GetRValue(c) < 240 &&
                       GetGValue(c) > GetGValue(kVerde) + 8 && GetGValue(c) < GetRValue(c) + 70 &&
                       GetRValue(c) < GetGValue(c);
    }
  EXPECT_GT(bordeDelPunto, 4);
}

TEST_F(BotonesDeLaVentana, BotonCerrarCambiaDeAspectoYNuncaTomaElFoco) {
  HWND cerrar = Hijo(ids::kCerrar);
  const COLORREF claro = RGB(221, 221, 221);
  auto normal = PintarControl(cerrar);
  RECT todo{0, 0, normal->ancho(), normal->alto()};
  EXPECT_GT(Contar(*normal, todo, kGris), 5);
  EXPECT_EQ(Contar(*normal, todo, kTeal), 0);

  // A move counts only with the pointer really over the button.
  RECT r{};
  GetWindowRect(cerrar, &r);
  // The message claims client point (10, 10) while the real cursor is elsewhere, so a control that
  // trusted the message alone would turn hot here. 0x0200 is BST_HOT.
  SetCursorPos(r.left - 50, r.bottom + 50);
  SendMessageW(cerrar, WM_MOUSEMOVE, 0, MAKELPARAM(10, 10));
  EXPECT_EQ(SendMessageW(cerrar, BM_GETSTATE, 0, 0) & 0x0200, 0) << "stale move";
  SetCursorPos((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  SendMessageW(cerrar, WM_MOUSEMOVE, 0, MAKELPARAM(10, 10));
  EXPECT_NE(SendMessageW(cerrar, BM_GETSTATE, 0, 0) & 0x0200, 0) << "hot";
  auto encima = PintarControl(cerrar);
  EXPECT_GT(Contar(*encima, todo, kTeal), 5);
  EXPECT_EQ(Contar(*encima, todo, kGris), 0);

  SendMessageW(cerrar, BM_SETSTATE, TRUE, 0);
  auto presionado = PintarControl(cerrar);
  // The pushed picture is compared with the hot one, as the button is still hot. The loops stop
  // one short so that x + 1 and y + 1 stay on the canvas; the first row and column of the pushed
  // picture are not compared.
  for (int y = 0; y + 1 < presionado->alto(); ++y)
    for (int x = 0; x + 1 < presionado->ancho(); ++x)
      ASSERT_EQ(presionado->Pixel(x + 1, y + 1), encima->Pixel(x, y)) << "pushed by one pixel";
  SendMessageW(cerrar, BM_SETSTATE, FALSE, 0);
  // Both the push and the hover must be undone before the teal can go; the pointer still rests on
  // the button, so the leave is sent by hand.
  SendMessageW(cerrar, WM_MOUSELEAVE, 0, 0);
  EXPECT_EQ(Contar(*PintarControl(cerrar), todo, kTeal), 0);

  EnableWindow(cerrar, FALSE);
  auto deshabilitado = PintarControl(cerrar);
  EXPECT_GT(Contar(*deshabilitado, todo, claro), 5);
  EXPECT_EQ(Contar(*deshabilitado, todo, kGris), 0);
  EnableWindow(cerrar, TRUE);

  // A click closes and leaves the focus where it was.
  DosOpciones();
  ShowWindow(V(), SW_SHOW);
  SetFocus(Hijo(ids::kPrimeraOpcion));
  // Without the focus really on the choice, the same comparison after the click would prove
  // nothing.
  ASSERT_EQ(GetFocus(), Hijo(ids::kPrimeraOpcion));
  SendMessageW(cerrar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
  SendMessageW(cerrar, WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
  EXPECT_EQ(cerrar_, 1);
  EXPECT_EQ(GetFocus(), Hijo(ids::kPrimeraOpcion));
  // Released outside, it does nothing.
  SendMessageW(cerrar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
  SendMessageW(cerrar, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(200, 10));
  SendMessageW(cerrar, WM_LBUTTONUP, 0, MAKELPARAM(200, 10));
  EXPECT_EQ(cerrar_, 1);
  EXPECT_EQ(continuar_, 0);
}

TEST_F(BotonesDeLaVentana, ContinuarConRatonYTeclado) {
  HWND c = Hijo(ids::kContinuar);
  ShowWindow(V(), SW_SHOW);
  // The counter adds up through the test: BM_CLICK makes 1, the mouse 2, Enter 3 and the release
  // of Space 4.
  SendMessageW(c, BM_CLICK, 0, 0);
  EXPECT_EQ(continuar_, 1);
  SendMessageW(c, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  SendMessageW(c, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  EXPECT_EQ(continuar_, 2);
  SetFocus(c);
  // Sent straight to the control, the key passes no dialog message handling, so the control itself
  // has to act on Enter.
  SendMessageW(c, WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_EQ(continuar_, 3);
  SendMessageW(c, WM_KEYDOWN, VK_SPACE, 0);
  EXPECT_EQ(continuar_, 3) << "Space acts when released";
  SendMessageW(c, WM_KEYUP, VK_SPACE, 0);
  EXPECT_EQ(continuar_, 4);
  EXPECT_EQ(cerrar_, 0);
  // Its text is teal.
  auto l = PintarControl(c);
  EXPECT_GT(Contar(*l, {0, 0, l->ancho(), l->alto()}, kTeal, 24), 10);
}

// What assistive technology hears: (event, window, object).
std::vector<std::tuple<DWORD, HWND, LONG>> g_eventos;

// Runs on the thread that set the hook, while that thread fetches messages, so g_eventos needs no
// lock. Events about a child element inside a control are dropped.
void CALLBACK OirEvento(HWINEVENTHOOK, DWORD evento, HWND hwnd, LONG objeto, LONG hijo, DWORD,
                        DWORD) {
  if (hijo == CHILDID_SELF) g_eventos.emplace_back(evento, hwnd, objeto);
}

TEST_F(BotonesDeLaVentana, AvisanCadaCambioDeEstadoDeNombreYDeFoco) {
  DosOpciones();
  ventana_->SeleccionarOpcion(0);
  ShowWindow(V(), SW_SHOW);
  HWND a = Hijo(ids::kPrimeraOpcion), b = Hijo(ids::kPrimeraOpcion + 1);
  HWND c = Hijo(ids::kContinuar);
  g_eventos.clear();
  // The range from focus to name change also takes in EVENT_OBJECT_STATECHANGE, which lies between
  // them. Setting the hook after the preparation keeps the first selection and the showing of the
  // window out of the record.
  HWINEVENTHOOK gancho = SetWinEventHook(EVENT_OBJECT_FOCUS, EVENT_OBJECT_NAMECHANGE, nullptr,
                                         &OirEvento, GetCurrentProcessId(), 0,
                                         WINEVENT_OUTOFCONTEXT);
  ASSERT_NE(gancho, nullptr);
  SendMessageW(b, BM_CLICK, 0, 0);  // b checked, a cleared
  SetFocus(c);
  EnableWindow(a, FALSE);
  SetWindowTextW(b, L"Capulín – Otro");
  MSG msg;
  // Out-of-context events arrive through this thread's message queue, so they are heard only while
  // it is pumped. Twenty rounds of 10 ms give late ones about 200 ms before the hook is removed.
  for (int i = 0; i < 20; ++i) {
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    Sleep(10);
  }
  UnhookWinEvent(gancho);
  const auto oido = [](DWORD evento, HWND h) {
    for (const auto& [e, hwnd, objeto] : g_eventos)
      if (e == evento && hwnd == h && objeto == OBJID_CLIENT) return true;
    return false;
  };
  EXPECT_TRUE(oido(EVENT_OBJECT_STATECHANGE, b)) << "checked";
  EXPECT_TRUE(oido(EVENT_OBJECT_STATECHANGE, a)) << "cleared, then disabled";
  EXPECT_TRUE(oido(EVENT_OBJECT_FOCUS, c));
  EXPECT_TRUE(oido(EVENT_OBJECT_NAMECHANGE, b));
  // Clearing and disabling a change its state but not its text; only b was renamed.
  EXPECT_FALSE(oido(EVENT_OBJECT_NAMECHANGE, a)) << "only what changed";
}

}  // namespace
}  // namespace vqx
