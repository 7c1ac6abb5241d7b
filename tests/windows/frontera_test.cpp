// Nothing crosses a window procedure of ours: a failure inside one leaves the window alive.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "platform/error.hpp"
#include "ui/UntControlesEditor.hpp"
#include "ui/recursos_ventana.hpp"
#include "ui/ventana_instalacion.hpp"

namespace vqx {
namespace {

bool Responde(HWND hwnd) {
  DWORD_PTR r = 0;
  return SendMessageTimeoutW(hwnd, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 2000, &r) != 0;
}

void CambiarDpi(HWND v, int dpi) {
  RECT w{};
  GetWindowRect(v, &w);
  SendMessageW(v, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&w));
}

TEST(Frontera, UnCambioDeDpiSinImagenesPosiblesDejaLaVentanaVivaYCerrable) {
  // At 0 dpi every picture would be 0 pixels wide, and no bitmap can be made at that size.
  {
    const Imagen cabecera(GetModuleHandleW(nullptr), recurso::kCabecera);
    ASSERT_THROW(cabecera.Renderizar(0, 0, RGB(255, 255, 255)), ErrorInstalador);
  }
  VentanaInstalacion ventana(GetModuleHandleW(nullptr));
  int consultas = 0;
  ManejadoresVentana m;
  m.FormCloseQuery = [&] {
    ++consultas;
    return true;
  };
  ventana.Conectar(std::move(m));
  const HWND v = ventana.Hwnd();
  ShowWindow(v, SW_SHOWNA);

  CambiarDpi(v, 0);
  EXPECT_TRUE(IsWindow(v));
  EXPECT_TRUE(Responde(v));
  UpdateWindow(v);  // paints with plain areas where the pictures would be

  // A later change lays the window out again, from its 96-dpi measures.
  CambiarDpi(v, 96);
  EXPECT_EQ(ventana.Dpi(), 96);
  RECT c{};
  GetClientRect(v, &c);
  EXPECT_EQ(c.right, 790);
  EXPECT_EQ(c.bottom, 601);

  SendMessageW(v, WM_CLOSE, 0, 0);
  EXPECT_EQ(consultas, 1);
  EXPECT_FALSE(IsWindow(v)) << "the window closed as it always does";
}

TEST(Frontera, UnManejadorQueFallaDentroDeUnPanelNoCruzaElProcedimiento) {
  const HWND padre = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 200, 100, nullptr,
                                     nullptr, GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(padre, nullptr);
  {
    TPanelVantra panel(padre, 1, RECT{0, 0, 200, 100}, GetModuleHandleW(nullptr));
    int teclas = 0;
    panel.OnKeyDown = [&](unsigned) {
      ++teclas;
      throw std::runtime_error("falla de prueba");
    };
    SendMessageW(panel.Hwnd(), WM_KEYDOWN, 'A', 0);
    SendMessageW(panel.Hwnd(), WM_KEYDOWN, 'B', 0);
    EXPECT_EQ(teclas, 2) << "the handler ran, failed, and the panel kept receiving";
    EXPECT_TRUE(IsWindow(panel.Hwnd()));
    EXPECT_TRUE(Responde(panel.Hwnd()));
  }
  DestroyWindow(padre);
}

}  // namespace
}  // namespace vqx
