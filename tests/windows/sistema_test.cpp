// Processes, folders and copies through the real kernel32 and shell32.
#include <windows.h>
#include <shellapi.h>

#include <atomic>
#include <thread>
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/sistema_win32.hpp"
#include "platform/texto_win32.hpp"

namespace vqx {
namespace {

namespace fs = std::filesystem;

// This test program is also the child that the process tests start:
//   pruebas_windows.exe [anything] --vqx-hijo <exit code> <trace file> [espera:<file>]
// The child waits (at most 10 s) for the awaited file, then writes its command line into the
// trace file and ends with the code (99 when the awaited file never came). It never reaches
// the tests.
[[maybe_unused]] const bool kEsHijo = [] {
  int n = 0;
  LPWSTR* args = CommandLineToArgvW(GetCommandLineW(), &n);
  int k = 1;
  while (args && k < n && std::wstring(args[k]) != L"--vqx-hijo") ++k;
  if (!args || k + 2 >= n) {
    if (args) LocalFree(args);
    return false;
  }
  UINT codigo = static_cast<UINT>(std::wcstoul(args[k + 1], nullptr, 10));
  const std::wstring espera = (k + 3 < n && std::wstring(args[k + 3]).rfind(L"espera:", 0) == 0)
                                  ? std::wstring(args[k + 3]).substr(7)
                                  : std::wstring();
  if (!espera.empty()) {
    for (int i = 0; i < 500 && GetFileAttributesW(espera.c_str()) == INVALID_FILE_ATTRIBUTES; ++i)
      Sleep(20);
    if (GetFileAttributesW(espera.c_str()) == INVALID_FILE_ATTRIBUTES) codigo = 99;
  }
  HANDLE h = CreateFileW(args[k + 2], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (h != INVALID_HANDLE_VALUE) {
    const std::string linea = Estrecho(GetCommandLineW());
    DWORD escritos = 0;
    WriteFile(h, linea.data(), static_cast<DWORD>(linea.size()), &escritos, nullptr);
    CloseHandle(h);
  }
  LocalFree(args);
  ExitProcess(codigo);
}();

std::string Leer(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

void Escribir(const fs::path& p, const std::string& contenido) {
  fs::create_directories(p.parent_path());
  std::ofstream f(p, std::ios::binary | std::ios::trunc);
  f << contenido;
}

fs::path EsteExe() {
  wchar_t buffer[MAX_PATH * 2];
  const DWORD n = GetModuleFileNameW(nullptr, buffer, MAX_PATH * 2);
  return fs::path(std::wstring(buffer, n));
}

std::string U(const fs::path& p) { return Estrecho(p.wstring()); }

class Sistema : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    raiz_ = fs::path(temp) / L"vqx pruebas sistema";
    std::error_code e;
    fs::remove_all(raiz_, e);
    fs::create_directories(raiz_);
  }
  void TearDown() override {
    std::error_code e;
    fs::remove_all(raiz_, e);
  }
  // The line the installer would pass: the program quoted, then the arguments.
  static std::string Linea(const fs::path& programa, const std::string& argumentos) {
    std::string linea = "\"";
    linea += U(programa);
    linea += "\" ";
    linea += argumentos;
    return linea;
  }
  std::string ArgsHijo(int salida, const fs::path& traza, const fs::path& espera = {}) const {
    std::string a = "--vqx-hijo " + std::to_string(salida) + " \"" + U(traza) + "\"";
    if (!espera.empty()) a += " \"espera:" + U(espera) + "\"";
    return a;
  }

  fs::path raiz_;
  SistemaWin32 sistema_;
};

// ---- EjecutarYEsperar ------------------------------------------------------------------------

TEST_F(Sistema, EjecutarYEsperarDevuelveElCodigoDeSalida) {
  for (int codigo : {0, 1, 3, 1603}) {
    const fs::path traza = raiz_ / ("traza" + std::to_string(codigo) + ".txt");
    const ResultadoProceso r =
        sistema_.EjecutarYEsperar(U(EsteExe()), Linea(EsteExe(), ArgsHijo(codigo, traza)));
    EXPECT_TRUE(r.iniciado) << codigo;
    EXPECT_EQ(r.codigoSalida, static_cast<std::uint32_t>(codigo));
    EXPECT_EQ(r.error, 0u);
  }
}

TEST_F(Sistema, EjecutarYEsperarEsperaAQueTermine) {
  // The child writes its trace only as its last act, after a signal this test gives from a
  // second thread; a call that returned before the child ended would find no trace.
  const fs::path traza = raiz_ / "traza.txt";
  const fs::path senal = raiz_ / "senal.txt";
  HANDLE hilo = CreateThread(
      nullptr, 0,
      [](LPVOID p) WINAPI -> DWORD {
        Sleep(300);
        Escribir(*static_cast<fs::path*>(p), "ya");
        return 0;
      },
      const_cast<fs::path*>(&senal), 0, nullptr);
  ASSERT_NE(hilo, nullptr);
  const ResultadoProceso r =
      sistema_.EjecutarYEsperar(U(EsteExe()), Linea(EsteExe(), ArgsHijo(5, traza, senal)));
  WaitForSingleObject(hilo, INFINITE);
  CloseHandle(hilo);
  EXPECT_TRUE(r.iniciado);
  EXPECT_EQ(r.codigoSalida, 5u) << "99: the child was never signalled";
  EXPECT_TRUE(fs::exists(traza)) << "returned before the child ended";
}

// A limit that comes first leaves the program running, never ended; it is then found among the
// running processes by its image's file name.
TEST_F(Sistema, EjecutarYEsperarConPlazoDejaCorriendoLoQueNoTermina) {
  const fs::path traza = raiz_ / "traza.txt";
  const fs::path senal = raiz_ / "senal.txt";
  const ResultadoProceso r = sistema_.EjecutarYEsperar(
      U(EsteExe()), Linea(EsteExe(), ArgsHijo(7, traza, senal)), std::chrono::milliseconds(100));
  EXPECT_TRUE(r.iniciado);
  EXPECT_TRUE(r.sigueCorriendo);
  EXPECT_FALSE(r.esperaFallida);
  ASSERT_NE(r.pid, 0u);
  HANDLE hijo = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, r.pid);
  ASSERT_NE(hijo, nullptr) << "the child is not running";
  EXPECT_EQ(WaitForSingleObject(hijo, 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "it was ended";

  std::string nombre = U(EsteExe().filename());
  for (char& c : nombre) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  bool hallado = false;
  for (const ProcesoEnCurso& p : sistema_.ProcesosConImagen(nombre))
    if (p.pid == r.pid) {
      hallado = true;
      EXPECT_EQ(fs::path(Amplio(p.imagen)).filename(), EsteExe().filename()) << p.imagen;
    }
  EXPECT_TRUE(hallado) << "not found by its image's name";
  EXPECT_TRUE(sistema_.ProcesosConImagen("Instalar_Firebird_2.5.exe").empty());

  // Let it end, and it ends as it would have.
  Escribir(senal, "ya");
  EXPECT_EQ(WaitForSingleObject(hijo, 20000), static_cast<DWORD>(WAIT_OBJECT_0));
  DWORD codigo = 0;
  EXPECT_TRUE(GetExitCodeProcess(hijo, &codigo));
  EXPECT_EQ(codigo, 7u);
  CloseHandle(hijo);
}

TEST_F(Sistema, EjecutarYEsperarPasaLaLineaDeComandoTalCual) {
  const fs::path programa = raiz_ / L"con espacios" / L"Instalar prueba 2.5.exe";
  fs::create_directories(programa.parent_path());
  ASSERT_TRUE(CopyFileW(EsteExe().c_str(), programa.c_str(), FALSE));
  const fs::path traza = raiz_ / "otra carpeta" / "traza.txt";
  fs::create_directories(traza.parent_path());
  const std::string linea = Linea(programa, "/silent " + ArgsHijo(0, traza));
  const ResultadoProceso r = sistema_.EjecutarYEsperar(U(programa), linea);
  ASSERT_TRUE(r.iniciado) << "error " << r.error;
  EXPECT_EQ(r.codigoSalida, 0u);
  EXPECT_EQ(Leer(traza), linea);
}

TEST_F(Sistema, EjecutarYEsperarConProgramaInexistenteNoIniciaNadaYDaSuError) {
  const fs::path falta = raiz_ / "no esta" / "Instalar_Firebird_2.5.exe";
  ResultadoProceso r = sistema_.EjecutarYEsperar(U(falta), Linea(falta, "/silent"));
  EXPECT_FALSE(r.iniciado);
  EXPECT_EQ(r.error, static_cast<std::uint32_t>(ERROR_PATH_NOT_FOUND));

  fs::create_directories(raiz_ / "vacia");
  const fs::path tampoco = raiz_ / "vacia" / "Instalar_Firebird_2.5.exe";
  r = sistema_.EjecutarYEsperar(U(tampoco), Linea(tampoco, "/silent"));
  EXPECT_FALSE(r.iniciado);
  EXPECT_EQ(r.error, static_cast<std::uint32_t>(ERROR_FILE_NOT_FOUND));
}

// Copies of this program named like the setup program, in the current folder and in a folder
// first on PATH, for as long as the object lives.
class CopiasPlantadas {
 public:
  CopiasPlantadas(const fs::path& raiz, const fs::path& exe) {
    const fs::path actual = raiz / "actual";
    const fs::path enRuta = raiz / "en ruta";
    for (const fs::path& c : {actual, enRuta}) {
      fs::create_directories(c);
      CopyFileW(exe.c_str(), (c / L"Instalar_Firebird_2.5.exe").c_str(), FALSE);
    }
    GetCurrentDirectoryW(MAX_PATH, actualAntes_);
    const DWORD n = GetEnvironmentVariableW(L"PATH", nullptr, 0);
    path_.resize(n);
    path_.resize(GetEnvironmentVariableW(L"PATH", path_.data(), n));
    SetCurrentDirectoryW(actual.c_str());
    SetEnvironmentVariableW(L"PATH", (enRuta.wstring() + L";" + path_).c_str());
  }
  ~CopiasPlantadas() {
    SetCurrentDirectoryW(actualAntes_);
    SetEnvironmentVariableW(L"PATH", path_.c_str());
  }

 private:
  wchar_t actualAntes_[MAX_PATH] = {};
  std::wstring path_;
};

TEST_F(Sistema, EjecutarYEsperarNoBuscaElProgramaEnLaCarpetaActualNiEnElPath) {
  // A program of the same name in the current folder and on PATH must not stand in for the
  // missing one: the path given is the only one tried.
  const fs::path traza = raiz_ / "traza.txt";
  const fs::path falta = raiz_ / "instalador" / "Instalar_Firebird_2.5.exe";
  const std::string args = ArgsHijo(0, traza);
  ResultadoProceso conRuta, soloNombre;
  {
    CopiasPlantadas plantadas(raiz_, EsteExe());
    conRuta = sistema_.EjecutarYEsperar(U(falta), Linea(falta, args));
    soloNombre = sistema_.EjecutarYEsperar(U(falta), "Instalar_Firebird_2.5.exe " + args);
  }
  EXPECT_FALSE(conRuta.iniciado);
  EXPECT_FALSE(soloNombre.iniciado);
  EXPECT_FALSE(fs::exists(traza)) << "a planted copy ran: " << Leer(traza);
}

TEST_F(Sistema, EjecutarYEsperarNoEjecutaUnNombreQueNoEsRutaCompleta) {
  // The contract is a full path; a bare or relative name would be taken from the current
  // folder, where anything could sit.
  const fs::path traza = raiz_ / "traza.txt";
  const std::string args = ArgsHijo(0, traza);
  ResultadoProceso desnudo, relativo, desdeLaRaiz, enLaUnidad;
  {
    CopiasPlantadas plantadas(raiz_, EsteExe());
    desnudo = sistema_.EjecutarYEsperar("Instalar_Firebird_2.5.exe",
                                        "\"Instalar_Firebird_2.5.exe\" " + args);
    relativo = sistema_.EjecutarYEsperar(".\\Instalar_Firebird_2.5.exe",
                                         "\".\\Instalar_Firebird_2.5.exe\" " + args);
    // Both name the planted copy, yet neither is a full path: "\\..." hangs on the current
    // drive, "C:x" on that drive's current folder.
    const std::string copia = U(fs::current_path() / L"Instalar_Firebird_2.5.exe");
    const std::string sinUnidad = copia.substr(2);
    const std::string unidadSola = copia.substr(0, 2) + "Instalar_Firebird_2.5.exe";
    desdeLaRaiz = sistema_.EjecutarYEsperar(sinUnidad, "\"" + sinUnidad + "\" " + args);
    enLaUnidad = sistema_.EjecutarYEsperar(unidadSola, "\"" + unidadSola + "\" " + args);
  }
  EXPECT_FALSE(desnudo.iniciado);
  EXPECT_FALSE(relativo.iniciado);
  EXPECT_FALSE(desdeLaRaiz.iniciado);
  EXPECT_FALSE(enLaUnidad.iniciado);
  EXPECT_FALSE(fs::exists(traza)) << "a planted copy ran: " << Leer(traza);
}

// While the child runs, the window stays disabled and its messages keep flowing.
struct Observacion {
  bool atendido = false;
  bool habilitadaDurante = true;
  fs::path senal;
};
Observacion* gObservacion = nullptr;
constexpr UINT kMensajePrueba = WM_APP + 7;

LRESULT CALLBACK ProcedimientoPrueba(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == kMensajePrueba && gObservacion) {
    gObservacion->atendido = true;
    gObservacion->habilitadaDurante = IsWindowEnabled(h) != FALSE;
    // Only a pumped message lets the child finish.
    Escribir(gObservacion->senal, "bombeado");
    return 0;
  }
  return DefWindowProcW(h, m, w, l);
}

// A plain top-level window of its own class for the waits below to keep alive.
HWND VentanaDePrueba(WNDPROC procedimiento, const wchar_t* clase) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = procedimiento;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = clase;
  RegisterClassW(&wc);
  return CreateWindowExW(0, clase, clase, WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr,
                         wc.hInstance, nullptr);
}

TEST_F(Sistema, EjecutarYEsperarAtiendeLosMensajesConLaVentanaDeshabilitada) {
  HWND ventana = VentanaDePrueba(ProcedimientoPrueba, L"VqxPruebaEspera");
  ASSERT_NE(ventana, nullptr);
  Observacion obs;
  obs.senal = raiz_ / "senal.txt";
  gObservacion = &obs;
  sistema_.FijarVentana(ventana);

  PostMessageW(ventana, kMensajePrueba, 0, 0);
  const fs::path traza = raiz_ / "traza.txt";
  const ResultadoProceso r =
      sistema_.EjecutarYEsperar(U(EsteExe()), Linea(EsteExe(), ArgsHijo(0, traza, obs.senal)));
  const bool habilitadaDespues = IsWindowEnabled(ventana) != FALSE;

  gObservacion = nullptr;
  sistema_.FijarVentana(nullptr);
  DestroyWindow(ventana);
  EXPECT_EQ(r.codigoSalida, 0u) << "99: no message was dispatched during the wait";
  EXPECT_TRUE(obs.atendido);
  EXPECT_FALSE(obs.habilitadaDurante) << "the window must take no input while it waits";
  EXPECT_TRUE(habilitadaDespues);
}

TEST_F(Sistema, EjecutarYEsperarConservaUnPedidoDeSalir) {
  const fs::path traza = raiz_ / "traza.txt";
  PostQuitMessage(42);
  const ResultadoProceso r =
      sistema_.EjecutarYEsperar(U(EsteExe()), Linea(EsteExe(), ArgsHijo(0, traza)));
  EXPECT_TRUE(r.iniciado);
  MSG msg{};
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE))
      << "the quit request was lost during the wait";
  EXPECT_EQ(msg.wParam, 42u);
}

