// The log file and the one-run-at-a-time lock through the real kernel32.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/bitacora_win32.hpp"
#include "platform/error.hpp"
#include "platform/funciones_sistema.hpp"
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

// Why Abrir refused, or "" when it opened.
std::string Rechazo(const fs::path& ruta) {
  try {
    return BitacoraArchivo::Abrir(Estrecho(ruta.wstring())) ? "" : "(nulo)";
  } catch (const ErrorInstalador& e) {
    return e.what();
  }
}

TEST(BitacoraArchivo, RutaDelAdministradorSeVaciaYSinCarpetaSeRechaza) {
  Temporal t;
  const fs::path ruta = t.carpeta / L"con espacio ñ.log";
  // An earlier run's log, longer than the new one.
  std::ofstream(ruta, std::ios::binary)
      << kMarcaUtf8 << "2001-02-03 04:05:06.789  " << kEncabezadoBitacora
      << "0.9, 32 bits.\r\nanterior, más largo que lo nuevo\r\n";
  {
    auto log = BitacoraArchivo::Abrir(Estrecho(ruta.wstring()));
    ASSERT_TRUE(log);
    EXPECT_EQ(log->Ruta(), Estrecho(ruta.wstring()));
    log->Anotar("nuevo");
  }
  const std::string bytes = Leer(ruta);
  EXPECT_EQ(bytes.rfind("\xEF\xBB\xBF", 0), 0u);
  EXPECT_EQ(bytes.find("anterior"), std::string::npos);
  EXPECT_EQ(bytes.find("2001-02-03"), std::string::npos);
  EXPECT_EQ(bytes.find("largo"), std::string::npos) << "the old tail is left: " << bytes;
  EXPECT_NE(bytes.find("nuevo"), std::string::npos);

  // The folder is not created; the reason names the file and the system's error.
  const fs::path sinCarpeta = t.carpeta / L"no existe" / L"x.log";
  const std::string porque = Rechazo(sinCarpeta);
  EXPECT_EQ(porque.rfind("No se pudo crear el archivo de bitácora \"" +
                             Estrecho(sinCarpeta.wstring()) + "\" (código 3", 0), 0u)
      << porque;
  EXPECT_FALSE(fs::exists(sinCarpeta.parent_path()));
}

TEST(BitacoraArchivo, UnArchivoBloqueadoSeRechazaSinTocarlo) {
  Temporal t;
  const fs::path ruta = t.carpeta / L"abierto.log";
  std::ofstream(ruta, std::ios::binary) << "de otro";
  {
    const HandleArchivo otro(CreateFileW(ruta.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                         FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(otro);
    EXPECT_NE(Rechazo(ruta).find("(código 32"), std::string::npos) << Rechazo(ruta);
  }
  EXPECT_EQ(Leer(ruta), "de otro");
}

TEST(BitacoraArchivo, UnaRutaRelativaSeResuelveDesdeLaCarpetaActual) {
  Temporal t;
  fs::create_directories(t.carpeta / L"sub");
  wchar_t antes[MAX_PATH];
  GetCurrentDirectoryW(MAX_PATH, antes);
  ASSERT_TRUE(SetCurrentDirectoryW(t.carpeta.c_str()));
  std::string ruta;
  {
    auto log = BitacoraArchivo::Abrir("sub\\..\\sub\\relativa ñ.log");
    SetCurrentDirectoryW(antes);
    ASSERT_TRUE(log);
    ruta = log->Ruta();
  }
  EXPECT_EQ(ruta, Estrecho((t.carpeta / L"sub" / L"relativa ñ.log").wstring()));
  EXPECT_TRUE(fs::exists(t.carpeta / L"sub" / L"relativa ñ.log"));
}

TEST(BitacoraArchivo, UnVinculoFisicoSeRechazaYSuDestinoQuedaIntacto) {
  // Whoever can write to the log's folder can plant a second name for a file they cannot
  // write: the run must not empty that file through it.
  Temporal t;
  const fs::path ajeno = t.carpeta / L"ajeno.txt";
  const fs::path vinculo = t.carpeta / L"tributa.log";
  std::ofstream(ajeno, std::ios::binary) << "contenido ajeno";
  ASSERT_TRUE(CreateHardLinkW(vinculo.c_str(), ajeno.c_str(), nullptr))
      << "no hard link: " << GetLastError();
  {
    // The system reports both names on the opened handle (under Wine too).
    const HandleArchivo h(CreateFileW(vinculo.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    BY_HANDLE_FILE_INFORMATION info{};
    ASSERT_TRUE(h && GetFileInformationByHandle(h.get(), &info));
    ASSERT_EQ(info.nNumberOfLinks, 2u);
  }
  EXPECT_EQ(Rechazo(vinculo),
            "El archivo de bitácora \"" + Estrecho(vinculo.wstring()) +
                "\" tiene 2 nombres en el disco (vínculos físicos): no se escribe en él, para no "
                "cambiar otro archivo.");
  EXPECT_EQ(Leer(ajeno), "contenido ajeno");
}

TEST(CandadoInstalador, SinEspaciosPrivadosEsElMutexGlobalDeSiempre) {
  FuncionesSistema sin = FuncionesDelSistema();
  sin.createPrivateNamespaceW = nullptr;  // what Wine 8 and every system without them lack
  {
    CandadoInstalador primero(sin);
    EXPECT_FALSE(primero.EnEspacioPrivado());
    EXPECT_EQ(primero.Estado(), EstadoCandado::Tomado);
    const HandleSistema global(
        OpenMutexW(SYNCHRONIZE, FALSE, L"Global\\Vantra.InstalarTributa2023"));
    EXPECT_TRUE(global) << "the lock is not the global mutex";
    CandadoInstalador segundo(sin);
    EXPECT_EQ(segundo.Estado(), EstadoCandado::OtraEjecucion);
  }
  CandadoInstalador despues(sin);  // released with its owner
  EXPECT_EQ(despues.Estado(), EstadoCandado::Tomado);
}

TEST(CandadoInstalador, ElDeEsteSistemaVeQueHayOtraEjecucion) {
  {
    CandadoInstalador primero(FuncionesDelSistema());
    EXPECT_EQ(primero.Estado(), EstadoCandado::Tomado);
    CandadoInstalador segundo(FuncionesDelSistema());
    EXPECT_EQ(segundo.Estado(), EstadoCandado::OtraEjecucion);
  }
  CandadoInstalador despues(FuncionesDelSistema());
  EXPECT_EQ(despues.Estado(), EstadoCandado::Tomado);
}

}  // namespace
}  // namespace vqx
