// What differs between the 32-bit and the 64-bit build, in a real process of each: the client
// library's calling convention and the widths of its status vector and service handle, the
// WOW64 answer, and the iphlpapi that reads the TCP tables. Both builds run every test here.
#include <winsock2.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <type_traits>
#include <vector>

#include "firebird/api_cliente.hpp"
#include "firebird/cliente_fbclient.hpp"
#include "firebird/servicios.hpp"
#include "platform/cifrado.hpp"
#include "platform/cifrado_win32.hpp"
#include "platform/funciones_sistema.hpp"
#include "platform/red_win32.hpp"
#include "platform/sistema_win32.hpp"
#include "platform/texto_win32.hpp"

#ifndef VQX_PRUEBAS_GDS32_DEF
#define VQX_PRUEBAS_GDS32_DEF ""
#endif

namespace vqx {
namespace {

namespace fs = std::filesystem;

constexpr bool k32Bits = sizeof(void*) == 4;

// The client library's entry points are stdcall: in a 32-bit build that is part of the type,
// and a caller that assumed cdecl would leave the arguments on the stack after every call.
#ifndef _WIN64
static_assert(std::is_same_v<fb::FnServiceDetach,
                             fb::EstadoIsc(__attribute__((stdcall)) *)(fb::EstadoIsc*,
                                                                       fb::ManejadorServicio*)>);
static_assert(!std::is_same_v<fb::FnServiceDetach,
                              fb::EstadoIsc (*)(fb::EstadoIsc*, fb::ManejadorServicio*)>);
#endif

TEST(Ancho, LosTiposDelClienteTienenElAnchoDeEstaArquitectura) {
  // A status entry carries pointers; the service handle is a pointer only on 32-bit.
  EXPECT_EQ(sizeof(fb::EstadoIsc), sizeof(void*));
  EXPECT_EQ(sizeof(fb::ManejadorServicio), 4u);
  EXPECT_EQ(std::is_pointer_v<fb::ManejadorServicio>, k32Bits);
}

// A path of the build: a Unix path is read through drive Z:.
fs::path DeLaConstruccion(std::string ruta) {
  if (!ruta.empty() && ruta.front() == '/') {
    std::replace(ruta.begin(), ruta.end(), '/', '\\');
    ruta = "Z:" + ruta;
  }
  return fs::path(Amplio(ruta));
}

// A folder of its own for the test, removed at the end.
class CarpetaPropia : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t temporal[MAX_PATH];
    const DWORD n = GetTempPathW(MAX_PATH, temporal);
    carpeta_ = fs::path(std::wstring(temporal, n)) /
               (L"vqx-ancho-" + std::to_wstring(GetCurrentProcessId()));
    fs::remove_all(carpeta_);
    fs::create_directories(carpeta_);
  }
  void TearDown() override {
    std::error_code e;
    fs::remove_all(carpeta_, e);
  }
  fs::path carpeta_;
};

