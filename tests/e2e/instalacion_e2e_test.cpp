// The installer exe itself under Wine, driven like a user and checked by what it leaves.
#include "tests/e2e/arnes.hpp"

#include "ui/identificadores.hpp"

namespace vqx::e2e {
namespace {

class Instalacion : public PruebaE2E {};

TEST_F(Instalacion, ElBotonCerrarTerminaElPrograma) {
  Instalador& i = Lanzar({.exe = PrepararInstalador()});
  HWND ventana = i.EsperarVentana();
  ASSERT_NE(ventana, nullptr) << "the main window never showed";
  Capturar(ventana, NombreCaptura("inicio"));
  std::string porque;
  ASSERT_TRUE(Clic(Control(ventana, ids::kCerrar), &porque)) << porque;
  EXPECT_EQ(i.EsperarFin(), std::optional<DWORD>(0));
}

}  // namespace
}  // namespace vqx::e2e
