// The guide panel painted for real into a bitmap: the grid's lines and numbers, the plain
// look with the grid off, and repainting only when a property really changes.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>

#include "tests/windows/pixeles.hpp"
#include "ui/UntControlesEditor.hpp"
#include "ui/dpi.hpp"
#include "ui/gdi.hpp"
#include "ui/identificadores.hpp"

namespace vqx {
namespace {

using pixeles::Contar;
using pixeles::Todo;

constexpr COLORREF kFondo = RGB(255, 255, 255);
constexpr COLORREF kLinea = RGB(200, 0, 0);
// The sizes are chosen for the edges of a 30-pixel grid. The last vertical line falls at 26 * 30 =
// 780 and leaves 10 pixels, so number 26 is cut. The last horizontal line falls at 20 * 30 = 600,
// the bottom row, so its number has no room.
constexpr int kAncho = 790;
constexpr int kAlto = 601;

// Each test gets a visible parent with one panel that fills it from (0, 0), so a pixel of the
// painted bitmap has the same coordinates as a mark from CalcularGuia(kAncho, kAlto).
class PanelGuia : public ::testing::Test {
 protected:
  void SetUp() override {
    padre_ = CreateWindowExW(0, ids::kClaseTextoSistema, L"", WS_POPUP, 0, 0, kAncho, kAlto,
                             nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(padre_, nullptr);
    panel_ = std::make_unique<TPanelVantra>(padre_, 1, RECT{0, 0, kAncho, kAlto},
                                            GetModuleHandleW(nullptr));
    panel_->Color(kFondo);
    panel_->GuiaColor(kLinea);
    // Only a visible window collects invalid regions.
    ShowWindow(padre_, SW_SHOWNA);
  }
  void TearDown() override {
    // The panel goes first: destroying the parent also destroys its child windows, which would
    // leave the panel's object holding a dead handle.
    panel_.reset();
    // TearDown also runs after a failed assertion in SetUp, when there may be no parent.
    if (padre_) DestroyWindow(padre_);
  }

  // The panel as it paints itself.
  std::unique_ptr<Lienzo> Pintado() const {
    auto lienzo = pixeles::PintarControl(panel_->Hwnd());
    // The pixel loops of the tests run to kAncho and kAlto, so the bitmap must have exactly that
    // size.
    EXPECT_EQ(lienzo->ancho(), kAncho);
    EXPECT_EQ(lienzo->alto(), kAlto);
    return lienzo;
  }

  // A number drawn alone with the panel's guide font on the panel's colour, and its size.
  std::unique_ptr<Lienzo> NumeroSolo(const std::wstring& numero, SIZE& tamanio) const {
    // The number has to fit in 64 x 64, since MuestraNumero compares the whole measured text
    // against this bitmap.
    auto lienzo = std::make_unique<Lienzo>(64, 64);
    Pincel fondo(CreateSolidBrush(kFondo));
    RECT r{0, 0, 64, 64};
    FillRect(lienzo->dc(), &r, fondo.get());
    Fuente f = CrearFuente(panel_->GuiaFont(), DpiDeVentana(panel_->Hwnd()));
    // Declared after the font, so it is destroyed before it: a font must not be deleted while a
    // device context has it selected.
    Seleccion conFuente(lienzo->dc(), f.get());
    // Both colours must match the panel's, because smoothed glyph edges blend text and background
    // and the comparison is pixel by pixel.
    SetBkColor(lienzo->dc(), kFondo);
    SetTextColor(lienzo->dc(), panel_->GuiaFont().color);
    TextOutW(lienzo->dc(), 0, 0, numero.c_str(), static_cast<int>(numero.size()));
    // Measured while the font is still selected, as the extent depends on it.
    GetTextExtentPoint32W(lienzo->dc(), numero.c_str(), static_cast<int>(numero.size()),
                          &tamanio);
    return lienzo;
  }

  // Whether the panel shows exactly that number with its top-left corner at (x, y), as far
  // as the number lies inside the panel.
  ::testing::AssertionResult MuestraNumero(const Lienzo& pintado, int numero, int x,
                                           int y) const {
    SIZE t{};
    const auto solo = NumeroSolo(std::to_wstring(numero), t);
    // Only the part inside the panel is compared: number 26 starts at x = 781, so at most 790 -
    // 781 = 9 columns count.
    const int ancho = std::min<int>(t.cx, kAncho - x), alto = std::min<int>(t.cy, kAlto - y);
    // With nothing inside, the loops below would compare no pixel and report success; number 20 at
    // y = 601 gives a height of 0 and fails here instead.
    if (ancho <= 0 || alto <= 0)
      return ::testing::AssertionFailure() << "number " << numero << " lies outside the panel";
    // Background pixels count too. For the numbers at x = 0 this means the text must cover the
    // dotted vertical line that runs through its first column.
    for (int j = 0; j < alto; ++j)
      for (int i = 0; i < ancho; ++i)
        if (pintado.Pixel(x + i, y + j) != solo->Pixel(i, j))
          return ::testing::AssertionFailure()
                 << "number " << numero << " at (" << x << ", " << y << ") differs at +(" << i
                 << ", " << j << ")";
    return ::testing::AssertionSuccess();
  }

  bool Invalidado() const {
    RECT r{};
    // FALSE asks without erasing. The call does not validate either, so a region stays pending
    // until ValidateRect or a paint, and callers must clear it before the change they test.
    return GetUpdateRect(panel_->Hwnd(), &r, FALSE) != FALSE;
  }

  HWND padre_ = nullptr;
  std::unique_ptr<TPanelVantra> panel_;
};

TEST(Guia, CalculoDeLineasYNumeros) {
  const std::vector<MarcaGuia> m = CalcularGuia(790, 601);
  ASSERT_EQ(m.size(), 27u + 21u);
  for (int k = 0; k < 27; ++k) {
    const MarcaGuia& v = m[static_cast<std::size_t>(k)];
    EXPECT_EQ(v.desde.x, 30 * k);
    EXPECT_EQ(v.desde.y, 0);
    EXPECT_EQ(v.hasta.x, 30 * k);
    EXPECT_EQ(v.hasta.y, 601);
    EXPECT_EQ(v.texto.x, 30 * k + 1);
    EXPECT_EQ(v.texto.y, 1);
    EXPECT_EQ(v.numero, std::to_wstring(k));
  }
  for (int k = 0; k < 21; ++k) {
    // The horizontal marks follow the 27 vertical ones, so the index starts there.
    const MarcaGuia& h = m[static_cast<std::size_t>(27 + k)];
    EXPECT_EQ(h.desde.y, 30 * k);
    EXPECT_EQ(h.hasta.x, 790);
    EXPECT_EQ(h.texto.x, 0);
    EXPECT_EQ(h.texto.y, 30 * k + 1);
    EXPECT_EQ(h.numero, std::to_wstring(k));
  }
}

TEST(Guia, BordesDelCalculo) {
  struct Caso {
    int ancho, alto;
    std::size_t verticales, horizontales;
  };
  for (const Caso c : {Caso{0, 0, 0, 0}, Caso{1, 1, 1, 1}, Caso{30, 30, 1, 1},
                       Caso{31, 60, 2, 2}, Caso{60, 61, 2, 3}}) {
    const std::vector<MarcaGuia> m = CalcularGuia(c.ancho, c.alto);
    std::size_t verticales = 0;
    // Equal x alone is not enough: a mark of no length would also pass, so the ends must differ in
    // y.
    for (const MarcaGuia& x : m) verticales += x.desde.x == x.hasta.x && x.desde.y != x.hasta.y;
    EXPECT_EQ(verticales, c.verticales) << c.ancho << " x " << c.alto;
    EXPECT_EQ(m.size() - verticales, c.horizontales) << c.ancho << " x " << c.alto;
  }
}

TEST_F(PanelGuia, ConGuiaDibuja27VerticalesY21HorizontalesNumeradas) {
  panel_->Guia(true);
  const auto pintado = Pintado();

  // A line is a column (row) mostly in the guide colour: dotted, so about half of it.
  std::set<int> columnas, filas;
  // The threshold is 601 / 4 = 150 pixels. A dotted line has about 300, while a column merely
  // crossed by the horizontal lines gets at most 21 from them. For rows the limit is 197 against
  // at most 27.
  for (int x = 0; x < kAncho; ++x)
    if (Contar(*pintado, RECT{x, 0, x + 1, kAlto}, kLinea) > kAlto / 4) columnas.insert(x);
  for (int y = 0; y < kAlto; ++y)
    if (Contar(*pintado, RECT{0, y, kAncho, y + 1}, kLinea) > kAncho / 4) filas.insert(y);
  std::set<int> esperadas;
  for (int x = 0; x < kAncho; x += 30) esperadas.insert(x);
  EXPECT_EQ(columnas, esperadas);
  esperadas.clear();
  for (int y = 0; y < kAlto; y += 30) esperadas.insert(y);
  EXPECT_EQ(filas, esperadas);

  // Numbers beside the lines. The vertical 0 lies under the horizontal 0 in the corner; 26
  // is cut by the right edge; the number of the last line (20, at y = 601) falls just below
  // the panel.
  for (int k = 1; k <= 26; ++k) EXPECT_TRUE(MuestraNumero(*pintado, k, 30 * k + 1, 1));
  for (int k = 0; k <= 19; ++k) EXPECT_TRUE(MuestraNumero(*pintado, k, 0, 30 * k + 1));
  EXPECT_FALSE(MuestraNumero(*pintado, 20, 0, 20 * 30 + 1));
}

TEST_F(PanelGuia, SinGuiaEsUnPanelLiso) {
  // Starting from true checks that turning the guide off leaves none of it in the next painting.
  for (bool antes : {false, true}) {
    panel_->Guia(antes);
    panel_->Guia(false);
    const auto pintado = Pintado();
    const int distintos = kAncho * kAlto - Contar(*pintado, Todo(*pintado), kFondo);
    EXPECT_EQ(distintos, 0) << "guide shown before: " << antes;
  }
}

TEST_F(PanelGuia, RepintaSoloAnteUnCambio) {
  TFuente otra = panel_->GuiaFont();
  otra.altura += 5;
  struct Caso {
    const char* nombre;
    std::function<void()> mismo;
    std::function<void()> distinto;
  };
  // The "same" setters repeat the colours given in SetUp or read the current value back. Each case
  // changes only its own property, so the later cases still start from the values they expect.
  const Caso casos[] = {
      {"Guia", [&] { panel_->Guia(panel_->Guia()); }, [&] { panel_->Guia(!panel_->Guia()); }},
      {"GuiaColor", [&] { panel_->GuiaColor(kLinea); }, [&] { panel_->GuiaColor(RGB(0, 0, 1)); }},
      {"GuiaFont", [&] { panel_->GuiaFont(panel_->GuiaFont()); }, [&] { panel_->GuiaFont(otra); }},
      {"Color", [&] { panel_->Color(kFondo); }, [&] { panel_->Color(RGB(1, 2, 3)); }},
  };
  for (const Caso& c : casos) {
    // Drops the region left by SetUp or by the previous case's change, which would otherwise make
    // the first check fail.
    ValidateRect(panel_->Hwnd(), nullptr);
    c.mismo();
    EXPECT_FALSE(Invalidado()) << c.nombre << ": the same value must not repaint";
    c.distinto();
    EXPECT_TRUE(Invalidado()) << c.nombre << ": a new value repaints";
  }
  EXPECT_EQ(panel_->GuiaFont(), otra) << "the panel keeps its own copy of the font";
}

TEST_F(PanelGuia, CambiarElTamanioDeLaFuenteRepintaConNumerosNuevos) {
  panel_->Guia(true);
  const auto antes = Pintado();
  // Compared before the font changes, because MuestraNumero draws its reference with the font the
  // panel has at that moment.
  ASSERT_TRUE(MuestraNumero(*antes, 13, 30 * 13 + 1, 1));

  ValidateRect(panel_->Hwnd(), nullptr);
  TFuente grande = panel_->GuiaFont();
  grande.altura = 22;
  panel_->GuiaFont(grande);
  EXPECT_TRUE(Invalidado());
  const auto despues = Pintado();
  EXPECT_TRUE(MuestraNumero(*despues, 13, 30 * 13 + 1, 1));
  EXPECT_TRUE(MuestraNumero(*despues, 19, 0, 30 * 19 + 1));
  SIZE chico{}, nuevo{};
  // NumeroSolo reads the panel's font, so the large size is measured before the default font is
  // put back for the small one.
  NumeroSolo(L"13", nuevo);
  panel_->GuiaFont(TFuente{});
  NumeroSolo(L"13", chico);
  EXPECT_GT(nuevo.cy, chico.cy);
}

TEST_F(PanelGuia, PideLasFlechasEIgnoraElFoco) {
  const LRESULT codigo = SendMessageW(panel_->Hwnd(), WM_GETDLGCODE, 0, 0);
  EXPECT_NE(codigo & DLGC_WANTARROWS, 0);

  ValidateRect(panel_->Hwnd(), nullptr);
  // Sending the message runs the handler without moving the real focus.
  EXPECT_EQ(SendMessageW(panel_->Hwnd(), WM_SETFOCUS, 0, 0), 0);
  EXPECT_FALSE(Invalidado()) << "receiving the focus changes nothing";

  std::vector<unsigned> abajo, arriba;
  std::wstring pulsadas;
  panel_->OnKeyDown = [&](unsigned t) { abajo.push_back(t); };
  panel_->OnKeyUp = [&](unsigned t) { arriba.push_back(t); };
  panel_->OnKeyPress = [&](wchar_t c) { pulsadas += c; };
  // Sent within one thread, each message is handled before the call returns, so the lists need no
  // message loop. No loop translates keys either, so the character is sent as its own WM_CHAR.
  SendMessageW(panel_->Hwnd(), WM_KEYDOWN, VK_LEFT, 0);
  SendMessageW(panel_->Hwnd(), WM_KEYUP, VK_LEFT, 0);
  SendMessageW(panel_->Hwnd(), WM_CHAR, L'ñ', 0);
  EXPECT_EQ(abajo, std::vector<unsigned>{VK_LEFT});
  EXPECT_EQ(arriba, std::vector<unsigned>{VK_LEFT});
  EXPECT_EQ(pulsadas, L"ñ");
}

TEST_F(PanelGuia, PorDefectoSinGuiaYConLaFuenteDelToolkit) {
  // A second panel, because SetUp has already changed the colours of the fixture's one. It is
  // local and so is destroyed before TearDown destroys the parent.
  TPanelVantra nuevo(padre_, 2, RECT{0, 0, 10, 10}, GetModuleHandleW(nullptr));
  EXPECT_FALSE(nuevo.Guia());
  EXPECT_EQ(nuevo.GuiaFont(), TFuente{});
  EXPECT_EQ(nuevo.GuiaFont().nombre, L"Tahoma");
  wchar_t clase[32] = {};
  GetClassNameW(nuevo.Hwnd(), clase, 32);
  EXPECT_STREQ(clase, ids::kClasePanel);
  EXPECT_EQ(GetDlgCtrlID(nuevo.Hwnd()), 2);
}

}  // namespace
}  // namespace vqx
