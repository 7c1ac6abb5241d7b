/*
 * Exercises reading the module's configuration from an in-memory registry and saving it back. Each
 * test builds its own EntornoPrueba, has LeerConfiguracion fill a ConfiguracionModulo, and, for
 * the save tests, hands that struct to RegistroModulo::Guardar with the cipher, a version number
 * and the report. The read comes first because Guardar writes its values from the struct. Results
 * are then looked up in the fake registry itself, which can be told to refuse a key or to fail the
 * nth write; that is how the error paths and the rollback are reached.
 */
#include <gtest/gtest.h>

#include "entorno_prueba.hpp"
#include "platform/error.hpp"

namespace vqx::prueba {
namespace {

using V = RegistroMemoria::Vista;

TEST(Configuracion, PrimeraCargaCreaLaClaveNoLaSubclave) {
  EntornoPrueba e;
  ConfiguracionModulo c;
  EXPECT_TRUE(LeerConfiguracion(e.registro, c));
  EXPECT_EQ(c.FServidor, "localhost");
  EXPECT_EQ(c.FPrograma, "");
  EXPECT_TRUE(e.registro.ExisteClave(V::V32, "Software\\Vantra"));
  EXPECT_FALSE(e.registro.ExisteClave(V::V64, "Software\\Vantra")) << "32-bit view only";
  // A read may create the parent key but must leave kModulo for the save to create.
  EXPECT_FALSE(e.registro.ExisteClave(V::V32, kModulo));
}

TEST(Configuracion, CargaLeeServidorYPrograma) {
  EntornoPrueba e;
  e.PlantarTexto(kModulo, "Servidor", "SRV-ñ");
  e.PlantarTexto(kModulo, "Programa", "C:\\Tributa");
  // A decoy in the other view: a read that took the 64-bit view would return "SOLO-64" instead of
  // "SRV-ñ".
  e.PlantarTexto(kModulo, "Servidor", "SOLO-64", V::V64);
  ConfiguracionModulo c;
  EXPECT_TRUE(LeerConfiguracion(e.registro, c));
  EXPECT_EQ(c.FServidor, "SRV-ñ");
  EXPECT_EQ(c.FPrograma, "C:\\Tributa");
}

TEST(Configuracion, ClaveInaccesibleDejaLosCampos) {
  EntornoPrueba e;
  e.registro.Denegar("Software\\Vantra");
  ConfiguracionModulo c;
  // Neither the default "localhost" nor a stored value, so a failed read that still touched the
  // field would show.
  c.FServidor = "antes";
  EXPECT_FALSE(LeerConfiguracion(e.registro, c));
  EXPECT_EQ(c.FServidor, "antes");
  // The save writes nothing and says so: a run that stored nothing must not report success.
  try {
    (void)RegistroModulo(e.registro).Guardar(e.cifrado, c, 2, e.informe);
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
  ConfiguracionModulo c;
  // A wrong type throws, while a key that cannot be opened only makes the read return false;
  // callers tell the two apart.
  EXPECT_THROW((void)LeerConfiguracion(e.registro, c), ErrorInstalador);
}

TEST(Configuracion, GuardaLosSieteValoresComoTexto) {
  EntornoPrueba e;
  ConfiguracionModulo c;
  ASSERT_TRUE(LeerConfiguracion(e.registro, c));
  c.FArchivos = "D:\\Conta\\Ravozo QX\\2023";
  c.FBaseDatos = "E:\\Conta\\Ravozo QX\\2023";
  c.FTipo = "S";
  // Two blanks before and one after, so trimming at either end would show when the value is
  // decrypted below.
  c.FClaveSysDba = "  con blancos ";
  // The property-management host.
  const ValoresModulo escritos = RegistroModulo(e.registro).Guardar(e.cifrado, c, 4, e.informe);

  EXPECT_EQ(e.registro.CantidadValores(V::V32, kModulo), 7u);
  // What the save returns is what it wrote, in its order: the run expects no other.
  std::vector<std::string> nombres;
  for (const auto& [nombre, valor] : escritos) {
    nombres.push_back(nombre);
    EXPECT_EQ(e.Modulo(nombre), valor) << nombre;
  }
  EXPECT_EQ(nombres, (std::vector<std::string>{"Archivos", "Base de datos", "Clave SysDba", "Tipo",
                                               "Servidor", "Version Qx", "Programa"}));
  EXPECT_EQ(e.Modulo("Archivos"), "D:\\Conta\\Ravozo QX\\2023");
  EXPECT_EQ(e.Modulo("Base de datos"), "E:\\Conta\\Ravozo QX\\2023");
  EXPECT_EQ(e.Modulo("Tipo"), "S");
  // Never set in this test: the read supplied "localhost", and the save stores it like the others.
  EXPECT_EQ(e.Modulo("Servidor"), "localhost");
  EXPECT_EQ(e.Modulo("Version Qx"), "4");
  EXPECT_EQ(e.Modulo("Programa"), "");
  // Guardar also puts its version argument into the caller's struct, so c is changed by the call.
  EXPECT_EQ(c.FVersion, 4);
  const std::string guardada = e.Modulo("Clave SysDba").value();
  // Searching for the inner word also catches a plain copy that lost its outer blanks.
  EXPECT_EQ(guardada.find("blancos"), std::string::npos) << "never in the clear";
  EXPECT_TRUE(e.cifrado.DesEncriptarCadena(guardada) == "  con blancos ")
      << "\"Clave SysDba\" does not decrypt to the password, blanks kept";
  EXPECT_EQ(e.registro.Valor(V::V32, kModulo, "Version Qx")->tipo, kRegSz);
}

TEST(Configuracion, SegundaEjecucionReescribeVersionYPartedeLoGuardado) {
  EntornoPrueba primera;
  ConfiguracionModulo c;
  ASSERT_TRUE(LeerConfiguracion(primera.registro, c));
  c.FServidor = "SRV01";
  c.FPrograma = "C:\\Prog";
  (void)RegistroModulo(primera.registro).Guardar(primera.cifrado, c, 4, primera.informe);
  EXPECT_EQ(primera.Modulo("Version Qx"), "4");

  // Same registry, a new run of the program.
  ConfiguracionModulo segunda;
  // A fresh struct, so what it holds can only have come from the registry and not from c.
  ASSERT_TRUE(LeerConfiguracion(primera.registro, segunda));
  EXPECT_EQ(segunda.FServidor, "SRV01");
  EXPECT_EQ(segunda.FPrograma, "C:\\Prog");
  (void)RegistroModulo(primera.registro).Guardar(primera.cifrado, segunda, 2, primera.informe);
  EXPECT_EQ(primera.Modulo("Version Qx"), "2");
  // The save rewrites Programa from the struct; it survives because the second read had loaded it.
  EXPECT_EQ(primera.Modulo("Programa"), "C:\\Prog");
}

TEST(Configuracion, UnaEscrituraQueFallaDejaElRegistroComoEstaba) {
  // The record of an earlier run: four of the seven values, one of them not text.
  const auto sembrar = [](EntornoPrueba& e) {
    e.PlantarTexto(kModulo, "Archivos", "C:\\Antes\\Ravozo QX\\2023");
    e.PlantarTexto(kModulo, "Tipo", "C");
    e.PlantarTexto(kModulo, "Programa", "C:\\Prog");
    // The length 4 is needed: without it the string would end at the first zero byte and hold one
    // byte, not four.
    e.registro.Plantar(V::V32, kModulo, "Version Qx", ValorRegistro{kRegDword, {"\x02\0\0\0", 4}});
  };
  // Every write that can fail: the first, one in the middle, the last.
  for (int n : {1, 4, 7}) {
    SCOPED_TRACE(n);
    EntornoPrueba e;
    sembrar(e);
    ConfiguracionModulo c;
    ASSERT_TRUE(LeerConfiguracion(e.registro, c));
    c.FArchivos = "D:\\Nuevo\\Ravozo QX\\2023";
    c.FBaseDatos = "D:\\BD\\Ravozo QX\\2023";
    c.FTipo = "S";
    c.FClaveSysDba = "clave";
    // Writes go in the order Guardar returns. With 1, Archivos fails and nothing needs undoing;
    // with 4, Tipo fails after Archivos was replaced and Base de datos and Clave SysDba were
    // added; with 7, Programa fails after six writes, three of them new values that must go.
    e.registro.fallarEscritura = n;
    // Cleared after the read, so the count below covers the save alone.
    e.registro.aperturas.clear();
    EXPECT_THROW((void)RegistroModulo(e.registro).Guardar(e.cifrado, c, 4, e.informe), ErrorInstalador);
    EXPECT_EQ(e.registro.aperturas[AMinusculas(kModulo)], 1) << "the save and its rollback";
    EXPECT_EQ(e.registro.CantidadValores(V::V32, kModulo), 4u) << "new values left behind";
    EXPECT_EQ(e.Modulo("Archivos"), "C:\\Antes\\Ravozo QX\\2023");
    EXPECT_EQ(e.Modulo("Tipo"), "C");
    EXPECT_EQ(e.Modulo("Programa"), "C:\\Prog");
    const std::optional<ValorRegistro> version = e.registro.Valor(V::V32, kModulo, "Version Qx");
    ASSERT_TRUE(version);
    EXPECT_EQ(version->tipo, kRegDword) << "put back with its own type";
    EXPECT_EQ(version->datos, std::string("\x02\0\0\0", 4));
    bool anotado = false;
    for (const std::string& l : e.informe.lineas)
      anotado = anotado || l.rfind("Error al guardar la configuración: ", 0) == 0;
    EXPECT_TRUE(anotado) << "the failure is not in the log";
  }
}

// A first save rolled back leaves no empty key, which would read as an installation; a key that
// was there before stays, and so does a check-only run's answer: not installed (4).
TEST(Configuracion, UnPrimerGuardadoDeshechoNoDejaLaClaveVacia) {
  for (const bool habia : {false, true}) {
    SCOPED_TRACE(habia ? "the key was there, empty" : "no key");
    EntornoPrueba e;
    if (habia) e.registro.CrearClave(V::V32, kModulo);
    ConfiguracionModulo c;
    ASSERT_TRUE(LeerConfiguracion(e.registro, c));
    c.FArchivos = "D:\\Nuevo\\Ravozo QX\\2023";
    // The fifth write is Servidor, so four values are already in the key when the rollback starts.
    e.registro.fallarEscritura = 5;
    EXPECT_THROW((void)RegistroModulo(e.registro).Guardar(e.cifrado, c, 2, e.informe), ErrorInstalador);
    // The rollback deletes the key only if this save created it.
    EXPECT_EQ(e.registro.ExisteClave(V::V32, kModulo), habia);
    EXPECT_TRUE(e.registro.ExisteClave(V::V32, "Software\\Vantra"));
    if (habia) continue;
    EXPECT_EQ(ComprobarLoInstalado(std::nullopt, e.entorno, e.informe).codigo,
              CodigoSalida::SinAplicativo);
  }
}

}  // namespace
}  // namespace vqx::prueba
