// Every text the progress line shows, measured against the room it is given, at 96 and at
// 144 dpi: the start-up's and the run's progress, and a passive run's outcomes (its first line,
// each problem and the log's full path), which take the room below the choices and leave
// "Continuar" clear.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "firebird/textos.hpp"
#include "installer/motor.hpp"
#include "installer/presentacion.hpp"
#include "installer/textos.hpp"
#include "platform/texto_win32.hpp"
#include "tests/windows/ventana_real.hpp"
#include "ui/dpi.hpp"
#include "ui/identificadores.hpp"
#include "ui/ventana_instalacion.hpp"

namespace vqx {
namespace {

using namespace disenio;

// Where support finds the log of a run by a user with a long name.
constexpr char kBitacora[] =
    "C:\\Users\\Administracion Contable Sucursal Norte\\AppData\\Local\\Temp\\"
    "InstalarTributa-20231215-101522.log";

std::string Resultado_(std::vector<std::string> problemas, bool reiniciar = false) {
  Resultado r;
  r.codigo = problemas.empty() ? CodigoSalida::Instalado : CodigoSalida::ConProblemas;
  r.problemas = std::move(problemas);
  r.reiniciarWindows = reiniciar;
  return MensajeDelResultado(r, kBitacora).texto;
}

std::string Error_(std::string error) {
  Resultado r;
  r.error = std::move(error);
  return MensajeDelResultado(r, kBitacora).texto;
}

std::vector<std::string> Textos() {
  const std::string semilla =
      "C:\\Vantra\\Cobalto\\Programa\\Ravozo Qx 2023\\Datos Iniciales\\TRIBUTA2023_INICIAL.FDB";
  const std::string destino = "C:\\Vantra\\Cobalto\\Ravozo QX\\2023\\TRIBUTA2023_INICIAL.FDB";
  return {
      kProgresoPuerta,
      kProgresoFirebird,
      kProgresoEsperaServidor,
      Resultado_({}),
      Resultado_({}, true),
      Resultado_({TextoSetupTermino(1603)}),
      Resultado_({TextoArchivoInicialNoCopiado(semilla, destino), TextoSetupTermino(1603)}, true),
      Resultado_({TextoCopiaFallida("C:\\Descargas\\Tributa2023\\vqxudfs.dll",
                                    "C:\\Program Files\\Firebird\\Firebird_2_5\\UDF\\vqxudfs.dll",
                                    5),
                  TextoCopiaFallida("C:\\Descargas\\Tributa2023\\security2.fdb",
                                    "C:\\Program Files\\Firebird\\Firebird_2_5\\security2.fdb",
                                    5)}),
      Error_("No se pudo crear la carpeta de datos " + destino + ": Acceso denegado."),
  };
}

// What remains of a text without its spaces and line breaks: lines break at them.
std::wstring SinEspacios(std::wstring t) {
  std::erase_if(t, [](wchar_t c) { return c == L' ' || c == L'\n' || c == L'\r'; });
  return t;
}

std::string Rect(const RECT& r) {
  return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ")-(" +
         std::to_string(r.right) + ", " + std::to_string(r.bottom) + ")";
}

class TextosDelProgreso : public VentanaReal {
 protected:
  RECT EnCliente(HWND h) {
    RECT r{};
    GetWindowRect(h, &r);
    MapWindowPoints(nullptr, V(), reinterpret_cast<POINT*>(&r), 2);
    return r;
  }

