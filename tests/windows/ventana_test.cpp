// The installer window itself under Wine: its layout at 96 dpi and after a DPI change, its
// fonts and colours as painted, the host choices, the keyboard and the Escape rule.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/texto_win32.hpp"
#include "tests/windows/pixeles.hpp"
#include "tests/windows/ventana_real.hpp"
#include "ui/controles.hpp"
#include "ui/dpi.hpp"
#include "ui/gdi.hpp"
#include "ui/identificadores.hpp"
#include "ui/ventana_instalacion.hpp"

namespace vqx {
namespace {

using namespace disenio;
using pixeles::Contar;

// A child's rectangle in the window's client coordinates.
RECT EnCliente(HWND hijo) {
  // MapWindowPoints reads the RECT as two POINTs, hence the count of 2, and a null source means
  // screen coordinates. The result is relative to the control's own parent, so it matches the
  // window's client area for direct children.
  RECT r{};
  GetWindowRect(hijo, &r);
  MapWindowPoints(nullptr, GetParent(hijo), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// RECT has no operator==, so the tests compare this text, and a failed check prints position and
// size. {754, 0, 790, 29} gives "(754, 0) 36 x 29".
std::string Rect(const RECT& r) {
  char b[80];
  std::snprintf(b, sizeof(b), "(%ld, %ld) %ld x %ld", r.left, r.top, r.right - r.left,
                r.bottom - r.top);
  return b;
}

// Drains the thread's queue and returns once it is empty, where GetMessageW would wait. Tests call
// it so that posted messages take effect before the next check.
void Bombear() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

// The font a control draws with: what was asked for and what GDI found.
struct FuenteUsada {
  LOGFONTW pedida{};
  std::wstring encontrada;
};

// GetObjectW returns the attributes the font was created with, even when no such face exists. GDI
// picks a real face when the font is selected into a DC, so the name found has to be read there
// with GetTextFaceW.
FuenteUsada FuenteDe(HWND h) {
  FuenteUsada f;
  HFONT fuente = reinterpret_cast<HFONT>(SendMessageW(h, WM_GETFONT, 0, 0));
  GetObjectW(fuente, sizeof(f.pedida), &f.pedida);
  DcVentana dc(h);
  Seleccion conFuente(dc.get(), fuente);
  wchar_t cara[LF_FACESIZE] = {};
  GetTextFaceW(dc.get(), LF_FACESIZE, cara);
  f.encontrada = cara;
  return f;
}

TEST_F(VentanaReal, VentanaFijaSinBotonesDeTituloYCentrada) {
  // The expected values are unscaled pixels and hold at 96 dpi alone, so a prefix with another
  // setting skips the test instead of failing it.
  if (!A96()) GTEST_SKIP() << "the prefix is not at 96 dpi";
  wchar_t clase[64] = {};
  GetClassNameW(V(), clase, 64);
  EXPECT_STREQ(clase, ids::kClaseVentana);
  const LONG_PTR estilo = GetWindowLongPtrW(V(), GWL_STYLE);
  // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME. Comparing with the whole mask demands both;
  // a test for nonzero would pass with just a border.
  EXPECT_EQ(estilo & WS_CAPTION, WS_CAPTION);
  for (LONG_PTR sin : {WS_SYSMENU, WS_THICKFRAME, WS_MINIMIZEBOX, WS_MAXIMIZEBOX})
    EXPECT_EQ(estilo & sin, 0) << std::hex << sin;
  RECT c{}, w{};
  GetClientRect(V(), &c);
  // A client rectangle starts at (0, 0), so right and bottom are its width and height.
  EXPECT_EQ(c.right, 790);
  EXPECT_EQ(c.bottom, 601);
  GetWindowRect(V(), &w);
  // The midpoints come from integer halves, so an odd size can move them by one pixel; hence the
  // tolerance. The reference is the primary monitor's full size, taskbar included.
  EXPECT_NEAR((w.left + w.right) / 2, GetSystemMetrics(SM_CXSCREEN) / 2, 1);
  EXPECT_NEAR((w.top + w.bottom) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 1);
  EXPECT_EQ(TextoDeVentana(V()), L"Orvendal S.A. - Tributa");
  ventana_->FijarTitulo("Orvendal S.A. - Tributa 2023");
  EXPECT_EQ(TextoDeVentana(V()), L"Orvendal S.A. - Tributa 2023");
}

TEST_F(VentanaReal, PosicionesYTamaniosA96Dpi) {
  if (!A96()) GTEST_SKIP() << "the prefix is not at 96 dpi";
  struct Caso {
    int id;
    RECT r;
  };
  // Right and bottom lie one past the last pixel: {754, 0, 790, 601} is a strip 36 pixels wide
  // that ends at the window's edge, and the close button covers its top 29 rows.
  const Caso casos[] = {
      {ids::kPanelFondo, {0, 0, 790, 601}},      {ids::kPanelDerecho, {754, 0, 790, 601}},
      {ids::kCerrar, {754, 0, 790, 29}},         {ids::kImagen, {228, 12, 576, 288}},
      {ids::kLblVersion, {242, 299, 560, 319}},  {ids::kGrupoOpciones, {208, 322, 609, 458}},
  };
  for (const Caso& c : casos) {
    HWND h = Hijo(c.id);
    // ASSERT ends the test here, since the lines that follow would measure a null window.
    ASSERT_NE(h, nullptr) << "a direct child with ID " << c.id;
    EXPECT_EQ(Rect(EnCliente(h)), Rect(c.r)) << "ID " << c.id;
  }
  // "Continuar" is as large as its text.
  const RECT r = EnCliente(Hijo(ids::kContinuar));
  EXPECT_EQ(r.left, 472);
  EXPECT_EQ(r.top, 537);
  // The text's extent depends on how the font is rendered, so the size is checked against a range
  // while the corner is exact.
  EXPECT_GT(r.right - r.left, 60);
  EXPECT_LT(r.right - r.left, 120);
  EXPECT_GE(r.bottom - r.top, 20);
  EXPECT_LE(r.bottom - r.top, 30);
}

TEST_F(VentanaReal, ControlesYPropiedades) {
  EXPECT_EQ(TextoDeVentana(Hijo(ids::kLblVersion)), L"Seleccione el Aplicativo Contable");
  // The static control's type is a number in the low style bits, not a flag, so it is masked out
  // and compared whole.
  EXPECT_EQ(GetWindowLongW(Hijo(ids::kLblVersion), GWL_STYLE) & SS_TYPEMASK, SS_CENTER);
  EXPECT_EQ(TextoDeVentana(Hijo(ids::kContinuar)), L"Continuar");
  EXPECT_EQ(TextoDeVentana(Hijo(ids::kCerrar)), L"");
  EXPECT_FALSE(IsWindowEnabled(Hijo(ids::kImagen))) << "the picture is disabled";
  EXPECT_EQ(GetMenuItemCount(ventana_->PopupMenu1()), 0);

  // The close button is no tab stop; "Continuar" is one. Both show the hand.
  EXPECT_EQ(GetWindowLongW(Hijo(ids::kCerrar), GWL_STYLE) & WS_TABSTOP, 0);
  EXPECT_NE(GetWindowLongW(Hijo(ids::kContinuar), GWL_STYLE) & WS_TABSTOP, 0);
  // With a null instance LoadCursorW returns the shared system cursor, the same handle each time,
  // so comparing handles is enough. The cursor is read from the window class, not from the single
  // control.
  const HCURSOR mano = LoadCursorW(nullptr, MAKEINTRESOURCEW(32649));  // IDC_HAND
  for (int id : {ids::kCerrar, ids::kContinuar})
    EXPECT_EQ(reinterpret_cast<HCURSOR>(GetClassLongPtrW(Hijo(id), GCLP_HCURSOR)), mano) << id;

  // A new panel has the system's button-face colour, so white is a value the window must have
  // assigned. The guide being off and its black colour match the panel's own defaults.
  for (TPanelVantra* p : {&ventana_->PanelVantra8(), &ventana_->PanelVantra3()}) {
    EXPECT_FALSE(p->Guia());
    EXPECT_EQ(p->Color(), RGB(255, 255, 255));
    EXPECT_EQ(p->GuiaColor(), RGB(0, 0, 0));
    EXPECT_EQ(p->GuiaFont().nombre, L"Tahoma");
    EXPECT_EQ(p->GuiaFont().altura, 11);
  }
  EXPECT_EQ(ventana_->PanelVantra8().Hwnd(), Hijo(ids::kPanelFondo));
  EXPECT_EQ(ventana_->PanelVantra3().Hwnd(), Hijo(ids::kPanelDerecho));
}

TEST_F(VentanaReal, FuentesIncrustadasYLaPropiaDelFabricanteCaeEnOtra) {
  if (!A96()) GTEST_SKIP() << "the prefix is not at 96 dpi";
  // The choices do not exist until they are added, so this must come before their fonts are looked
  // up.
  DosOpciones();
  EXPECT_EQ(ventana_->FuentesRegistradas(), 2) << "Roboto Light and Roboto Bold";
  struct Caso {
    int id;
    const wchar_t* cara;
    LONG alto;
    LONG peso;
  };
  // A negative lfHeight asks for a character height without the internal leading. At 96 dpi, 12
  // points are 12 * 96 / 72 = 16 pixels, written as -16.
  const Caso casos[] = {
      {ids::kLblVersion, L"Roboto", -16, FW_BOLD},
      {ids::kContinuar, L"Roboto Light", -20, FW_LIGHT},
      {ids::kPrimeraOpcion, L"Roboto Light", -16, FW_LIGHT},
      {ids::kPrimeraOpcion + 1, L"Roboto Light", -16, FW_LIGHT},
  };
  for (const Caso& c : casos) {
    const FuenteUsada f = FuenteDe(Hijo(c.id));
    EXPECT_STREQ(f.pedida.lfFaceName, c.cara) << c.id;
    EXPECT_EQ(f.pedida.lfHeight, c.alto) << c.id;
    EXPECT_EQ(f.pedida.lfWeight, c.peso) << c.id;
    EXPECT_EQ(f.encontrada, c.cara) << "GDI found the font itself for " << c.id;
  }
  // The window's own font names a face that is not installed. GDI does not fail in that case but
  // substitutes another, so the request keeps the name while the face found differs.
  const FuenteUsada ventana = FuenteDe(V());
  EXPECT_STREQ(ventana.pedida.lfFaceName, L"VQX Font SM8");
  EXPECT_EQ(ventana.pedida.lfHeight, -13);
  EXPECT_EQ(ventana.pedida.lfCharSet, ANSI_CHARSET);
  EXPECT_FALSE(ventana.encontrada.empty());
  EXPECT_NE(ventana.encontrada, L"VQX Font SM8") << "not installed here: it falls back";
  // Equal handles show that one font object is shared, not merely that two look alike.
  EXPECT_EQ(SendMessageW(Hijo(ids::kProgreso), WM_GETFONT, 0, 0),
            SendMessageW(V(), WM_GETFONT, 0, 0))
      << "the progress line uses the window's font";
}

TEST_F(VentanaReal, OpcionesUnaBajoOtraEnSuOrden) {
  EXPECT_EQ(ventana_->CantidadOpciones(), 0);
  EXPECT_EQ(ventana_->EtiquetaSeleccionada(), std::nullopt);
  DosOpciones();
  ASSERT_EQ(ventana_->CantidadOpciones(), 2);
  // Choices take consecutive IDs in the order they were added, starting at kPrimeraOpcion.
  HWND a = Hijo(ids::kPrimeraOpcion), b = Hijo(ids::kPrimeraOpcion + 1);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(TextoDeVentana(a), L"Almendra 2 - Contabilidad");
  // The accented letter and the dash check that text beyond ASCII reaches the control intact.
  EXPECT_EQ(TextoDeVentana(b), L"Capulín – Inmobiliario");

  const RECT grupo = EnCliente(Hijo(ids::kGrupoOpciones));
  const RECT ra = EnCliente(a), rb = EnCliente(b);
  for (const RECT& r : {ra, rb}) {
    EXPECT_GE(r.left, grupo.left);
    EXPECT_LE(r.right, grupo.right);
    EXPECT_GE(r.top, grupo.top);
    EXPECT_LE(r.bottom, grupo.bottom);
  }
  EXPECT_EQ(ra.left, rb.left);
  // Bottom is exclusive, so equality means that the two choices touch without overlapping.
  EXPECT_GE(rb.top, ra.bottom) << "the second under the first";

  // Selected as the controller and as a user would.
  ventana_->SeleccionarOpcion(1);
  EXPECT_EQ(SendMessageW(a, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_EQ(SendMessageW(b, BM_GETCHECK, 0, 0), BST_CHECKED);
  // The result is the tag given when the choice was added, not its index: index 1 carries tag 4,
  // and index 0 carries tag 2.
  EXPECT_EQ(ventana_->EtiquetaSeleccionada(), 4);
  // BM_CLICK goes through the control's own click handling, so this also checks that a click
  // clears the other choice.
  SendMessageW(a, BM_CLICK, 0, 0);
  EXPECT_EQ(SendMessageW(a, BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(SendMessageW(b, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_EQ(ventana_->EtiquetaSeleccionada(), 2);
  // The selected choice is the group's tab stop.
  EXPECT_NE(GetWindowLongW(a, GWL_STYLE) & WS_TABSTOP, 0);
  // The tab stop has to move with the selection; otherwise Tab would enter the group at a choice
  // that is not selected.
  EXPECT_EQ(GetWindowLongW(b, GWL_STYLE) & WS_TABSTOP, 0);
  EXPECT_EQ(continuar_ + cerrar_, 0) << "choosing runs nothing";
}

TEST_F(VentanaReal, UnaSolaOpcionEnMedioDelGrupo) {
  ventana_->AgregarOpcion("Almendra 2", 2);
  const RECT grupo = EnCliente(Hijo(ids::kGrupoOpciones));
  const RECT r = EnCliente(Hijo(ids::kPrimeraOpcion));
  // A lone choice is centred vertically in the group. The tolerance of 2 absorbs the rounding of
  // both midpoints and of the placement itself.
  EXPECT_NEAR((r.top + r.bottom) / 2, (grupo.top + grupo.bottom) / 2, 2);
  EXPECT_EQ(ventana_->EtiquetaSeleccionada(), std::nullopt);
  EXPECT_NE(GetWindowLongW(Hijo(ids::kPrimeraOpcion), GWL_STYLE) & WS_TABSTOP, 0)
      << "reachable by Tab while nothing is selected";
}

TEST_F(VentanaReal, ColoresComoSeVen) {
  if (!A96()) GTEST_SKIP() << "the prefix is not at 96 dpi";
  DosOpciones();
  ventana_->SeleccionarOpcion(0);
  const auto l = Capturar();
  const COLORREF blanco = RGB(255, 255, 255);
  // The points sample background in different areas: (770, 400) is on the right-hand strip, which
  // starts at x = 754, and (300, 330) is inside the options group.
  for (POINT p : {POINT{5, 5}, POINT{100, 500}, POINT{700, 300}, POINT{770, 400},
                  POINT{300, 330}, POINT{650, 560}})
    EXPECT_EQ(l->Pixel(p.x, p.y), blanco) << p.x << ", " << p.y;

  // Smoothed text blends its colour with the background, and the number of matching pixels varies
  // with rendering, so the checks on text ask for a minimum count.
  EXPECT_GT(Contar(*l, kLblVersion, kGris), 30) << "the label's grey";
  EXPECT_GT(Contar(*l, EnCliente(Hijo(ids::kContinuar)), kTeal, 24), 10) << "the link's teal";
  EXPECT_EQ(Contar(*l, EnCliente(Hijo(ids::kContinuar)), kGris, 24), 0);
  // The group's flat medium-grey frame.
  EXPECT_EQ(l->Pixel(208, 390), kGrisMedio);
  EXPECT_EQ(l->Pixel(608, 390), kGrisMedio);
  EXPECT_EQ(l->Pixel(400, 322), kGrisMedio);
  EXPECT_EQ(l->Pixel(209, 390), blanco);
  // The choices' grey text, and the accent dot on the selected one only.
  const RECT a = EnCliente(Hijo(ids::kPrimeraOpcion));
  const RECT b = EnCliente(Hijo(ids::kPrimeraOpcion + 1));
  EXPECT_GT(Contar(*l, a, kGris, 24), 10);
  EXPECT_GT(Contar(*l, a, kVerde), 4);
  EXPECT_EQ(Contar(*l, b, kVerde), 0);
  // The header picture, centred in its view: the form's teal at (115, 100) of the picture.
  EXPECT_EQ(l->Pixel(228 + 19 + 115, 12 + 17 + 100), kTeal);
  EXPECT_EQ(l->Pixel(228 + 10, 12 + 10), blanco);
  // The close glyph on its white strip.
  EXPECT_GT(Contar(*l, kCerrar, kGris, 24), 5);
  EXPECT_EQ(l->Pixel(756, 1), blanco);
}

TEST_F(VentanaReal, TabYFlechasRecorrenLasOpcionesYContinuar) {
  DosOpciones();
  ventana_->SeleccionarOpcion(1);
  HWND a = Hijo(ids::kPrimeraOpcion), b = Hijo(ids::kPrimeraOpcion + 1);
  HWND c = Hijo(ids::kContinuar);
  ShowWindow(V(), SW_SHOW);
  SetFocus(V());
  // The keys below go to whichever window has the focus, so the test stops here if the window did
  // not get it.
  ASSERT_EQ(GetFocus(), V());

  // GetFocus is read at each call, so a key goes to the control that the previous key moved to.
  // The message is sent straight to the window procedure, with no message loop or IsDialogMessage,
  // so the controls themselves have to do the navigation.
  const auto tecla = [](UINT vk) { SendMessageW(GetFocus(), WM_KEYDOWN, vk, 0); };
  tecla(VK_TAB);
  EXPECT_EQ(GetFocus(), b) << "Tab reaches the group at its selected choice";
  tecla(VK_UP);
  EXPECT_EQ(GetFocus(), a);
  EXPECT_EQ(ventana_->EtiquetaSeleccionada(), 2) << "the arrows select as they move";
  tecla(VK_DOWN);
  EXPECT_EQ(GetFocus(), b);
  EXPECT_EQ(ventana_->EtiquetaSeleccionada(), 4);
  tecla(VK_TAB);
  EXPECT_EQ(GetFocus(), c);
  tecla(VK_RETURN);
  EXPECT_EQ(continuar_, 1);
  // Continuar is the last stop, so Tab wraps to the group and again lands on the selected choice
  // rather than the first.
  tecla(VK_TAB);
  EXPECT_EQ(GetFocus(), b) << "round again";

  // Shift+Tab goes back.
  BYTE estado[256] = {};
  // A sent WM_KEYDOWN does not change the thread's key state, so Shift is set by hand. 0x80 is the
  // bit that marks a key as down.
  GetKeyboardState(estado);
  estado[VK_SHIFT] = 0x80;
  SetKeyboardState(estado);
  tecla(VK_TAB);
  // Shift is released again so that later key handling on this thread does not see it held.
  estado[VK_SHIFT] = 0;
  SetKeyboardState(estado);
  EXPECT_EQ(GetFocus(), c);
  EXPECT_EQ(cerrar_, 0);
}

TEST_F(VentanaReal, EscapeSoloCuandoLaVentanaTieneElFoco) {
  DosOpciones();
  ShowWindow(V(), SW_SHOW);
  SetFocus(Hijo(ids::kPrimeraOpcion));
  SendMessageW(GetFocus(), WM_KEYDOWN, VK_ESCAPE, 0);
  SetFocus(Hijo(ids::kContinuar));
  SendMessageW(GetFocus(), WM_KEYDOWN, VK_ESCAPE, 0);
  // Both Escapes went to controls, one to a choice and one to Continuar, and neither may be passed
  // on to the window's key handler.
  EXPECT_TRUE(teclas_.empty()) << "the controls keep their keys";
  SetFocus(V());
  SendMessageW(GetFocus(), WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_EQ(teclas_, std::vector<unsigned>{VK_ESCAPE});
}

TEST_F(VentanaReal, CerrarPreguntaAlControlador) {
  permitirCierre_ = false;
  ventana_->Cerrar();
  // Anything the close left in the queue is handled before the outcome is checked.
  Bombear();
  EXPECT_EQ(consultas_, 1);
  ASSERT_NE(V(), nullptr) << "kept open when the controller says no";
  permitirCierre_ = true;
  ventana_->Cerrar();
  Bombear();
  EXPECT_EQ(consultas_, 2);
  // Once the close is allowed the window is gone, and its handle reads as null.
  EXPECT_EQ(V(), nullptr);
}

TEST_F(VentanaReal, ProgresoVisibleMientrasLaVentanaEstaDeshabilitada) {
  HWND p = Hijo(ids::kProgreso);
  EXPECT_FALSE(IsWindowVisible(p));
  // IsWindowVisible also requires visible parents, so the window has to be shown before the
  // progress line can count as visible. SW_SHOWNA shows it without activating it.
  ShowWindow(V(), SW_SHOWNA);
  EnableWindow(V(), FALSE);
  ventana_->MostrarProgreso("Instalando Firebird, por favor espere...");
  EXPECT_TRUE(IsWindowVisible(p));
  EXPECT_EQ(TextoDeVentana(p), L"Instalando Firebird, por favor espere...");
  const auto l = Capturar();
  // A standard static control greys its text when disabled. Looking for the normal text colour
  // checks that the line stays readable while the window is locked.
  EXPECT_GT(Contar(*l, EnCliente(p), GetSysColor(COLOR_WINDOWTEXT), 60), 10)
      << "painted while disabled, in the window's text colour";
  EnableWindow(V(), TRUE);
  // Empty text hides the line.
  ventana_->MostrarProgreso("");
  EXPECT_FALSE(IsWindowVisible(p));
}

TEST_F(VentanaReal, CambioDeDpiReescalaDesdeLasMedidasA96) {
  if (!A96()) GTEST_SKIP() << "the prefix is not at 96 dpi";
  DosOpciones();
  const RECT continuar96 = EnCliente(Hijo(ids::kContinuar));
  // Plays the system's part in a DPI change. WM_DPICHANGED carries the new DPI in both words of
  // wParam and a suggested window rectangle in lParam; here that keeps the top left corner and
  // takes the size of a scaled 790 x 601 client area plus its frame.
  const auto cambiar = [&](int dpi) {
    RECT w{};
    GetWindowRect(V(), &w);
    const RECT sugerido = RectanguloDeVentana(
        {0, 0, Escalar(790, dpi), Escalar(601, dpi)},
        static_cast<DWORD>(GetWindowLongPtrW(V(), GWL_STYLE)),
        static_cast<DWORD>(GetWindowLongPtrW(V(), GWL_EXSTYLE)), dpi);
    RECT destino{w.left, w.top, w.left + sugerido.right - sugerido.left,
                 w.top + sugerido.bottom - sugerido.top};
    SendMessageW(V(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&destino));
  };

  cambiar(144);
  EXPECT_EQ(ventana_->Dpi(), 144);
  RECT c{};
  GetClientRect(V(), &c);
  // The scale is 144 / 96 = 1.5: 790 becomes 1185, and 601 becomes 901.5, rounded up to 902.
  EXPECT_EQ(c.right, 1185);
  EXPECT_EQ(c.bottom, 902);
  struct Caso {
    int id;
    RECT r96;
  };
  const Caso casos[] = {
      {ids::kCerrar, kCerrar},
      {ids::kImagen, kImagen},
      {ids::kLblVersion, kLblVersion},
      {ids::kGrupoOpciones, kGrupoOpciones},
      {ids::kPrimeraOpcion + 1, RectanguloOpcion(1, 2)},
  };
  for (const Caso& caso : casos)
    EXPECT_EQ(Rect(EnCliente(Hijo(caso.id))), Rect(Escalar(caso.r96, 144))) << caso.id;
  const RECT continuar = EnCliente(Hijo(ids::kContinuar));
  EXPECT_EQ(continuar.left, Escalar(472, 144));
  EXPECT_EQ(continuar.top, Escalar(537, 144));
  // Continuar is sized from its text in the new font, so its width need not be exactly 1.5 times
  // the old one; it only has to grow.
  EXPECT_GT(continuar.right - continuar.left, continuar96.right - continuar96.left);
  // Font heights follow the same factor: -16 becomes -24 and -20 becomes -30.
  EXPECT_EQ(FuenteDe(Hijo(ids::kLblVersion)).pedida.lfHeight, -24);
  EXPECT_EQ(FuenteDe(Hijo(ids::kContinuar)).pedida.lfHeight, -30);
  EXPECT_EQ(FuenteDe(Hijo(ids::kPrimeraOpcion)).pedida.lfHeight, -24);
  const auto l = Capturar();
  EXPECT_EQ(l->Pixel(Escalar(228 + 19 + 115, 144), Escalar(12 + 17 + 100, 144)), kTeal);
  EXPECT_GT(Contar(*l, Escalar(kLblVersion, 144), kGris), 60);

  // Back at 96 everything is where it started: always rescaled from the 96-dpi layout.
  cambiar(96);
  GetClientRect(V(), &c);
  EXPECT_EQ(c.right, 790);
  EXPECT_EQ(c.bottom, 601);
  EXPECT_EQ(Rect(EnCliente(Hijo(ids::kImagen))), Rect(kImagen));
  // This size was measured before the first change, so the round trip must restore it to the
  // pixel.
  EXPECT_EQ(Rect(EnCliente(Hijo(ids::kContinuar))), Rect(continuar96));
  EXPECT_EQ(FuenteDe(Hijo(ids::kLblVersion)).pedida.lfHeight, -16);
}

TEST_F(VentanaReal, ClicDerechoSobreLaImagenNoMuestraMenu) {
  ShowWindow(V(), SW_SHOW);
  RECT r{};
  GetWindowRect(Hijo(ids::kImagen), &r);
  // WM_CONTEXTMENU takes screen coordinates, so the rectangle from GetWindowRect is used without
  // mapping it to the client area.
  EXPECT_EQ(SendMessageW(V(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(V()),
                         MAKELPARAM(r.left + 50, r.top + 50)),
            0);
  Bombear();
  // Either no window of the menu's class exists or the one found is hidden; both count as no menu.
  EXPECT_EQ(FindWindowW(ids::kClaseMenuSistema, nullptr) == nullptr ||
                !IsWindowVisible(FindWindowW(ids::kClaseMenuSistema, nullptr)),
            true)
      << "no menu window shows";
  // Disabled, the picture takes no clicks: the point belongs to what lies under it.
  const POINT p{r.left + 50, r.top + 50};
  EXPECT_NE(WindowFromPoint(p), Hijo(ids::kImagen));
}

TEST_F(VentanaReal, TerminarAntesDelBucleLoAcabaEnseguida) {
  // The request comes before there is a loop to receive it. It has to be remembered, or Ejecutar
  // would go on waiting for messages.
  ventana_->TerminarAplicacion();
  EXPECT_EQ(ventana_->Ejecutar(), 0);
}

}  // namespace
}  // namespace vqx
