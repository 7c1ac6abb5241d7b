#include <gtest/gtest.h>

#include "entorno_prueba.hpp"
#include "platform/error.hpp"

namespace vqx::prueba {
namespace {

using V = RegistroMemoria::Vista;

const Host kContable{"SRVC", "E:\\Conta\\BD", "S", "D:\\Conta\\Archivos", "claveContable"};
const Host kInmobiliario{"SRVI", "E:\\Inm\\BD", "C", "D:\\Inm\\Archivos", "claveInmobiliaria"};

struct Caso {
  const char* nombre;
  bool contable, inmobiliario;
  std::vector<std::pair<std::string, int>> opciones;
  std::optional<int> seleccionada;
  std::string clave;
};

TEST(Aplicativos, OpcionesOrdenSeleccionYClave) {
  const Caso casos[] = {
      {"ninguno", false, false, {}, std::nullopt, ""},
      {"solo contable", true, false, {{"VANTRA Cobalto o VANTRA QX", 2}}, 0, "claveContable"},
      {"solo inmobiliario", false, true, {{"Capulin/Aulas", 4}}, std::nullopt, "claveInmobiliaria"},
      {"ambos", true, true, {{"VANTRA Cobalto o VANTRA QX", 2}, {"Capulin/Aulas", 4}}, 0,
       "claveInmobiliaria"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    EntornoPrueba e;
    if (c.contable) e.PlantarHost("Almendra 2", kContable);
    if (c.inmobiliario) e.PlantarHost("Capulin", kInmobiliario);
    e.frm.DetectarAplicativos();
    EXPECT_EQ(e.ventana.opciones, c.opciones);
    EXPECT_EQ(e.ventana.seleccionada, c.seleccionada);
    EXPECT_TRUE(e.frm.FClaveSysDba == c.clave) << "FClaveSysDba is not the expected host's";
  }
}

TEST(Aplicativos, EntradasCortesYPredeterminados) {
  EntornoPrueba e;
  e.PlantarHost("Almendra 2", {std::string(50, 'S'), std::string(300, 'b'), "s", "", ""});
  e.PlantarHost("Capulin", {"", "", "", "D:\\ñandú\\" + std::string(300, 'n'), ""});
  e.frm.FClaveSysDba = "antes";
  e.frm.DetectarAplicativos();
  EXPECT_EQ(e.frm.FContable.Servidor, std::string(40, 'S'));
  EXPECT_EQ(e.frm.FContable.BaseDatos, std::string(255, 'b'));
  EXPECT_TRUE(e.frm.FContable.EsCliente) << "lower-case s is a client installation";
  EXPECT_EQ(e.frm.FContable.Archivos, "XX");
  // Defaults for missing values; the cut counts characters, not bytes.
  EXPECT_EQ(e.frm.FInmobiliario.Servidor, "Localhost");
  EXPECT_EQ(e.frm.FInmobiliario.BaseDatos, "");
  EXPECT_FALSE(e.frm.FInmobiliario.EsCliente);
  EXPECT_EQ(e.frm.FInmobiliario.Archivos, "D:\\ñandú\\" + std::string(255 - 9, 'n'));
  EXPECT_TRUE(e.frm.FClaveSysDba.empty()) << "a host without SYSDBA leaves the password empty";
}

TEST(Aplicativos, SoloVista32YSinCrearNada) {
  EntornoPrueba e;
  e.registro.Plantar(V::V64, "Software\\Vantra\\Almendra 2", "Servidor",
                     ValorRegistro{kRegSz, "X"});
  e.frm.DetectarAplicativos();
  EXPECT_TRUE(e.ventana.opciones.empty());
  EXPECT_FALSE(e.registro.ExisteClave(V::V32, "Software\\Vantra"));
}

TEST(Aplicativos, ValorIlegibleDetieneLaDeteccion) {
  const std::pair<const char*, ValorRegistro> casos[] = {
      {"Tipo", ValorRegistro{kRegDword, std::string("\x01\0\0\0", 4)}},
      {"SYSDBA", ValorRegistro{kRegSz, "no-es-una-clave-cifrada"}},
  };
  for (const auto& [nombre, valor] : casos) {
    SCOPED_TRACE(nombre);
    EntornoPrueba e;
    e.PlantarHost("Almendra 2", kContable);
    e.registro.Plantar(V::V32, "Software\\Vantra\\Almendra 2", nombre, valor);
    e.PlantarHost("Capulin", kInmobiliario);
    EXPECT_THROW(e.frm.DetectarAplicativos(), ErrorInstalador);
    EXPECT_TRUE(e.ventana.opciones.empty()) << "the remaining steps do not run";
  }
}

TEST(Arranque, TituloCargaYDeteccionEnOrden) {
  EntornoPrueba e;
  e.PlantarHost("Almendra 2", kContable);
  e.PlantarTexto(kModulo, "Servidor", "GUARDADO");
  e.frm.FormCreate();
  e.frm.FormShow();
  EXPECT_EQ(e.ventana.titulo, "Orvendal S.A. - Tributa 2023");
  EXPECT_EQ(e.frm.FServidor, "GUARDADO");
  EXPECT_EQ(e.ventana.opciones.size(), 1u);
  EXPECT_TRUE(e.ventana.errores.empty());
  EXPECT_FALSE(e.ventana.terminada);
  EXPECT_FALSE(e.ventana.cerrada);
}

TEST(Arranque, ErrorEnUnPasoSeMuestraYLaVentanaSigue) {
  EntornoPrueba e;
  e.PlantarHost("Almendra 2", kContable);
  e.registro.Plantar(V::V32, kModulo, "Servidor", ValorRegistro{kRegBinary, "ab"});
  e.frm.FormCreate();
  e.frm.FormShow();
  ASSERT_EQ(e.ventana.errores.size(), 1u);
  EXPECT_NE(e.ventana.errores[0].find("\"Servidor\""), std::string::npos) << e.ventana.errores[0];
  EXPECT_EQ(e.ventana.titulo, "Orvendal S.A. - Tributa 2023");
  EXPECT_TRUE(e.ventana.opciones.empty()) << "detection does not run after a failed load";
  EXPECT_FALSE(e.ventana.cerrada);
}

TEST(Arranque, ConLaDeteccionFallidaContinuarDiceElErrorYTerminaConDos) {
  // A host password that the cipher does not read: alone, or after a host that was read.
  for (bool conContable : {false, true}) {
    SCOPED_TRACE(conContable ? "with the accounting host first" : "only the failing host");
    EntornoPrueba e;
    if (conContable) e.PlantarHost("Almendra 2", kContable);
    e.PlantarHost("Capulin", kInmobiliario);
    e.PlantarTexto("Software\\Vantra\\Capulin", "SYSDBA", "no es de la biblioteca");
    e.frm.FormCreate();
    e.frm.FormShow();
    ASSERT_EQ(e.ventana.errores.size(), 1u);
    const std::string error = e.ventana.errores[0];
    e.frm.BtnContinuarClick();
    ASSERT_EQ(e.ventana.mensajes.size(), 1u);
    EXPECT_EQ(e.ventana.mensajes[0].texto,
              "La instalaci\xC3\xB3n no puede continuar porque fall\xC3\xB3 la detecci\xC3\xB3n de "
              "los aplicativos instalados: " + error);
    EXPECT_EQ(e.ventana.mensajes[0].tipo, TipoDialogo::Error);
    EXPECT_EQ(e.frm.FCodigoSalida, CodigoSalida::NoCompletado);
    EXPECT_TRUE(e.ventana.cerrada);
    EXPECT_FALSE(e.Modulo("Version Qx")) << "nothing is written";
    EXPECT_TRUE(e.sistema.carpetas.empty());
  }
}

TEST(Arranque, TeclasYCierre) {
  EntornoPrueba e;
  e.frm.FormKeyDown('A');
  e.frm.FormKeyDown(13);
  EXPECT_FALSE(e.ventana.cerrada);
  e.frm.FormKeyDown(27);
  EXPECT_TRUE(e.ventana.cerrada);
  EntornoPrueba f;
  f.frm.BtnCerrarClick();
  EXPECT_TRUE(f.ventana.cerrada);
  EXPECT_TRUE(f.frm.FormCloseQuery());
}

}  // namespace
}  // namespace vqx::prueba
