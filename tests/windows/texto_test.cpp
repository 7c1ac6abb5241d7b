// Text at the edges with the system: the ANSI code page, what is only shown, the system's own
// case-insensitive comparison, and the errors of failed system calls with their cause.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>

#include "platform/registro_win32.hpp"
#include "platform/texto.hpp"
#include "platform/texto_win32.hpp"
#include "ui/UntControlesEditor.hpp"
#include "ui/controles.hpp"
#include "ui/recursos_ventana.hpp"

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

// A key of the test's own that lives only until Windows restarts (volatile), in the view the
// installer writes: the system refuses to create a lasting key below it.
class ClaveVolatil {
 public:
  ClaveVolatil() {
    Quitar();
    HKEY h = nullptr;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"Software\\VqxPruebasCausa", 0, nullptr,
                        REG_OPTION_VOLATILE, KEY_ALL_ACCESS | KEY_WOW64_32KEY, nullptr, &h,
                        nullptr) == ERROR_SUCCESS) {
      creada_ = true;
      RegCloseKey(h);
    }
  }
  ~ClaveVolatil() { Quitar(); }
  bool Creada() const { return creada_; }

 private:
  static void Quitar() {
    RegDeleteKeyExW(HKEY_LOCAL_MACHINE, L"Software\\VqxPruebasCausa\\Hija", KEY_WOW64_32KEY, 0);
    RegDeleteKeyExW(HKEY_LOCAL_MACHINE, L"Software\\VqxPruebasCausa", KEY_WOW64_32KEY, 0);
  }
  bool creada_ = false;
};

// What the user and support read of a failed call is unchanged; the call and the code it
// answered come with it, for a caller to branch on.
TEST(TextoWindows, UnaLlamadaQueFallaDiceCualYConQueCodigo) {
  const ClaveVolatil volatil;
  ASSERT_TRUE(volatil.Creada());
  RegistroWin32 registro;
  const HINSTANCE instancia = GetModuleHandleW(nullptr);
  const RECT r{0, 0, 40, 40};
  struct Caso {
    const char* que;
    std::function<void()> llamada;
    std::string texto;  // how the text starts, before the system's text for the code
    const char* operacion;
    long codigo;
  };
  const Caso casos[] = {
      {"a control without its parent window",
       [&] { CrearBoton(nullptr, 9, L"x", WS_CHILD, EstiloBoton{}, instancia); },
       "No se pudo crear el control 9 (código 1406", "CreateWindowExW",
       ERROR_TLW_WITH_WSCHILD},
      {"the guide panel without its parent window",
       [&] { TPanelVantra panel(nullptr, 7, r, instancia); },
       "No se pudo crear el panel 7 (código 1406", "CreateWindowExW", ERROR_TLW_WITH_WSCHILD},
      {"a resource the installer does not hold",
       [&] { DatosDeRecurso(instancia, L"NO_ESTA"); },
       "No se encontró el recurso NO_ESTA del instalador (código 1814", "FindResourceW",
       ERROR_RESOURCE_NAME_NOT_FOUND},
      {"a value written below a key that does not last",
       [&] {
         registro.EscribirTexto("Software\\VqxPruebasCausa\\Hija", kLecturaEscritura32, "Valor",
                                "x");
       },
       "No se pudo crear la clave HKEY_LOCAL_MACHINE\\Software\\VqxPruebasCausa\\Hija "
       "(código 1021",
       "RegCreateKeyExW", ERROR_CHILD_MUST_BE_VOLATILE},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.que);
    try {
      c.llamada();
      ADD_FAILURE() << "the call was expected to fail";
    } catch (const ErrorInstalador& e) {
      const std::string texto = e.what();
      EXPECT_EQ(texto.rfind(c.texto, 0), 0u) << texto;
      EXPECT_EQ(texto.substr(texto.size() - 2), ").") << texto;
      EXPECT_EQ(e.Operacion(), c.operacion) << texto;
      EXPECT_EQ(e.Codigo(), c.codigo) << texto;
    }
  }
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
