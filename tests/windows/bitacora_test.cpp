// The log file and the one-run-at-a-time lock through the real kernel32.
#include <windows.h>

#include <gtest/gtest.h>

#include <cwchar>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "platform/bitacora_win32.hpp"
#include "platform/error.hpp"
#include "platform/funciones_sistema.hpp"
#include "platform/proceso_win32.hpp"
#include "platform/sistema_win32.hpp"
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
  // Files planted at the first `cuantos` names of the log of this second and of the next two, in
  // case the clock moves on.
  std::vector<fs::path> Plantar(int cuantos) const {
    SYSTEMTIME ahora;
    GetLocalTime(&ahora);
    FILETIME ft;
    SystemTimeToFileTime(&ahora, &ft);
    std::vector<fs::path> plantados;
    for (int s = 0; s < 3; ++s) {
      ULARGE_INTEGER u{{ft.dwLowDateTime, ft.dwHighDateTime}};
      u.QuadPart += static_cast<ULONGLONG>(s) * 10000000ULL;
      FILETIME f2{u.LowPart, u.HighPart};
      SYSTEMTIME t2;
      FileTimeToSystemTime(&f2, &t2);
      for (int i = 0; i < cuantos; ++i) {
        plantados.push_back(Nombre(t2, i));
        std::ofstream(plantados.back(), std::ios::binary) << "plantado";
      }
    }
    return plantados;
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
    // Support reads it while the run goes on, opened as any reader opens a file.
    const HandleArchivo lector(CreateFileW(Amplio(ruta).c_str(), GENERIC_READ,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    EXPECT_TRUE(lector) << GetLastError();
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
  const std::vector<fs::path> plantados = t.Plantar(3);
  auto log = BitacoraArchivo::CrearEnTemporal();
  ASSERT_TRUE(log);
  log->Anotar("texto de la corrida");
  for (const fs::path& p : plantados) {
    EXPECT_NE(fs::path(Amplio(log->Ruta())), p);
    EXPECT_EQ(Leer(p), "plantado") << "a planted file was written: " << Estrecho(p.wstring());
  }
}

TEST(BitacoraArchivo, ConTodosLosNombresFijosOcupadosTomaUnoAlAzar) {
  // The fixed names follow from the time and the process id, which any user sees: planted all,
  // they must not leave the run without its log.
  Temporal t;
  const std::vector<fs::path> plantados = t.Plantar(kCandidatosFijosBitacora);
  auto log = BitacoraArchivo::CrearEnTemporal();
  ASSERT_TRUE(log);
  log->Anotar("texto de la corrida");
  const std::string nombre = Estrecho(fs::path(Amplio(log->Ruta())).filename().wstring());
  const std::regex alAzar(R"(InstalarTributa-\d{8}-\d{6}-\d+-[0-9A-F]{16}\.log)");
  EXPECT_TRUE(std::regex_match(nombre, alAzar)) << nombre;
  for (const fs::path& p : plantados) EXPECT_EQ(Leer(p), "plantado") << Estrecho(p.wstring());
  const fs::path suyo = Amplio(log->Ruta());
  log.reset();
  EXPECT_NE(Leer(suyo).find("texto de la corrida"), std::string::npos);
}

// A run as SYSTEM gets its temporary folder from GetTempPath2W where the system has it; without
// it (Windows 7, Wine 8), from GetTempPathW.
fs::path carpetaTemporal2;
DWORD WINAPI TemporalDos(DWORD largo, LPWSTR destino) {
  const std::wstring r = carpetaTemporal2.wstring() + L"\\";
  if (largo <= r.size()) return static_cast<DWORD>(r.size() + 1);
  wcscpy(destino, r.c_str());
  return static_cast<DWORD>(r.size());
}

TEST(BitacoraArchivo, LaCarpetaTemporalDeGetTempPath2WDondeLaHay) {
  Temporal t;
  carpetaTemporal2 = t.carpeta / L"SystemTemp";
  fs::create_directories(carpetaTemporal2);
  FuncionesSistema conDos = FuncionesDelSistema();
  conDos.getTempPath2W = &TemporalDos;
  FuncionesSistema sinDos = FuncionesDelSistema();
  sinDos.getTempPath2W = nullptr;
  const std::pair<const FuncionesSistema*, fs::path> casos[] = {{&conDos, carpetaTemporal2},
                                                                {&sinDos, t.carpeta}};
  for (const auto& [funciones, carpeta] : casos) {
    const auto log = BitacoraArchivo::CrearEnTemporal(*funciones);
    ASSERT_TRUE(log);
    EXPECT_EQ(fs::path(Amplio(log->Ruta())).parent_path(), carpeta) << log->Ruta();
  }
}

TEST(BitacoraArchivo, SinCarpetaTemporalNoHayBitacoraYSeDicePorQue) {
  Temporal t;
  const fs::path falta = t.carpeta / L"no existe";
  SetEnvironmentVariableW(L"TMP", falta.c_str());
  SetEnvironmentVariableW(L"TEMP", falta.c_str());
  FuncionesSistema sinDos = FuncionesDelSistema();
  sinDos.getTempPath2W = nullptr;
  try {
    (void)BitacoraArchivo::CrearEnTemporal(sinDos);
    ADD_FAILURE() << "a log was created";
  } catch (const ErrorInstalador& e) {
    EXPECT_EQ(std::string(e.what()).rfind("No se pudo crear el archivo de bitácora \"" +
                                              Estrecho(falta.wstring()) + "\\InstalarTributa-",
                                          0),
              0u)
        << e.what();
    EXPECT_EQ(e.Codigo(), ERROR_PATH_NOT_FOUND);
  }
  EXPECT_FALSE(fs::exists(falta));
}

// The Firebird setup's log: created new by the installer, the next name when the asked one is
// taken (here by a second name of another file), and left empty for the setup to write.
TEST(BitacoraArchivo, LaDelSetupSeCreaNuevaConElSiguienteNombreLibre) {
  Temporal t;
  const fs::path ajeno = t.carpeta / L"importante.cfg";
  const fs::path pedida = t.carpeta / L"tributa-firebird.log";
  std::ofstream(ajeno, std::ios::binary) << "contenido ajeno";
  ASSERT_TRUE(CreateHardLinkW(pedida.c_str(), ajeno.c_str(), nullptr)) << GetLastError();
  const fs::path siguiente = t.carpeta / L"tributa-firebird-1.log";
  EXPECT_EQ(SistemaWin32().CrearBitacora(Estrecho(pedida.wstring())),
            Estrecho(siguiente.wstring()));
  EXPECT_EQ(Leer(ajeno), "contenido ajeno");
  ASSERT_TRUE(fs::exists(siguiente));
  EXPECT_EQ(fs::file_size(siguiente), 0u);
  // The setup then opens it as it likes.
  const HandleArchivo setup(CreateFileW(siguiente.c_str(), GENERIC_WRITE, 0, nullptr,
                                        CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  EXPECT_TRUE(setup) << GetLastError();
  // A folder that is not there: nothing is created, and the error says why.
  const fs::path sinCarpeta = t.carpeta / L"no existe" / L"tributa-firebird.log";
  try {
    (void)SistemaWin32().CrearBitacora(Estrecho(sinCarpeta.wstring()));
    ADD_FAILURE() << "created";
  } catch (const ErrorInstalador& e) {
    EXPECT_EQ(e.Codigo(), ERROR_PATH_NOT_FOUND) << e.what();
  }
  EXPECT_FALSE(fs::exists(sinCarpeta.parent_path()));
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