// A wait for another thread's work keeps the window painted and disabled.
struct Pintura {
  int pintadas = 0;
  bool habilitadaAlPintar = true;
};
Pintura* gPintura = nullptr;

LRESULT CALLBACK ProcedimientoPintura(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_PAINT && gPintura) {
    PAINTSTRUCT ps;
    BeginPaint(h, &ps);
    EndPaint(h, &ps);
    ++gPintura->pintadas;
    gPintura->habilitadaAlPintar = IsWindowEnabled(h) != FALSE;
    return 0;
  }
  return DefWindowProcW(h, m, w, l);
}

TEST(EsperaConVentana, PintaLaVentanaDeshabilitadaMientrasOtroHiloTrabaja) {
  HWND ventana = VentanaDePrueba(ProcedimientoPintura, L"VqxPruebaPintura");
  ASSERT_NE(ventana, nullptr);
  ShowWindow(ventana, SW_SHOWNOACTIVATE);
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  Pintura pintura;
  gPintura = &pintura;

  std::atomic<bool> terminado{false};
  std::thread trabajador([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    terminado = true;
  });
  InvalidateRect(ventana, nullptr, TRUE);  // covered and uncovered while the worker runs
  const bool listo = EsperarConVentanaPintada(ventana, std::chrono::milliseconds(5000),
                                              [&] { return terminado.load(); });
  trabajador.join();
  const bool habilitadaDespues = IsWindowEnabled(ventana) != FALSE;
  const int pintadasDurante = pintura.pintadas;

  // Nothing finishes: the wait ends at its deadline and says so.
  const bool nunca = EsperarConVentanaPintada(ventana, std::chrono::milliseconds(50),
                                              [] { return false; });
  gPintura = nullptr;
  DestroyWindow(ventana);
  EXPECT_TRUE(listo);
  EXPECT_GE(pintadasDurante, 1) << "the window was not painted during the wait";
  EXPECT_FALSE(pintura.habilitadaAlPintar) << "the window must take no input while it waits";
  EXPECT_TRUE(habilitadaDespues);
  EXPECT_FALSE(nunca);
}