  // Each text, shown, against its room.
  void MedirCadaTexto() {
    const int dpi = ventana_->Dpi();
    HWND progreso = Hijo(ids::kProgreso);
    const RECT sitio = Escalar(kSitioTexto, dpi);
    const RECT continuar = EnCliente(Hijo(ids::kContinuar));
    for (const std::string& texto : Textos()) {
      SCOPED_TRACE(texto + " at " + std::to_string(dpi) + " dpi");
      ventana_->MostrarProgreso(texto);
      EXPECT_EQ(TextoDeVentana(progreso), AmplioParaMostrar(texto));
      const RECT control = EnCliente(progreso);

      // Measured as the system would lay it out in the control's own font and width.
      HFONT fuente = reinterpret_cast<HFONT>(SendMessageW(progreso, WM_GETFONT, 0, 0));
      DcVentana dc(progreso);
      Seleccion conFuente(dc.get(), fuente);
      const std::wstring w = AmplioParaMostrar(texto);
      RECT medida{0, 0, control.right - control.left, 0};
      DrawTextW(dc.get(), w.c_str(), static_cast<int>(w.size()), &medida,
                DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
      EXPECT_LE(medida.bottom, control.bottom - control.top)
          << "its lines need more height than the control has: " << Rect(control);
      EXPECT_GE(control.left, sitio.left) << Rect(control);
      EXPECT_GE(control.top, Escalar(kGrupoOpciones.bottom, dpi)) << "below the choices";
      EXPECT_LE(control.right, sitio.right) << Rect(control);
      EXPECT_LE(control.bottom, sitio.bottom) << Rect(control);

      // Line by line: whole, inside the room, clear of "Continuar", one under the other.
      const TextoDispuesto& t = ventana_->ProgresoDispuesto();
      EXPECT_TRUE(t.entero);
      TEXTMETRICW tm{};
      GetTextMetricsW(dc.get(), &tm);
      std::wstring juntas;
      LONG abajo = control.top;
      for (const LineaDispuesta& l : t.lineas) {
        SIZE s{};
        GetTextExtentPoint32W(dc.get(), l.texto.c_str(), static_cast<int>(l.texto.size()), &s);
        EXPECT_LE(s.cx, l.caja.right - l.caja.left) << "\"" << Estrecho(l.texto) << "\"";
        EXPECT_GE(l.caja.bottom - l.caja.top, tm.tmHeight);
        RECT dentro{};
        EXPECT_TRUE(IntersectRect(&dentro, &l.caja, &control) && EqualRect(&dentro, &l.caja))
            << Rect(l.caja) << " outside the control " << Rect(control);
        EXPECT_FALSE(IntersectRect(&dentro, &l.caja, &continuar))
            << Rect(l.caja) << " over \"Continuar\" " << Rect(continuar);
        EXPECT_GE(l.caja.top, abajo) << "lines overlap";
        abajo = l.caja.bottom;
        juntas += l.texto;
      }
      EXPECT_EQ(SinEspacios(juntas), SinEspacios(w)) << "nothing left out";
    }
    ventana_->MostrarProgreso("");
    EXPECT_FALSE(IsWindowVisible(progreso));
  }
};

TEST_F(TextosDelProgreso, CadaTextoCabeEnteroA96Y144Dpi) {
  if (!A96()) GTEST_SKIP() << "the prefix is not at 96 dpi";
  DosOpciones();
  ShowWindow(V(), SW_SHOWNA);
  MedirCadaTexto();
  // The same window on a 144-dpi monitor where it fits whole.
  RECT w{};
  GetWindowRect(V(), &w);
  const RECT sugerido{0, 0, Escalar(kCliente.cx, 144) + 20, Escalar(kCliente.cy, 144) + 60};
  SendMessageW(V(), WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&sugerido));
  ASSERT_EQ(ventana_->Dpi(), 144);
  MedirCadaTexto();
}

TEST_F(TextosDelProgreso, UnaLineaCortaQuedaComoSiempre) {
  if (!A96()) GTEST_SKIP() << "the prefix is not at 96 dpi";
  ventana_->MostrarProgreso(kProgresoFirebird);
  EXPECT_EQ(Rect(EnCliente(Hijo(ids::kProgreso))), Rect(kProgreso)) << "the design's line";
  EXPECT_EQ(SendMessageW(Hijo(ids::kProgreso), WM_GETFONT, 0, 0),
            SendMessageW(V(), WM_GETFONT, 0, 0))
      << "in the window's font";
  const TextoDispuesto& t = ventana_->ProgresoDispuesto();
  ASSERT_EQ(t.lineas.size(), 1u);
  EXPECT_NEAR((t.lineas[0].caja.left + t.lineas[0].caja.right) / 2,
              (kProgreso.left + kProgreso.right) / 2, 1)
      << "centred";
}

// The flow itself, with a font of fixed advance: where it breaks and how it shrinks.
TEST(DisponerTexto, PartePorPalabrasPorRutasYAchicaLaFuente) {
  const auto medir = [](std::wstring_view t, int altura) {
    return SIZE{static_cast<LONG>(t.size()) * altura / 2, altura + 3};
  };
  const RECT linea{100, 10, 300, 30}, sitio{0, 0, 400, 100}, obstaculo{250, 30, 400, 100};
  const auto palabras = [](int n, int largo) {
    std::wstring t;
    for (int i = 0; i < n; ++i)
      t += (i ? L" " : L"") + std::wstring(static_cast<std::size_t>(largo), L'x');
    return t;
  };
  const auto textos = [](const TextoDispuesto& t) {
    std::vector<std::wstring> v;
    for (const LineaDispuesta& l : t.lineas) v.push_back(l.texto);
    return v;
  };
  // On one line, centred on the progress line.
  TextoDispuesto t = DisponerTexto(L"corto", linea, sitio, obstaculo, 10, 8, medir);
  ASSERT_EQ(t.lineas.size(), 1u);
  EXPECT_EQ(t.lineas[0].caja.left, 200 - 12);
  EXPECT_EQ(Rect(t.caja), Rect(linea));
  // Paragraphs, a blank line as high as any.
  t = DisponerTexto(L"uno dos\n\nC:\\carpeta\\archivo.log", linea, sitio, obstaculo, 10, 8, medir);
  ASSERT_TRUE(t.entero);
  EXPECT_EQ(textos(t), (std::vector<std::wstring>{L"uno dos", L"C:\\carpeta\\archivo.log"}));
  EXPECT_EQ(t.lineas[1].caja.top, 13 + 13);
  // Two 150-pixel words to a line, one beside the obstacle.
  t = DisponerTexto(palabras(8, 30), linea, sitio, obstaculo, 10, 10, medir);
  EXPECT_TRUE(t.entero);
  ASSERT_EQ(t.lineas.size(), 6u);
  EXPECT_EQ(t.lineas[0].texto, palabras(2, 30));
  EXPECT_EQ(t.lineas[2].texto, palabras(1, 30)) << "beside the obstacle";
  for (const LineaDispuesta& l : t.lineas) {
    RECT r{};
    EXPECT_FALSE(IntersectRect(&r, &l.caja, &obstaculo)) << Rect(l.caja);
  }
  // Too long for the room at the first height: the font goes down until it fits...
  t = DisponerTexto(palabras(8, 30), linea, sitio, obstaculo, 14, 8, medir);
  EXPECT_TRUE(t.entero);
  EXPECT_EQ(t.alturaFuente, 12);
  // ... or says that it does not, at the smallest.
  EXPECT_FALSE(DisponerTexto(palabras(20, 30), linea, sitio, obstaculo, 10, 10, medir).entero);
  // A path breaks after a "\", a word longer than a line where it must.
  t = DisponerTexto(L"C:\\" + std::wstring(70, L'p') + L"\\" + std::wstring(20, L'q'), linea, sitio,
                    obstaculo, 10, 10, medir);
  EXPECT_EQ(textos(t), (std::vector<std::wstring>{L"C:\\" + std::wstring(70, L'p') + L"\\",
                                                  std::wstring(20, L'q')}));
  t = DisponerTexto(std::wstring(100, L'y'), linea, sitio, obstaculo, 10, 10, medir);
  ASSERT_EQ(t.lineas.size(), 2u);
  EXPECT_EQ(t.lineas[0].texto.size(), 80u);
}

}  // namespace
}  // namespace vqx
