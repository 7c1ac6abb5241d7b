// The log file and the one-run-at-a-time lock through the real kernel32.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/bitacora_win32.hpp"
#include "platform/proceso_win32.hpp"
#include "platform/texto_win32.hpp"

namespace vqx {
namespace {

namespace fs = std::filesystem;

std::string Leer(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// A temporary folder of the test's own, set as TMP and TEMP while it lives.
struct Temporal {
  fs::path carpeta = fs::temp_directory_path() / L"vqx-bitacora ñ";
  std::wstring tmp, temp;
  Temporal() {
    fs::remove_all(carpeta);
    fs::create_directories(carpeta);
    SetEnvironmentVariableW(L"TMP", carpeta.c_str());
    SetEnvironmentVariableW(L"TEMP", carpeta.c_str());
  }
  ~Temporal() {
    SetEnvironmentVariableW(L"TMP", nullptr);
    SetEnvironmentVariableW(L"TEMP", nullptr);
    std::error_code e;
    fs::remove_all(carpeta, e);
  }
  // The name the log of this second would get.
  fs::path Nombre(const SYSTEMTIME& t, int intento) const {
    wchar_t n[96];
    swprintf(n, 96, L"InstalarTributa-%04u%02u%02u-%02u%02u%02u-%lu%ls.log", t.wYear, t.wMonth,
             t.wDay, t.wHour, t.wMinute, t.wSecond, GetCurrentProcessId(),
             intento ? (L"-" + std::to_wstring(intento)).c_str() : L"");
    return carpeta / n;
  }
};

TEST(BitacoraArchivo, EnElTemporalConBomCrLfYSello) {
  Temporal t;
  std::string ruta;
  {
    auto log = BitacoraArchivo::CrearEnTemporal();
    ASSERT_TRUE(log);
    ruta = log->Ruta();
    log->Anotar("Instalación ñ");
    log->Anotar("dos\nlíneas");
  }
  EXPECT_EQ(fs::path(Amplio(ruta)).parent_path(), t.carpeta);
  const std::string bytes = Leer(Amplio(ruta));
  ASSERT_EQ(bytes.rfind("\xEF\xBB\xBF", 0), 0u);
  EXPECT_NE(bytes.find("  Instalación ñ\r\n"), std::string::npos) << bytes;
  EXPECT_NE(bytes.find("  dos\r\n                         líneas\r\n"), std::string::npos);
}

TEST(BitacoraArchivo, NuncaAbreUnArchivoQueYaEstaba) {
  // Whoever can write to a shared temporary folder can plant the names a run will use: they
  // are left as they are, and the log goes to a name of its own.
  Temporal t;
  SYSTEMTIME ahora;
  GetLocalTime(&ahora);
  FILETIME ft;
  SystemTimeToFileTime(&ahora, &ft);
  std::vector<fs::path> plantados;
  for (int s = 0; s < 3; ++s) {  // this second and the next two, in case the clock moves on
    ULARGE_INTEGER u{{ft.dwLowDateTime, ft.dwHighDateTime}};
    u.QuadPart += static_cast<ULONGLONG>(s) * 10000000ULL;
    FILETIME f2{u.LowPart, u.HighPart};
    SYSTEMTIME t2;
    FileTimeToSystemTime(&f2, &t2);
    for (int i = 0; i < 3; ++i) {
      plantados.push_back(t.Nombre(t2, i));
      std::ofstream(plantados.back(), std::ios::binary) << "plantado";
    }
  }
  auto log = BitacoraArchivo::CrearEnTemporal();
  ASSERT_TRUE(log);
  log->Anotar("texto de la corrida");
  for (const fs::path& p : plantados) {
    EXPECT_NE(fs::path(Amplio(log->Ruta())), p);
    EXPECT_EQ(Leer(p), "plantado") << "a planted file was written: " << Estrecho(p.wstring());
  }
}

TEST(BitacoraArchivo, RutaDelAdministradorSeReemplazaYSinCarpetaNoHayLog) {
  Temporal t;
  const fs::path ruta = t.carpeta / L"con espacio ñ.log";
  std::ofstream(ruta, std::ios::binary) << "anterior";
  {
    auto log = BitacoraArchivo::Abrir(Estrecho(ruta.wstring()));
    ASSERT_TRUE(log);
    log->Anotar("nuevo");
  }
  const std::string bytes = Leer(ruta);
  EXPECT_EQ(bytes.find("anterior"), std::string::npos);
  EXPECT_NE(bytes.find("nuevo"), std::string::npos);
  EXPECT_FALSE(BitacoraArchivo::Abrir(Estrecho((t.carpeta / L"no existe" / L"x.log").wstring())))
      << "the folder is not created";
}

TEST(CandadoInstalador, ElSegundoVeQueHayOtraEjecucion) {
  {
    CandadoInstalador primero;
    EXPECT_EQ(primero.Estado(), EstadoCandado::Tomado);
    CandadoInstalador segundo;
    EXPECT_EQ(segundo.Estado(), EstadoCandado::OtraEjecucion);
  }
  CandadoInstalador despues;  // released with its owner
  EXPECT_EQ(despues.Estado(), EstadoCandado::Tomado);
}

}  // namespace
}  // namespace vqx
