// What a hostile machine may do to an elevated run, through the real kernel32 and advapi32:
// whom a process's token says runs it, an abnormal end's exit code, and errors that carry the
// failing call and its code.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/bitacora_win32.hpp"
#include "platform/cifrado_win32.hpp"
#include "platform/error.hpp"
#include "platform/proceso_win32.hpp"
#include "platform/sistema_win32.hpp"
#include "platform/texto_win32.hpp"

#ifndef VQX_PRUEBAS_FIN_ANORMAL_DEF
#define VQX_PRUEBAS_FIN_ANORMAL_DEF ""
#endif

namespace vqx {
namespace {

namespace fs = std::filesystem;

fs::path DeLaConstruccion(std::string ruta) {
  if (!ruta.empty() && ruta.front() == '/') {
    std::replace(ruta.begin(), ruta.end(), '/', '\\');
    ruta = "Z:" + ruta;
  }
  return fs::path(Amplio(ruta));
}

fs::path EsteExe() {
  wchar_t buffer[MAX_PATH * 2];
  const DWORD n = GetModuleFileNameW(nullptr, buffer, MAX_PATH * 2);
  return fs::path(std::wstring(buffer, n));
}

std::string Leer(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

struct Carpeta {
  fs::path ruta = fs::temp_directory_path() / L"vqx-hostil";
  Carpeta() {
    fs::remove_all(ruta);
    fs::create_directories(ruta);
  }
  ~Carpeta() {
    std::error_code e;
    fs::remove_all(ruta, e);
  }
};

// Starts `linea` with `token` (none: this process's own); the process handle, or null.
HandleSistema Iniciar(std::wstring linea, HANDLE token, DWORD* pid = nullptr) {
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  const BOOL ok = token ? CreateProcessAsUserW(token, nullptr, linea.data(), nullptr, nullptr,
                                               FALSE, 0, nullptr, nullptr, &si, &pi)
                        : CreateProcessW(nullptr, linea.data(), nullptr, nullptr, FALSE, 0,
                                         nullptr, nullptr, &si, &pi);
  if (!ok) return HandleSistema();
  CloseHandle(pi.hThread);
  if (pid) *pid = pi.dwProcessId;
  return HandleSistema(pi.hProcess);
}

TEST(TokenProceso, EsteProcesoYUnoQueNoExiste) {
  const std::optional<TokenProceso> propio = LeerTokenProceso(GetCurrentProcessId());
  ASSERT_TRUE(propio);
  HANDLE t = nullptr;
  ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &t));
  const HandleSistema token(t);
  TOKEN_ELEVATION elevacion{};
  DWORD n = 0;
  ASSERT_TRUE(GetTokenInformation(token.get(), TokenElevation, &elevacion, sizeof elevacion, &n));
  EXPECT_EQ(propio->elevado, elevacion.TokenIsElevated != 0);
  EXPECT_GE(propio->integridad, kIntegridadMedia);
  // A test program is no service and runs as a user.
  EXPECT_EQ(propio->usuario, TokenProceso::Usuario::Otro);
  EXPECT_FALSE(propio->grupoServicio);
  EXPECT_FALSE(CorreComoServicio(*propio));
  EXPECT_EQ(LeerTokenProceso(0xFFFFFFF0u), std::nullopt);
}

// A program started without elevation (with the limited twin of this process's token, as a
// standard user's would run) reads as not elevated, also when found by its image's name. Wine
// reports every token's integrity level as high, so there the rule as a whole still counts it:
// that part is told by the unit tests.
TEST(TokenProceso, UnProgramaSinElevarSeLeeSinElevar) {
  HANDLE t = nullptr;
  ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY | TOKEN_DUPLICATE |
                                                        TOKEN_ASSIGN_PRIMARY,
                               &t));
  const HandleSistema propio(t);
  TOKEN_LINKED_TOKEN vinculado{};
  DWORD n = 0;
  if (!GetTokenInformation(propio.get(), TokenLinkedToken, &vinculado, sizeof vinculado, &n))
    GTEST_SKIP() << "this system gives no limited token: " << GetLastError();
  const HandleSistema limitado(vinculado.LinkedToken);
  Carpeta carpeta;
  const fs::path senal = carpeta.ruta / L"senal.txt";
  const fs::path traza = carpeta.ruta / L"traza.txt";
  const fs::path copia = carpeta.ruta / L"Instalar_Firebird_2.5.exe";
  ASSERT_TRUE(CopyFileW(EsteExe().c_str(), copia.c_str(), FALSE));
  DWORD pid = 0;
  const HandleSistema hijo =
      Iniciar(L"\"" + copia.wstring() + L"\" --vqx-hijo 0 \"" + traza.wstring() + L"\" espera:" +
                  senal.wstring(),
              limitado.get(), &pid);
  ASSERT_TRUE(hijo) << GetLastError();
  const std::optional<TokenProceso> suyo = LeerTokenProceso(pid);
  ASSERT_TRUE(suyo);
  EXPECT_FALSE(suyo->elevado);
  SistemaWin32 sistema;
  bool hallado = false;
  for (const ProcesoEnCurso& p : sistema.ProcesosConImagen("Instalar_Firebird_2.5.exe"))
    if (p.pid == pid) {
      hallado = true;
      ASSERT_TRUE(p.token);
      EXPECT_FALSE(p.token->elevado);
    }
  EXPECT_TRUE(hallado);
  std::ofstream(senal) << "ya";
  EXPECT_EQ(WaitForSingleObject(hijo.get(), 20000), static_cast<DWORD>(WAIT_OBJECT_0));
}

