// High contrast: while the user has it on, everything the window draws itself takes the
// system's colours, and it follows the settings while open; with it off, the design's look.
// Wine cannot turn high contrast on: the choice of colours is checked as a function, and the
// window is told high contrast is on (as the system's answer would) under a high-contrast black
// scheme of system colours, which leaves a screenshot for a person to look at.
#include <windows.h>

#include <gtest/gtest.h>

#include <array>
#include <utility>

#include "tests/windows/captura.hpp"
#include "tests/windows/pixeles.hpp"
#include "tests/windows/ventana_real.hpp"
#include "ui/identificadores.hpp"
#include "ui/paleta.hpp"
#include "ui/ventana_instalacion.hpp"

namespace vqx {
namespace {

using namespace disenio;
using pixeles::Contar;

// A system of colours of its own: each element a colour no design colour is.
COLORREF ColorFalso(int elemento) {
  return RGB(10 + elemento, 100 + elemento, 200 - elemento);
}

TEST(Paleta, SinAltoContrasteEsElDisenio) {
  const Paleta p = ElegirPaleta(false, ColorFalso);
  EXPECT_FALSE(p.altoContraste);
  const std::pair<COLORREF, COLORREF> casos[] = {
      {p.fondo, kBlanco},          {p.etiqueta, kGris},          {p.marcoGrupo, kGrisMedio},
      {p.textoOpcion, kGris},      {p.anilloOpcion, kGrisMedio}, {p.marcaOpcion, kVerde},
      {p.enlace, kTeal},           {p.fondoBoton, kBlanco},      {p.fondoEncima, kBlanco},
      {p.glifo, kGris},            {p.glifoEncima, kTeal},       {p.foco, RGB(0, 0, 0)},
      // The two that the design takes from the system already.
      {p.texto, ColorFalso(COLOR_WINDOWTEXT)}, {p.deshabilitado, ColorFalso(COLOR_GRAYTEXT)},
  };
  for (std::size_t i = 0; i < std::size(casos); ++i)
    EXPECT_EQ(casos[i].first, casos[i].second) << "case " << i;
}

TEST(Paleta, EnAltoContrasteTodoEsDelSistema) {
  const Paleta p = ElegirPaleta(true, ColorFalso);
  EXPECT_TRUE(p.altoContraste);
  const std::pair<COLORREF, int> casos[] = {
      {p.fondo, COLOR_WINDOW},          {p.etiqueta, COLOR_WINDOWTEXT},
      {p.texto, COLOR_WINDOWTEXT},      {p.marcoGrupo, COLOR_WINDOWTEXT},
      {p.textoOpcion, COLOR_WINDOWTEXT}, {p.anilloOpcion, COLOR_WINDOWTEXT},
      {p.marcaOpcion, COLOR_WINDOWTEXT}, {p.deshabilitado, COLOR_GRAYTEXT},
      {p.enlace, COLOR_BTNTEXT},        {p.fondoBoton, COLOR_BTNFACE},
      {p.fondoEncima, COLOR_HIGHLIGHT}, {p.glifo, COLOR_BTNTEXT},
      {p.glifoEncima, COLOR_HIGHLIGHTTEXT}, {p.foco, COLOR_WINDOWTEXT},
  };
  for (std::size_t i = 0; i < std::size(casos); ++i)
    EXPECT_EQ(casos[i].first, ColorFalso(casos[i].second)) << "case " << i;
}

// The system's colours of a high-contrast black scheme while the test runs; the earlier ones
// come back afterwards.
class EsquemaDelSistema {
 public:
  static constexpr std::array<int, 7> kElementos{COLOR_WINDOW,    COLOR_WINDOWTEXT, COLOR_GRAYTEXT,
                                                 COLOR_BTNFACE,   COLOR_BTNTEXT,    COLOR_HIGHLIGHT,
                                                 COLOR_HIGHLIGHTTEXT};
  EsquemaDelSistema() {
    for (std::size_t i = 0; i < kElementos.size(); ++i) antes_[i] = GetSysColor(kElementos[i]);
  }
  ~EsquemaDelSistema() { SetSysColors(kElementos.size(), kElementos.data(), antes_.data()); }
  EsquemaDelSistema(const EsquemaDelSistema&) = delete;
  EsquemaDelSistema& operator=(const EsquemaDelSistema&) = delete;
  void Fijar(const std::array<COLORREF, 7>& colores) {
    SetSysColors(kElementos.size(), kElementos.data(), colores.data());
  }

