// Text at the edges with the system: the ANSI code page, what is only shown, and the system's
// own case-insensitive comparison.
#include <windows.h>

#include <gtest/gtest.h>

#include "platform/texto.hpp"
#include "platform/texto_win32.hpp"

namespace vqx {
namespace {

TEST(TextoWindows, ErrorDelSistemaConSuCausa) {
  const ErrorInstalador e =
      ErrorSistema("No se pudo leer la clave", "RegOpenKeyExW", ERROR_ACCESS_DENIED);
  EXPECT_EQ(e.Operacion(), "RegOpenKeyExW");
  EXPECT_EQ(e.Codigo(), 5);
  const std::string texto = e.what();
  EXPECT_EQ(texto.rfind("No se pudo leer la clave (", 0), 0u) << texto;
  EXPECT_EQ(texto.substr(texto.size() - 2), ").") << texto;
  EXPECT_NE(texto, "No se pudo leer la clave ().") << "the system's text is in it";
}

TEST(TextoWindows, AnsiDelSistemaAUtf8) {
  // The test prefix stands for a Spanish Windows: its ANSI code page is Windows-1252.
  ASSERT_EQ(GetACP(), 1252u);
  EXPECT_EQ(DesdeAnsi("Se ha forzado la interrupci\xF3n de una conexi\xF3n existente"),
            "Se ha forzado la interrupción de una conexión existente");
  EXPECT_EQ(DesdeAnsi("C:\\Programas\\Compa\xF1\xED" "a\\Firebird_2_5/"),
            "C:\\Programas\\Compañía\\Firebird_2_5/");
  EXPECT_EQ(DesdeAnsi(""), "");
  EXPECT_EQ(DesdeAnsi("LocalHost"), "LocalHost");
}

TEST(TextoWindows, LoQueSoloSeMuestraNuncaFalla) {
  EXPECT_THROW(Amplio("conexi\xF3n"), std::exception) << "paths and values stay strict";
  std::wstring mostrado;
  EXPECT_NO_THROW(mostrado = AmplioParaMostrar("conexi\xF3n rechazada"));
  EXPECT_EQ(mostrado, L"conexi\uFFFDn rechazada");
  EXPECT_EQ(AmplioParaMostrar("Instalación"), L"Instalaci\u00F3n");
  EXPECT_EQ(AmplioParaMostrar(""), L"");
}

TEST(TextoWindows, MayusculasSegunElSistema) {
  struct Caso {
    const char* a;
    const char* b;
    bool iguales;
  };
  const Caso casos[] = {
      {"C:\\Archivos de programa\\Añadidos", "c:\\ARCHIVOS DE PROGRAMA\\AÑADIDOS", true},
      {"Ñandú Él", "ñANDÚ él", true},
      {"Straße", "STRASSE", false},  // ordinal: no expansions
      {"Añadidos", "Anadidos", false},
      {"Firebird_2_5", "Firebird_2_", false},
      {"C:\\x\xF3", "C:\\X\xF3", false},  // malformed text compares byte for byte
      {"C:\\x\xF3", "C:\\x\xF3", true},
  };
  for (const Caso& c : casos)
    EXPECT_EQ(IgualesSinMayusculas(c.a, c.b), c.iguales) << c.a << " / " << c.b;
}

}  // namespace
}  // namespace vqx