// A copy of the test client library of this build (tests/fakes/gds32), with its fixture beside it.
class ClienteDePrueba : public CarpetaPropia {
 protected:
  void SetUp() override {
    CarpetaPropia::SetUp();
    ASSERT_FALSE(std::string(VQX_PRUEBAS_GDS32_DEF).empty());
    fs::copy_file(DeLaConstruccion(VQX_PRUEBAS_GDS32_DEF), Dll());
    std::ofstream(carpeta_ / L"gds32_falso.ini", std::ios::binary)
        << "version=WI-V2.5.9.27139 Firebird 2.5\r\nclave=correcta\r\n";
  }
  fs::path Dll() const { return carpeta_ / L"gds32.dll"; }
  std::string Bitacora() const {
    std::ifstream f(carpeta_ / L"gds32_falso.log", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }
};

TEST_F(ClienteDePrueba, ElClienteDelProductoLlamaALaBibliotecaDeEsteAncho) {
  ClienteFbClient cliente(std::vector<std::string>{Estrecho(Dll().wstring())});
  // Several calls in a row: a wrong convention or a wrong width breaks the stack or the handle
  // the next call passes back.
  for (int vuelta = 0; vuelta < 3; ++vuelta) {
    const std::vector<std::uint8_t> r =
        cliente.Consultar("LocalHost", "SYSDBA", "correcta", {fb::isc_info_svc_server_version});
    const std::string texto(r.begin(), r.end());
    ASSERT_FALSE(r.empty());
    EXPECT_EQ(r.front(), fb::isc_info_svc_server_version);
    EXPECT_NE(texto.find("WI-V2.5.9.27139 Firebird 2.5"), std::string::npos);
  }
  EXPECT_EQ(cliente.RutaCargada(), Estrecho(Dll().wstring()));
  const std::string bitacora = Bitacora();
  EXPECT_NE(bitacora.find("detach"), std::string::npos) << bitacora;

  // A refused login comes back through the status vector, as its code and text.
  try {
    cliente.Consultar("LocalHost", "SYSDBA", "otra", {fb::isc_info_svc_server_version});
    FAIL() << "the login must fail";
  } catch (const ErrorFirebird& e) {
    EXPECT_EQ(e.Codigo(), fb::isc_login);
    EXPECT_NE(std::string(e.what()).find("user name and password"), std::string::npos) << e.what();
  }
}

using CifradoDecorado = CarpetaPropia;

TEST_F(CifradoDecorado, En32BitsSeHallaPorLosNombresDecorados) {
#ifdef _WIN64
  GTEST_SKIP() << "64-bit exports carry no stdcall decoration";
#else
  // A library that exports only "EncriptarCadena@8" and "DesEncriptarCadena@8".
  fs::copy_file(DeLaConstruccion(VQX_PRUEBAS_CIFRADO_DECORADO_DEF), carpeta_ / L"VqxEncripta.dll");
  const BibliotecaCifrado b = CargarBibliotecaCifrado(Estrecho(carpeta_.wstring()), "");
  ASSERT_NE(b.encriptar, nullptr);
  ASSERT_NE(b.desencriptar, nullptr);
  const HMODULE m = GetModuleHandleW((carpeta_ / L"VqxEncripta.dll").c_str());
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(GetProcAddress(m, "EncriptarCadena"), nullptr) << "the variant has plain names";
  EXPECT_EQ(reinterpret_cast<void*>(b.encriptar),
            reinterpret_cast<void*>(GetProcAddress(m, "EncriptarCadena@8")));
  // Called with stdcall, several times over: a wrong convention would unbalance the stack.
  const PaginaAnsiSistema pagina;
  CifradoBiblioteca cifrado(b.encriptar, b.desencriptar, pagina);
  for (const char* clave : {"clave-de-prueba", "contrase\xC3\xB1" "a", "x"}) {
    const std::string cifrada = cifrado.EncriptarCadena(clave);
    EXPECT_EQ(cifrada.rfind("VQXF:", 0), 0u);
    EXPECT_TRUE(cifrado.DesEncriptarCadena(cifrada) == clave) << "the round trip changed it";
  }
#endif
}

TEST(Ancho, IsWow64ProcessDiceSiEsteProcesoCorreEnWow64) {
  // This machine is 64-bit: the 32-bit build runs in WOW64, the 64-bit build natively.
  BOOL wow64 = FALSE;
  ASSERT_NE(FuncionesDelSistema().isWow64Process, nullptr);
  ASSERT_TRUE(FuncionesDelSistema().isWow64Process(GetCurrentProcess(), &wow64));
  EXPECT_EQ(wow64 != FALSE, k32Bits);
  SistemaWin32 sistema;
  EXPECT_TRUE(sistema.EsWindows64());
}

TEST(Ancho, LasTablasTcpSeLeenConLaIphlpapiDeEsteAncho) {
  WSADATA datos;
  ASSERT_EQ(WSAStartup(MAKEWORD(2, 2), &datos), 0);
  RedWin32 red;
  red.Escuchas({});
  WSACleanup();
  const HMODULE iphlpapi = GetModuleHandleW(L"iphlpapi.dll");
  ASSERT_NE(iphlpapi, nullptr) << "the tables were read without iphlpapi";
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(iphlpapi);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(
      reinterpret_cast<const BYTE*>(iphlpapi) + dos->e_lfanew);
  EXPECT_EQ(nt->FileHeader.Machine, k32Bits ? IMAGE_FILE_MACHINE_I386 : IMAGE_FILE_MACHINE_AMD64);
  // Named by the system folder the process sees (SysWOW64 answers to that name in WOW64).
  wchar_t ruta[MAX_PATH];
  const DWORD n = GetModuleFileNameW(iphlpapi, ruta, MAX_PATH);
  wchar_t sistema[MAX_PATH];
  const UINT m = GetSystemDirectoryW(sistema, MAX_PATH);
  EXPECT_EQ(Estrecho(std::wstring(ruta, n)), Estrecho(std::wstring(sistema, m)) + "\\iphlpapi.dll");
}

}  // namespace
}  // namespace vqx