 private:
  std::array<COLORREF, 7> antes_{};
};

constexpr COLORREF kNegro = RGB(0, 0, 0), kAmarillo = RGB(255, 255, 0);
constexpr COLORREF kVerdeClaro = RGB(63, 242, 63), kCeleste = RGB(26, 235, 255);
// Window, window text, grey text, button face, button text, highlight, highlight text.
constexpr std::array<COLORREF, 7> kNegroAltoContraste{kNegro, kBlanco, kVerdeClaro, kNegro,
                                                      kAmarillo, kCeleste, kNegro};

// What the window under test hears of high contrast.
bool g_activo = true;

class VentanaEnAltoContraste : public VentanaReal {
 protected:
  VentanaEnAltoContraste() {
    esquema_.Fijar(kNegroAltoContraste);
    g_activo = true;
    altoContraste_ = [] { return g_activo; };
  }
  void Cambiar(bool activo, UINT mensaje) {
    g_activo = activo;
    SendMessageW(V(), mensaje, mensaje == WM_SETTINGCHANGE ? SPI_SETHIGHCONTRAST : 0, 0);
  }
  RECT EnCliente(int id) {
    RECT r{};
    GetWindowRect(Hijo(id), &r);
    MapWindowPoints(nullptr, V(), reinterpret_cast<POINT*>(&r), 2);
    return r;
  }
  // Pixels of the design's own colours anywhere but in the header picture (its white is the
  // scheme's window text here).
  int ColoresDelDisenio(const Lienzo& l) {
    int n = 0;
    for (int y = 0; y < l.alto(); ++y)
      for (int x = 0; x < l.ancho(); ++x) {
        const POINT p{x, y};
        if (PtInRect(&kImagen, p)) continue;
        const COLORREF c = l.Pixel(x, y);
        for (COLORREF d : {kGris, kGrisMedio, kVerde, kTeal}) n += c == d;
      }
    return n;
  }

  EsquemaDelSistema esquema_;
};

TEST_F(VentanaEnAltoContraste, TodoLoQueDibujaTomaLosColoresDelSistemaYLosSigue) {
  if (!A96()) GTEST_SKIP() << "the prefix is not at 96 dpi";
  DosOpciones();
  ventana_->SeleccionarOpcion(0);
  EXPECT_TRUE(ventana_->ColoresActuales().altoContraste) << "asked at the start";
  auto l = Capturar();
  ASSERT_TRUE(captura::Guardar(*l, "ventana-alto-contraste")) << "screenshot";
  EXPECT_EQ(ColoresDelDisenio(*l), 0) << "no colour of the design is left";
  for (POINT p : {POINT{5, 5}, POINT{100, 500}, POINT{770, 400}, POINT{300, 330}})
    EXPECT_EQ(l->Pixel(p.x, p.y), kNegro) << p.x << ", " << p.y;
  EXPECT_GT(Contar(*l, kLblVersion, kBlanco), 30) << "the label in window text";
  EXPECT_EQ(l->Pixel(208, 390), kBlanco) << "the group's frame in window text";
  const RECT a = EnCliente(ids::kPrimeraOpcion), b = EnCliente(ids::kPrimeraOpcion + 1);
  EXPECT_GT(Contar(*l, a, kBlanco, 24), 30) << "the caption and the ring";
  EXPECT_GT(Contar(*l, b, kBlanco, 24), 20);
  EXPECT_GT(Contar(*l, {a.left, a.top, a.left + 20, a.bottom}, kBlanco) -
                Contar(*l, {b.left, b.top, b.left + 20, b.bottom}, kBlanco),
            4)
      << "the selected choice's dot";
  EXPECT_GT(Contar(*l, EnCliente(ids::kContinuar), kAmarillo, 24), 10) << "button text";
  EXPECT_GT(Contar(*l, kCerrar, kAmarillo, 24), 5) << "the close cross in button text";

  // A disabled choice in grey text; the close button under the pointer in the highlight.
  EnableWindow(Hijo(ids::kPrimeraOpcion + 1), FALSE);
  RECT cerrar{};
  GetWindowRect(Hijo(ids::kCerrar), &cerrar);
  SetCursorPos((cerrar.left + cerrar.right) / 2, (cerrar.top + cerrar.bottom) / 2);
  SendMessageW(Hijo(ids::kCerrar), WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
  l = Capturar();
  EXPECT_GT(Contar(*l, b, kVerdeClaro, 24), 20) << "grey text";
  EXPECT_GT(Contar(*l, kCerrar, kCeleste), 200) << "highlight behind the cross";
  SendMessageW(Hijo(ids::kCerrar), WM_MOUSELEAVE, 0, 0);
  SetCursorPos(0, 0);
  EnableWindow(Hijo(ids::kPrimeraOpcion + 1), TRUE);

  // Turned off while open: the design's look again, exactly.
  Cambiar(false, WM_SETTINGCHANGE);
  l = Capturar();
  EXPECT_FALSE(ventana_->ColoresActuales().altoContraste);
  EXPECT_EQ(l->Pixel(5, 5), kBlanco);
  EXPECT_GT(Contar(*l, kLblVersion, kGris), 30);
  EXPECT_EQ(l->Pixel(208, 390), kGrisMedio);
  EXPECT_GT(Contar(*l, EnCliente(ids::kContinuar), kTeal, 24), 10);
  EXPECT_GT(Contar(*l, a, kVerde), 4);

  // On again, then the user picks other colours: the window follows them.
  Cambiar(true, WM_SETTINGCHANGE);
  EXPECT_EQ(Capturar()->Pixel(5, 5), kNegro);
  esquema_.Fijar({kBlanco, kNegro, RGB(96, 0, 0), kBlanco, RGB(0, 0, 160), kCeleste, kNegro});
  Cambiar(true, WM_SYSCOLORCHANGE);
  l = Capturar();
  EXPECT_EQ(l->Pixel(5, 5), kBlanco);
  EXPECT_EQ(l->Pixel(208, 390), kNegro);
  EXPECT_GT(Contar(*l, EnCliente(ids::kContinuar), RGB(0, 0, 160), 24), 10);
}

}  // namespace
}  // namespace vqx