// A fault nobody handles and the runtime's last stop end the process with 2 (a run not
// completed), never with the C library's abort code 3 ("version refused"), and say why.
TEST(FinAnormal, TerminaConDosYDiceLaCausa) {
  ASSERT_FALSE(std::string(VQX_PRUEBAS_FIN_ANORMAL_DEF).empty());
  const fs::path programa = DeLaConstruccion(VQX_PRUEBAS_FIN_ANORMAL_DEF);
  Carpeta carpeta;
  struct Caso {
    const wchar_t* modo;
    std::string nota;
  };
  const Caso casos[] = {
      {L"excepcion", "Una excepción que nadie atendió detuvo el instalador."},
      // The code is the system's: an access violation on Windows; Wine's 32-bit loader under
      // qemu reports the same fault as an illegal instruction.
      {L"fallo", "El instalador se detuvo por un fallo (excepción 0xC000"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(Estrecho(c.modo));
    const fs::path nota = carpeta.ruta / (std::wstring(c.modo) + L".txt");
    const HandleSistema proceso = Iniciar(L"\"" + programa.wstring() + L"\" " + c.modo + L" \"" +
                                              nota.wstring() + L"\"",
                                          nullptr);
    ASSERT_TRUE(proceso) << GetLastError();
    ASSERT_EQ(WaitForSingleObject(proceso.get(), 20000), static_cast<DWORD>(WAIT_OBJECT_0));
    DWORD codigo = 0;
    ASSERT_TRUE(GetExitCodeProcess(proceso.get(), &codigo));
    EXPECT_EQ(codigo, 2u);
    EXPECT_EQ(Leer(nota).rfind(c.nota, 0), 0u) << Leer(nota);
  }
}

// The errors of the log's opening and of the cipher library's loading name the failing call and
// its code beside their text, which stays as it was.
TEST(ErroresConSuCausa, BitacoraYBibliotecaDeCifrado) {
  Carpeta carpeta;
  const fs::path sinCarpeta = carpeta.ruta / L"no existe" / L"tributa.log";
  try {
    (void)BitacoraArchivo::Abrir(Estrecho(sinCarpeta.wstring()));
    ADD_FAILURE() << "opened";
  } catch (const ErrorInstalador& e) {
    EXPECT_EQ(e.Operacion(), "CreateFileW");
    EXPECT_EQ(e.Codigo(), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(std::string(e.what()).rfind("No se pudo crear el archivo de bitácora \"", 0), 0u)
        << e.what();
  }
  const std::string vacia = Estrecho(carpeta.ruta.wstring());
  try {
    (void)CargarBibliotecaCifrado(vacia, vacia);
    ADD_FAILURE() << "loaded";
  } catch (const ErrorInstalador& e) {
    EXPECT_EQ(e.Operacion(), "LoadLibraryExW");
    EXPECT_EQ(e.Codigo(), ERROR_MOD_NOT_FOUND);
    EXPECT_EQ(std::string(e.what()).rfind("No se pudo cargar la biblioteca de cifrado "
                                          "VqxEncripta.dll,", 0), 0u) << e.what();
  }
}

// An existing file that is not one of the installer's logs is left byte for byte.
TEST(BitacoraArchivo, UnArchivoQueNoEsBitacoraQuedaIntacto) {
  Carpeta carpeta;
  const fs::path ajeno = carpeta.ruta / L"VqxEncripta.dll";
  const std::string bytes("MZ\x90\0\3\0\0\0biblioteca", 18);
  std::ofstream(ajeno, std::ios::binary) << bytes;
  EXPECT_THROW((void)BitacoraArchivo::Abrir(Estrecho(ajeno.wstring())), ErrorInstalador);
  EXPECT_EQ(Leer(ajeno), bytes);
}

// The data folder's levels made below the host's folder, the drive's root included, and the
// seed created new through its handle: an existing file is never replaced.
TEST(CarpetaDatos, NivelesYArchivoNuevoBajoLaCarpetaDelAplicativo) {
  Carpeta carpeta;
  SistemaWin32 sistema;
  const std::string base = Estrecho((carpeta.ruta / L"Conta ñ").wstring());
  ASSERT_TRUE(sistema.CrearCarpetasSinVinculos(base, "\\Ravozo QX\\2023"));
  EXPECT_TRUE(fs::is_directory(carpeta.ruta / L"Conta ñ" / L"Ravozo QX" / L"2023"));
  const fs::path origen = carpeta.ruta / L"semilla.mqx";
  std::ofstream(origen, std::ios::binary) << "semilla";
  const fs::path destino = carpeta.ruta / L"Conta ñ" / L"Ravozo QX" / L"2023" / L"vantraxx.mqx";
  EXPECT_TRUE(sistema.CopiarArchivoNuevo(Estrecho(origen.wstring()), base,
                                         "\\Ravozo QX\\2023\\vantraxx.mqx"));
  EXPECT_EQ(Leer(destino), "semilla");
  std::ofstream(origen, std::ios::binary) << "otra";
  EXPECT_FALSE(sistema.CopiarArchivoNuevo(Estrecho(origen.wstring()), base,
                                          "\\Ravozo QX\\2023\\vantraxx.mqx"));
  EXPECT_EQ(Leer(destino), "semilla") << "an existing data file was replaced";
  // A host folder at a drive's root ("D:\Datos" gives "D:"): the levels go below the root, not
  // below the drive's current folder.
  wchar_t actual[MAX_PATH];
  GetCurrentDirectoryW(MAX_PATH, actual);
  SetCurrentDirectoryW(carpeta.ruta.c_str());
  const std::string unidad = Estrecho(carpeta.ruta.root_name().wstring());
  const bool hecho = sistema.CrearCarpetasSinVinculos(unidad, "\\vqx-raiz-prueba\\2023");
  SetCurrentDirectoryW(actual);
  EXPECT_TRUE(hecho);
  EXPECT_TRUE(fs::is_directory(carpeta.ruta.root_name().wstring() + L"\\vqx-raiz-prueba\\2023"));
  EXPECT_FALSE(fs::exists(carpeta.ruta / L"vqx-raiz-prueba"));
  std::error_code e;
  fs::remove_all(carpeta.ruta.root_name().wstring() + L"\\vqx-raiz-prueba", e);
}

}  // namespace
}  // namespace vqx