// ---- Folders and copies ----------------------------------------------------------------------

TEST_F(Sistema, CrearCarpetasCreaCadaNivelYAceptaLaExistente) {
  const fs::path honda = raiz_ / L"Ravozo QX" / L"2023" / L"a" / L"ñandú";
  EXPECT_TRUE(sistema_.CrearCarpetas(U(honda)));
  EXPECT_TRUE(fs::is_directory(honda));
  EXPECT_TRUE(sistema_.CrearCarpetas(U(honda))) << "an existing folder";
  EXPECT_TRUE(sistema_.CrearCarpetas(U(honda) + "\\")) << "with a trailing backslash";
  EXPECT_TRUE(sistema_.CrearCarpetas(U(raiz_ / "x" / "y") + "/z")) << "forward slashes";
  EXPECT_TRUE(fs::is_directory(raiz_ / "x" / "y" / "z"));
}

TEST_F(Sistema, CrearCarpetasFallaDondeUnArchivoOcupaElNombre) {
  Escribir(raiz_ / "ocupado", "archivo");
  EXPECT_FALSE(sistema_.CrearCarpetas(U(raiz_ / "ocupado" / "debajo")));
  EXPECT_FALSE(sistema_.CrearCarpetas(U(raiz_ / "ocupado")));
  EXPECT_FALSE(sistema_.CrearCarpetas(""));
}

