// The window's embedded pictures: decoded from the resources at their sizes, scaled without
// losing their look, and a clear error naming a picture that is missing.
#include <windows.h>

#include <gtest/gtest.h>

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

TEST(RecursosVentana, GdiPlusDeLaCarpetaDelSistemaYSinElUnErrorClaro) {
  {
    SesionGdiPlus gdiplus;
    ASSERT_TRUE(gdiplus.Activa());
    ASSERT_NE(GdiPlus(), nullptr);
    // Loaded by its full path from the system folder, never found by a search.
    const HMODULE modulo = GetModuleHandleW(L"gdiplus.dll");
    ASSERT_NE(modulo, nullptr);
    wchar_t ruta[MAX_PATH] = {};
    GetModuleFileNameW(modulo, ruta, MAX_PATH);
    wchar_t sistema[MAX_PATH] = {};
    GetSystemDirectoryW(sistema, MAX_PATH);
    EXPECT_EQ(_wcsicmp(ruta, (std::wstring(sistema) + L"\\gdiplus.dll").c_str()), 0)
        << Estrecho(ruta);
  }
  // With no session the pictures are a clear error (the window then goes without them).
  EXPECT_EQ(GdiPlus(), nullptr);
  try {
    Imagen sinGdiPlus(GetModuleHandleW(nullptr), recurso::kCabecera);
    ADD_FAILURE() << "a picture needs GDI+";
  } catch (const ErrorInstalador& e) {
    EXPECT_NE(std::string(e.what()).find("GDI+"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace vqx
