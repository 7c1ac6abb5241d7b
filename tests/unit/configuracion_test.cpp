#include <gtest/gtest.h>

#include "entorno_prueba.hpp"
#include "platform/error.hpp"

namespace vqx::prueba {
namespace {

using V = RegistroMemoria::Vista;

TEST(Configuracion, PrimeraCargaCreaLaClaveNoLaSubclave) {
  EntornoPrueba e;
  EXPECT_TRUE(e.frm.LeerConfiguracion());
  EXPECT_EQ(e.frm.FServidor, "localhost");
  EXPECT_EQ(e.frm.FPrograma, "");
  EXPECT_TRUE(e.registro.ExisteClave(V::V32, "Software\\Vantra"));
  EXPECT_FALSE(e.registro.ExisteClave(V::V64, "Software\\Vantra")) << "32-bit view only";
  EXPECT_FALSE(e.registro.ExisteClave(V::V32, kModulo));
}

TEST(Configuracion, CargaLeeServidorYPrograma) {
  EntornoPrueba e;
  e.PlantarTexto(kModulo, "Servidor", "SRV-ñ");
  e.PlantarTexto(kModulo, "Programa", "C:\\Tributa");
  e.PlantarTexto(kModulo, "Servidor", "SOLO-64", V::V64);
  EXPECT_TRUE(e.frm.LeerConfiguracion());
  EXPECT_EQ(e.frm.FServidor, "SRV-ñ");
  EXPECT_EQ(e.frm.FPrograma, "C:\\Tributa");
}

TEST(Configuracion, ClaveInaccesibleDejaLosCampos) {
  EntornoPrueba e;
  e.registro.Denegar("Software\\Vantra");
  e.frm.FServidor = "antes";
  EXPECT_FALSE(e.frm.LeerConfiguracion());
  EXPECT_EQ(e.frm.FServidor, "antes");
  // The save writes nothing and says so: a run that stored nothing must not report success.
  try {
    e.frm.GuardarConfiguracion();
    ADD_FAILURE() << "the save did not fail";
  } catch (const ErrorInstalador& error) {
    EXPECT_EQ(std::string(error.what()),
              "No se pudo abrir ni crear la clave HKEY_LOCAL_MACHINE\\Software\\Vantra para "
              "guardar la configuración.");
  }
  EXPECT_FALSE(e.registro.ExisteClave(V::V32, kModulo));
}

TEST(Configuracion, ValorQueNoEsTextoEsUnError) {
  EntornoPrueba e;
  e.registro.Plantar(V::V32, kModulo, "Programa", ValorRegistro{kRegDword, "\x05\0\0\0"});
  EXPECT_THROW((void)e.frm.LeerConfiguracion(), ErrorInstalador);
}

TEST(Configuracion, GuardaLosSieteValoresComoTexto) {
  EntornoPrueba e;
  ASSERT_TRUE(e.frm.LeerConfiguracion());
  e.frm.FArchivos = "D:\\Conta\\Ravozo QX\\2023";
  e.frm.FBaseDatos = "E:\\Conta\\Ravozo QX\\2023";
  e.frm.FTipo = "S";
  e.frm.FClaveSysDba = "  con blancos ";
  e.ventana.AgregarOpcion("Capulin/Aulas", 4);
  e.ventana.SeleccionarOpcion(0);
  e.frm.GuardarConfiguracion();

  EXPECT_EQ(e.registro.CantidadValores(V::V32, kModulo), 7u);
  EXPECT_EQ(e.Modulo("Archivos"), "D:\\Conta\\Ravozo QX\\2023");
  EXPECT_EQ(e.Modulo("Base de datos"), "E:\\Conta\\Ravozo QX\\2023");
  EXPECT_EQ(e.Modulo("Tipo"), "S");
  EXPECT_EQ(e.Modulo("Servidor"), "localhost");
  EXPECT_EQ(e.Modulo("Version Qx"), "4");
  EXPECT_EQ(e.Modulo("Programa"), "");
  EXPECT_EQ(e.frm.FVersion, 4);
  const std::string guardada = e.Modulo("Clave SysDba").value();
  EXPECT_EQ(guardada.find("blancos"), std::string::npos) << "never in the clear";
  EXPECT_TRUE(e.cifrado.DesEncriptarCadena(guardada) == "  con blancos ")
      << "\"Clave SysDba\" does not decrypt to the password, blanks kept";
  EXPECT_EQ(e.registro.Valor(V::V32, kModulo, "Version Qx")->tipo, kRegSz);
}

TEST(Configuracion, SegundaEjecucionReescribeVersionYPartedeLoGuardado) {
  EntornoPrueba primera;
  ASSERT_TRUE(primera.frm.LeerConfiguracion());
  primera.frm.FServidor = "SRV01";
  primera.frm.FPrograma = "C:\\Prog";
  primera.ventana.AgregarOpcion("Capulin/Aulas", 4);
  primera.ventana.SeleccionarOpcion(0);
  primera.frm.GuardarConfiguracion();
  EXPECT_EQ(primera.Modulo("Version Qx"), "4");

  // Same registry, a new run of the program.
  VentanaFalsa ventana;
  TFrmInstalacion segunda(ventana, ventana, primera.registro, primera.cifrado, primera.sistema,
                          primera.servicios, primera.red);
  ASSERT_TRUE(segunda.LeerConfiguracion());
  EXPECT_EQ(segunda.FServidor, "SRV01");
  EXPECT_EQ(segunda.FPrograma, "C:\\Prog");
  ventana.AgregarOpcion("VANTRA Cobalto o VANTRA QX", 2);
  ventana.SeleccionarOpcion(0);
  segunda.GuardarConfiguracion();
  EXPECT_EQ(primera.Modulo("Version Qx"), "2");
  EXPECT_EQ(primera.Modulo("Programa"), "C:\\Prog");
}

}  // namespace
}  // namespace vqx::prueba