// The two copies: the seed's creates a new file only, in a folder that exists; the shell's
// (the server files) replaces what is there without asking and creates the folders that are
// missing. Neither leaves anything behind when the source is missing.
struct CasoCopia {
  const char* nombre;
  bool shell;
  bool hayOrigen;
  const wchar_t* destino;  // below the test's folder
  const char* previo;      // the destination's content before the copy; null when it has none
  bool copia;
};

const CasoCopia kCasosCopia[] = {
    {"semilla: en una carpeta que existe", false, true, L"datos\\vantraxx.mqx", nullptr, true},
    {"semilla: nunca reemplaza", false, true, L"datos\\vantraxx.mqx",
     "datos del usuario, más largos que la semilla", false},
    {"semilla: sin origen", false, false, L"datos\\vantraxx.mqx", nullptr, false},
    {"semilla: no crea carpetas", false, true, L"falta\\vantraxx.mqx", nullptr, false},
    {"shell: reemplaza sin preguntar", true, true,
     L"Program Files\\Firebird\\Firebird_2_5\\security2.fdb",
     "base de seguridad de fábrica, más larga", true},
    {"shell: crea las carpetas que faltan", true, true, L"Firebird_2_5\\udf\\vqxudfs.dll", nullptr,
     true},
    {"shell: sin origen", true, false, L"Firebird_2_5\\udf\\vqxudfsC.dll", nullptr, false},
};

