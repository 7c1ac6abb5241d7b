// Where the installer window and the message dialog go: on the work area of their monitor, at
// the largest scale up to the monitor's DPI at which they fit, centred; never smaller than at
// 96 dpi, and then with the caption in the work area. Screens of the field (1280 x 1024,
// 1366 x 768 and 1920 x 1080 with a taskbar, a second monitor) given to the real window.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "tests/windows/ventana_real.hpp"
#include "ui/dialogo_mensaje.hpp"
#include "ui/dpi.hpp"
#include "ui/identificadores.hpp"
#include "ui/ventana_instalacion.hpp"

namespace vqx {
namespace {

using namespace disenio;

std::string Texto(const RECT& r) {
  return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ")-(" +
         std::to_string(r.right) + ", " + std::to_string(r.bottom) + ")";
}

bool Dentro(const RECT& r, const RECT& area) {
  return r.left >= area.left && r.top >= area.top && r.right <= area.right &&
         r.bottom <= area.bottom;
}

// The window's whole size for a client area laid out at `dpi` on a monitor of `dpiMonitor`.
SIZE TamanioVentana(HWND h, SIZE cliente, int dpiMonitor) {
  const RECT r = RectanguloDeVentana({0, 0, cliente.cx, cliente.cy},
                                     static_cast<DWORD>(GetWindowLongPtrW(h, GWL_STYLE)),
                                     static_cast<DWORD>(GetWindowLongPtrW(h, GWL_EXSTYLE)),
                                     dpiMonitor);
  return {r.right - r.left, r.bottom - r.top};
}

SIZE ClienteA(int dpi) { return {Escalar(kCliente.cx, dpi), Escalar(kCliente.cy, dpi)}; }

struct Pantalla {
  const char* nombre;
  RECT trabajo;  // the work area: the screen less its taskbar
  int dpi;
  bool cabeA96;  // whether the window fits at 96 dpi at all
};

// 96 dpi is the floor; above it, the window is as large as the work area allows.
const Pantalla kPantallas[] = {
    {"1280x1024 a 96", {0, 0, 1280, 1024}, 96, true},
    {"1280x1024 a 144", {0, 0, 1280, 1024}, 144, true},
    {"1280x1024 a 192", {0, 0, 1280, 1024}, 192, true},
    {"1366x768 a 120, barra de 40", {0, 0, 1366, 728}, 120, true},
    {"1366x768 a 144, barra de 40", {0, 0, 1366, 728}, 144, true},
    {"1366x768 a 144, barra arriba", {0, 40, 1366, 768}, 144, true},
    {"1920x1080 a 168, barra de 40", {0, 0, 1920, 1040}, 168, true},
    {"segundo monitor 1366x768 a 144", {1280, 0, 2646, 728}, 144, true},
    {"800x600 a 96, barra de 40", {0, 0, 800, 560}, 96, false},
    {"1024x600 a 144, barra a la izquierda", {60, 0, 1024, 600}, 144, false},
};

class Colocacion_ : public VentanaReal {};

TEST_F(Colocacion_, LaVentanaCabeEnElAreaDeTrabajoALaMayorEscala) {
  for (const Pantalla& p : kPantallas) {
    SCOPED_TRACE(p.nombre);
    ventana_->Colocar({p.trabajo, p.dpi});
    const int dpi = ventana_->Dpi();
    RECT w{}, c{};
    GetWindowRect(V(), &w);
    GetClientRect(V(), &c);
    EXPECT_EQ(c.right, ClienteA(dpi).cx) << "laid out from the 96-dpi design at " << dpi;
    EXPECT_EQ(c.bottom, ClienteA(dpi).cy);
    EXPECT_LE(dpi, p.dpi);
    if (!p.cabeA96) {
      EXPECT_EQ(dpi, 96) << "never smaller than at 96 dpi";
      EXPECT_EQ(w.top, p.trabajo.top) << "too high: its caption at the top of the work area";
      EXPECT_GE(w.left, p.trabajo.left) << "its top-left corner in the work area";
      if (w.right - w.left <= p.trabajo.right - p.trabajo.left) {
        EXPECT_LE(w.right, p.trabajo.right);
      }
      continue;
    }
    EXPECT_TRUE(Dentro(w, p.trabajo)) << Texto(w) << " in " << Texto(p.trabajo);
    // The largest scale that fits: one more dot per inch would not.
    if (dpi < p.dpi) {
      const SIZE mayor = TamanioVentana(V(), ClienteA(dpi + 1), p.dpi);
      EXPECT_TRUE(mayor.cx > p.trabajo.right - p.trabajo.left ||
                  mayor.cy > p.trabajo.bottom - p.trabajo.top)
          << "at " << dpi + 1 << " dpi it would fit as well";
    }
    // Centred (the frame drawn here may be thinner than the one of the monitor's DPI).
    EXPECT_NEAR((w.left + w.right) / 2, (p.trabajo.left + p.trabajo.right) / 2, 12);
    EXPECT_NEAR((w.top + w.bottom) / 2, (p.trabajo.top + p.trabajo.bottom) / 2, 12);
    // "Continuar" can be reached.
    RECT continuar{};
    GetWindowRect(Hijo(ids::kContinuar), &continuar);
    EXPECT_TRUE(Dentro(continuar, p.trabajo)) << Texto(continuar);
  }
  // Where it fits at the monitor's own DPI, nothing changes: the 96-dpi window on 1280 x 1024.
  ventana_->Colocar({{0, 0, 1280, 1024}, 96});
  RECT w{};
  GetWindowRect(V(), &w);
  const SIZE s = TamanioVentana(V(), ClienteA(96), 96);
  EXPECT_EQ(Texto(w), Texto({(1280 - s.cx) / 2, (1024 - s.cy) / 2, (1280 - s.cx) / 2 + s.cx,
                             (1024 - s.cy) / 2 + s.cy}));
}

TEST_F(Colocacion_, AlCambiarDeDpiSigueLaMismaRegla) {
  if (!A96()) GTEST_SKIP() << "the prefix is not at 96 dpi";
  DosOpciones();
  // Moved to a 192-dpi monitor that is this screen: the system's suggestion (the window at
  // twice its size where it was) does not fit; the window comes out smaller and inside.
  RECT w{};
  GetWindowRect(V(), &w);
  const SIZE doble = TamanioVentana(V(), ClienteA(192), 192);
  RECT sugerido{w.left, w.top, w.left + doble.cx, w.top + doble.cy};
  SendMessageW(V(), WM_DPICHANGED, MAKEWPARAM(192, 192), reinterpret_cast<LPARAM>(&sugerido));
  RECT pantalla{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &pantalla, 0);
  EXPECT_LT(ventana_->Dpi(), 192);
  EXPECT_GT(ventana_->Dpi(), 96);
  GetWindowRect(V(), &w);
  EXPECT_TRUE(Dentro(w, pantalla)) << Texto(w);
  RECT c{};
  GetClientRect(V(), &c);
  EXPECT_EQ(c.bottom, ClienteA(ventana_->Dpi()).cy);
  // The choices and "Continuar" laid out for the new scale.
  RECT opcion{};
  GetWindowRect(Hijo(ids::kPrimeraOpcion + 1), &opcion);
  MapWindowPoints(nullptr, V(), reinterpret_cast<POINT*>(&opcion), 2);
  EXPECT_EQ(Texto(opcion), Texto(Escalar(RectanguloOpcion(1, 2), ventana_->Dpi())));

  // Back to a 96-dpi monitor where it fits: where the system suggests, the design's size.
  const SIZE normal = TamanioVentana(V(), ClienteA(96), 96);
  sugerido = {100, 80, 100 + normal.cx, 80 + normal.cy};
  SendMessageW(V(), WM_DPICHANGED, MAKEWPARAM(96, 96), reinterpret_cast<LPARAM>(&sugerido));
  EXPECT_EQ(ventana_->Dpi(), 96);
  GetWindowRect(V(), &w);
  EXPECT_EQ(w.left, 100);
  EXPECT_EQ(w.top, 80);
  GetClientRect(V(), &c);
  EXPECT_EQ(c.right, 790);
  EXPECT_EQ(c.bottom, 601);
}

TEST(ColocacionDialogo, ElDialogoCabeEnElAreaDeTrabajo) {
  std::wstring largo;
  for (int i = 0; i < 12; ++i)
    largo += L"El programa de instalación de Firebird terminó con un código inesperado.\n";
  struct Caso {
    const char* nombre;
    std::wstring texto;
    RECT trabajo;
    int dpi;
  };
  const Caso casos[] = {
      {"corto a 144 en 1366x768", L"Instalación realizada exitosamente.", {0, 0, 1366, 728}, 144},
      {"largo a 192 en 1280x1024", largo, {0, 0, 1280, 1024}, 192},
      {"largo a 144 en 1366x768", largo, {0, 0, 1366, 728}, 144},
      {"largo a 96 en 1024x480", largo, {0, 0, 1024, 480}, 96},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    DialogoMensaje d(nullptr, c.texto, TipoDialogo::Advertencia,
                     static_cast<Botones>(Boton::Aceptar), 0);
    d.Colocar({c.trabajo, c.dpi});
    RECT w{};
    GetWindowRect(d.Hwnd(), &w);
    const LONG alto = c.trabajo.bottom - c.trabajo.top;
    if (d.Dpi() == 96 && w.bottom - w.top > alto) {
      EXPECT_EQ(w.top, c.trabajo.top) << "the caption in the work area";
      continue;
    }
    EXPECT_TRUE(Dentro(w, c.trabajo)) << Texto(w) << " at " << d.Dpi() << " dpi";
    EXPECT_NEAR((w.left + w.right) / 2, (c.trabajo.left + c.trabajo.right) / 2, 12);
    EXPECT_NEAR((w.top + w.bottom) / 2, (c.trabajo.top + c.trabajo.bottom) / 2, 12);
    // The button inside, at the dialog's scale.
    RECT b{};
    GetWindowRect(GetDlgItem(d.Hwnd(), static_cast<int>(ResultadoModal::Aceptar)), &b);
    EXPECT_TRUE(Dentro(b, w));
    EXPECT_EQ(b.bottom - b.top, Escalar(25, d.Dpi()));
  }
  // A short message on a large enough screen keeps the monitor's scale.
  DialogoMensaje d(nullptr, L"Instalación realizada exitosamente.", TipoDialogo::Informacion,
                   static_cast<Botones>(Boton::Aceptar), 0);
  d.Colocar({{0, 0, 1366, 728}, 144});
  EXPECT_EQ(d.Dpi(), 144);
  // Moved to a monitor of another DPI, it lays itself out again there.
  RECT sugerido{10, 10, 400, 300};
  SendMessageW(d.Hwnd(), WM_DPICHANGED, MAKEWPARAM(120, 120), reinterpret_cast<LPARAM>(&sugerido));
  EXPECT_EQ(d.Dpi(), 120);
  RECT b{};
  GetWindowRect(GetDlgItem(d.Hwnd(), static_cast<int>(ResultadoModal::Aceptar)), &b);
  EXPECT_EQ(b.bottom - b.top, Escalar(25, 120));
}

}  // namespace
}  // namespace vqx
