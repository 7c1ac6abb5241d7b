// The registry store over the in-memory registry: what opening a key answers.
#include <gtest/gtest.h>

#include "platform/registro.hpp"
#include "tests/unit/registro_memoria.hpp"

namespace vqx {
namespace {

TEST(RegistroStore, AbrirDaElEstadoYLaLecturaDaElPredeterminado) {
  RegistroMemoria memoria;
  memoria.Plantar(RegistroMemoria::Vista::V32, "Software\\Abierta", "X", {kRegSz, "valor"});
  // The value is planted before the key is denied, so reading "pred" below shows that access was
  // refused, not that the value was absent.
  memoria.Plantar(RegistroMemoria::Vista::V32, "Software\\Cerrada", "X", {kRegSz, "oculto"});
  memoria.Denegar("Software\\Cerrada");
  RegistryStore reg(memoria, kLecturaEscritura32);

  struct Caso {
    const char* ruta;
    EstadoRegistro estado;
    const char* leido;
  };
  for (const Caso& c : {Caso{"Software\\Abierta", kRegistroAbierto, "valor"},
                        Caso{"Software\\NoHay", kRegistroNoExiste, "pred"},
                        Caso{"Software\\Cerrada", kRegistroDenegado, "pred"}}) {
    // Opening tells a missing key from a denied one, while reading gives the same default for
    // both; a caller that needs the reason has to open the key first.
    EXPECT_EQ(reg.AbrirClave(c.ruta, false), c.estado) << c.ruta;
    reg.CloseKey();
    EXPECT_EQ(reg.ReadString(c.ruta, "X", "pred"), c.leido) << c.ruta;
  }
  EXPECT_EQ(reg.AbrirClave("Software\\Cerrada", true), kRegistroDenegado)
      << "a refused key is not created";
  // This must run before the creating call on the next line, which would leave the key in place.
  EXPECT_FALSE(reg.OpenKey("Software\\NoHay", false));
  EXPECT_TRUE(reg.OpenKey("Software\\NoHay", true));
}

}  // namespace
}  // namespace vqx