TEST_F(Sistema, CopiasDeArchivos) {
  for (const CasoCopia& c : kCasosCopia) {
    SCOPED_TRACE(c.nombre);
    const fs::path caso = raiz_ / std::to_string(&c - kCasosCopia);
    const fs::path origen = caso / "instalador" / fs::path(c.destino).filename();
    const fs::path destino = caso / c.destino;
    const std::string nuevo = "contenido nuevo";
    if (c.hayOrigen) Escribir(origen, nuevo);
    if (c.previo) Escribir(destino, c.previo);
    fs::create_directories(caso / "datos");
    const bool copio =
        c.shell ? sistema_.CopiarArchivoShell(U(origen), U(destino)) == 0
                : sistema_.CopiarArchivoNuevo(U(origen), U(caso), "\\" + U(c.destino));
    EXPECT_EQ(copio, c.copia);
    if (c.copia || c.previo) {
      EXPECT_EQ(Leer(destino), c.copia ? nuevo : std::string(c.previo));
    } else {
      EXPECT_FALSE(fs::exists(destino));
    }
    if (c.hayOrigen) {
      EXPECT_EQ(Leer(origen), nuevo) << "the source stays as it was";
    }
  }
}

TEST(CopiaShell, SinPreguntasNiCajasDeErrorPropiasDelShell) {
  // Wine's shell shows no error boxes, so the flags themselves are what can be checked.
  EXPECT_EQ(kBanderasCopiaShell,
            FOF_SILENT | FOF_NOCONFIRMATION | FOF_ALLOWUNDO | FOF_NOERRORUI);
  EXPECT_EQ(kBanderasCopiaShell, 0x0454);
}

TEST_F(Sistema, ConsultasDelSistema) {
  EXPECT_TRUE(sistema_.EsWindows64()) << "a 64-bit build runs only on 64-bit Windows";
  EXPECT_EQ(sistema_.CarpetaInstalador(), U(EsteExe().parent_path()));
  EXPECT_TRUE(sistema_.ExisteArchivo(U(EsteExe())));
  EXPECT_FALSE(sistema_.ExisteArchivo(U(raiz_))) << "a folder is not a file";
  EXPECT_FALSE(sistema_.ExisteArchivo(U(raiz_ / "no hay.exe")));
}

}  // namespace
}  // namespace vqx
