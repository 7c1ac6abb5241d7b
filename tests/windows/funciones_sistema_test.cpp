// The table of optional system functions, and the start-up's safe library search built on it.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/error.hpp"
#include "platform/funciones_sistema.hpp"

namespace vqx {
namespace {

DWORD banderasPedidas = 0;
BOOL WINAPI AceptarBanderas(DWORD banderas) {
  banderasPedidas = banderas;
  return TRUE;
}
BOOL WINAPI RechazarBanderas(DWORD) {
  SetLastError(ERROR_INVALID_PARAMETER);
  return FALSE;
}

TEST(FuncionesSistema, SeBuscanUnaVezYEsteSistemaTieneTodas) {
  const FuncionesSistema& f = FuncionesDelSistema();
  EXPECT_EQ(&f, &FuncionesDelSistema()) << "one table, looked up once";
  EXPECT_NE(f.setDefaultDllDirectories, nullptr);
  EXPECT_NE(f.isWow64Process, nullptr);
  EXPECT_NE(f.getDpiForWindow, nullptr);
  EXPECT_NE(f.getDpiForSystem, nullptr);
  EXPECT_NE(f.adjustWindowRectExForDpi, nullptr);
  EXPECT_NE(f.systemParametersInfoForDpi, nullptr);
  // The entries are the system's own functions.
  EXPECT_EQ(reinterpret_cast<void*>(f.isWow64Process),
            reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"),
                                                   "IsWow64Process")));
}

TEST(FuncionesSistema, SinBusquedaSeguraElInstaladorLoDiceEnEspaniolYNoSigue) {
  FuncionesSistema sin = BuscarFuncionesSistema();
  sin.setDefaultDllDirectories = nullptr;  // Windows 7 without its 2011 security update
  try {
    RestringirBusquedaDeBibliotecas(sin);
    FAIL() << "the start-up must stop";
  } catch (const ErrorInstalador& e) {
    EXPECT_EQ(std::string(e.what()), kSinCargaSegura);
    EXPECT_NE(std::string(e.what()).find("actualización de seguridad de Windows 7"),
              std::string::npos);
  }
}

TEST(FuncionesSistema, LaBusquedaSeLimitaALaCarpetaDelSistema) {
  FuncionesSistema f{};
  f.setDefaultDllDirectories = &AceptarBanderas;
  banderasPedidas = 0;
  RestringirBusquedaDeBibliotecas(f);
  EXPECT_EQ(banderasPedidas, static_cast<DWORD>(LOAD_LIBRARY_SEARCH_SYSTEM32));

  // A refusal is no longer ignored: loading on would be unsafe.
  f.setDefaultDllDirectories = &RechazarBanderas;
  EXPECT_THROW(RestringirBusquedaDeBibliotecas(f), ErrorInstalador);
}

}  // namespace
}  // namespace vqx
