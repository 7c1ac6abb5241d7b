// The window's embedded pictures: decoded from the resources at their sizes, scaled without
// losing their look, and a clear error naming a picture that is missing.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/error.hpp"
#include "ui/gdi.hpp"
#include "ui/recursos_ventana.hpp"
#include "ui/ventana_instalacion.hpp"

namespace vqx {
namespace {

using disenio::kTeal;

TEST(RecursosVentana, ImagenesIncrustadasYUnErrorClaroSiFaltan) {
  SesionGdiPlus gdiplus;
  ASSERT_TRUE(gdiplus.Activa());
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

}  // namespace
}  // namespace vqx
