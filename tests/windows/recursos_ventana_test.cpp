// The window's embedded pictures: decoded from the resources at their sizes, scaled without
// losing their look and with no image library, and a clear error naming a picture that is
// missing.
#include <windows.h>

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/error.hpp"
#include "platform/texto_win32.hpp"
#include "ui/gdi.hpp"
#include "ui/recursos_ventana.hpp"
#include "ui/ventana_instalacion.hpp"

namespace vqx {
namespace {

using disenio::kTeal;

TEST(RecursosVentana, ImagenesIncrustadasYUnErrorClaroSiFaltan) {
  const Imagen cabecera(GetModuleHandleW(nullptr), recurso::kCabecera);
  EXPECT_EQ(cabecera.Ancho(), 310);
  EXPECT_EQ(cabecera.Alto(), 242);
  for (const wchar_t* glifo :
       {recurso::kCerrarNormal, recurso::kCerrarEncima, recurso::kCerrarDeshabilitado}) {
    const Imagen g(GetModuleHandleW(nullptr), glifo);
    EXPECT_EQ(g.Ancho(), 20);
    EXPECT_EQ(g.Alto(), 21);
  }
  try {
    Imagen falta(GetModuleHandleW(nullptr), L"NO_ESTA");
    ADD_FAILURE() << "a missing picture is an error";
  } catch (const ErrorInstalador& e) {
    EXPECT_NE(std::string(e.what()).find("NO_ESTA"), std::string::npos) << e.what();
  }
  // Scaled, the picture keeps its look: the form's teal at the same relative place.
  const MapaBits doble = cabecera.Renderizar(620, 484, RGB(255, 255, 255));
  ASSERT_TRUE(doble);
  DcMemoria dc(CreateCompatibleDC(nullptr));
  Seleccion conMapa(dc.get(), doble.get());
  EXPECT_EQ(GetPixel(dc.get(), 230, 200), kTeal);
}

TEST(RecursosVentana, APropioTamanioPixelAPixelYEscaladaSuaveSinBibliotecasDeImagen) {
  const Imagen cabecera(GetModuleHandleW(nullptr), recurso::kCabecera);
  const MapaBits propio = cabecera.Renderizar(cabecera.Ancho(), cabecera.Alto(), RGB(255, 255, 255));
  const MapaBits escalada = cabecera.Renderizar(465, 363, RGB(255, 255, 255));  // 144 dpi
  ASSERT_TRUE(propio);
  ASSERT_TRUE(escalada);
  DcMemoria dc(CreateCompatibleDC(nullptr));
  const auto colores = [&](const MapaBits& m, int ancho, int alto) {
    Seleccion conMapa(dc.get(), m.get());
    std::set<COLORREF> distintos;
    for (int y = 0; y < alto; ++y)
      for (int x = 0; x < ancho; ++x) distintos.insert(GetPixel(dc.get(), x, y));
    return distintos;
  };
  // At its own size, the picture's colours and the teal exactly; scaled, the teal stays and the
  // edges are blended, not stepped: colours between the picture's own appear.
  const std::set<COLORREF> originales = colores(propio, cabecera.Ancho(), cabecera.Alto());
  const std::set<COLORREF> escalados = colores(escalada, 465, 363);
  EXPECT_TRUE(originales.count(kTeal));
  EXPECT_TRUE(escalados.count(kTeal));
  EXPECT_GT(escalados.size(), originales.size() + 50);
  {
    Seleccion conMapa(dc.get(), propio.get());
    EXPECT_EQ(GetPixel(dc.get(), 115, 100), kTeal);
  }
  Seleccion conMapa(dc.get(), escalada.get());
  EXPECT_EQ(GetPixel(dc.get(), 172, 150), kTeal);
  // No image library came in for it: the pictures are the program's own pixels.
  EXPECT_EQ(GetModuleHandleW(L"gdiplus.dll"), nullptr);
  EXPECT_EQ(GetModuleHandleW(L"windowscodecs.dll"), nullptr);
}

}  // namespace
}  // namespace vqx
