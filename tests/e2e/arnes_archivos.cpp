// The harness's files and fixtures: what the test run provides, files on disk, the test client
// library in the system folder and the fixture base of every end-to-end test.
#include "tests/e2e/arnes.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <stdexcept>

#include "platform/cifrado_win32.hpp"
#include "platform/texto_win32.hpp"

#ifndef VQX_E2E_INSTALADOR_DEF
#define VQX_E2E_INSTALADOR_DEF ""
#endif
#ifndef VQX_E2E_SETUP_DEF
#define VQX_E2E_SETUP_DEF ""
#endif
#ifndef VQX_E2E_GDS32_DEF
#define VQX_E2E_GDS32_DEF ""
#endif
#ifndef VQX_E2E_CIFRADO_DEF
#define VQX_E2E_CIFRADO_DEF ""
#endif
#ifndef VQX_E2E_CIFRADO_INCOMPLETO_DEF
#define VQX_E2E_CIFRADO_INCOMPLETO_DEF ""
#endif
#ifndef VQX_E2E_CIFRADO_MALO_DEF
#define VQX_E2E_CIFRADO_MALO_DEF ""
#endif
#ifndef VQX_E2E_CAPTURAS_DEF
#define VQX_E2E_CAPTURAS_DEF ""
#endif

namespace vqx::e2e {
using namespace interno;

std::string interno::Entorno(const char* nombre) {
  const std::wstring w = Amplio(nombre);
  const DWORD n = GetEnvironmentVariableW(w.c_str(), nullptr, 0);
  if (n == 0) return {};
  std::wstring valor(n, L'\0');
  const DWORD m = GetEnvironmentVariableW(w.c_str(), valor.data(), n);
  valor.resize(m);
  return Estrecho(valor);
}

// With VQX_E2E_TRAZA=1 the harness tells on stderr what it does and when.
void interno::Traza(const std::string& que) {
  static const bool activa = Entorno("VQX_E2E_TRAZA") == "1";
  if (!activa) return;
  static const auto inicio = std::chrono::steady_clock::now();
  const auto ms = std::chrono::duration_cast<Milisegundos>(std::chrono::steady_clock::now() - inicio);
  std::fprintf(stderr, "[arnés %7lld ms] %s\n", static_cast<long long>(ms.count()), que.c_str());
}

namespace {

// A path from the build (`variable`, when given and set, overrides it): a Unix path (the build
// tree seen from Wine) is reached through Z:.
fs::path RutaDeLaConstruccion(const char* variable, const char* predeterminada) {
  std::string s = variable ? Entorno(variable) : std::string();
  if (s.empty()) s = predeterminada;
  if (!s.empty() && s.front() == '/') {
    std::replace(s.begin(), s.end(), '/', '\\');
    s = "Z:" + s;
  }
  return Ruta(s);
}

}  // namespace

// ---- What the test run provides -------------------------------------------------------------

fs::path RutaInstalador() { return RutaDeLaConstruccion("VQX_E2E_INSTALADOR", VQX_E2E_INSTALADOR_DEF); }
fs::path RutaSetupFalso() { return RutaDeLaConstruccion("VQX_E2E_SETUP", VQX_E2E_SETUP_DEF); }
fs::path RutaGds32Falsa() { return RutaDeLaConstruccion("VQX_E2E_GDS32", VQX_E2E_GDS32_DEF); }
fs::path RutaCifradoFalso() { return RutaDeLaConstruccion("VQX_E2E_CIFRADO", VQX_E2E_CIFRADO_DEF); }
fs::path RutaCifradoIncompleto() {
  return RutaDeLaConstruccion("VQX_E2E_CIFRADO_INCOMPLETO", VQX_E2E_CIFRADO_INCOMPLETO_DEF);
}

fs::path RutaCifradoMalo() {
  return RutaDeLaConstruccion("VQX_E2E_CIFRADO_MALO", VQX_E2E_CIFRADO_MALO_DEF);
}

Cifrado& CifradoDePrueba() {
  static const PaginaAnsiSistema pagina;
  static CifradoBiblioteca cifrado = [] {
    // Loaded from the harness's build folder only; the system folder is not asked.
    const BibliotecaCifrado b = CargarBibliotecaCifrado(
        Texto(RutaDeLaConstruccion(nullptr, VQX_E2E_CIFRADO_DEF).parent_path()), "");
    return CifradoBiblioteca(b.encriptar, b.desencriptar, pagina);
  }();
  return cifrado;
}

fs::path CarpetaCapturas() { return RutaDeLaConstruccion("VQX_CAPTURAS", VQX_E2E_CAPTURAS_DEF); }

double FactorEspera() {
  static const double factor = [] {
    const std::string s = Entorno("VQX_E2E_FACTOR_ESPERA");
    char* fin = nullptr;
    const double f = s.empty() ? 1.0 : std::strtod(s.c_str(), &fin);
    return (s.empty() || (fin && *fin == '\0')) && f >= 1.0 ? f : 1.0;
  }();
  return factor;
}

Milisegundos Escalada(Milisegundos espera) {
  const double escalada = static_cast<double>(espera.count()) * FactorEspera();
  return Milisegundos(static_cast<Milisegundos::rep>(escalada));
}

bool InstaladorDe32Bits() {
  static const bool de32 = [] {
    DWORD tipo = 0;
    return GetBinaryTypeW(RutaInstalador().c_str(), &tipo) && tipo == SCS_32BIT_BINARY;
  }();
  return de32;
}

bool EsWine() {
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

// ---- Files -----------------------------------------------------------------------------------

bool ExisteArchivo(const fs::path& p) {
  const DWORD a = GetFileAttributesW(p.c_str());
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool ExisteCarpeta(const fs::path& p) {
  const DWORD a = GetFileAttributesW(p.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

void EscribirArchivo(const fs::path& p, const std::string& contenido) {
  std::error_code e;
  fs::create_directories(p.parent_path(), e);
  HandleArchivo h(CreateFileW(p.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!h) throw std::runtime_error("No se pudo crear " + Texto(p));
  DWORD escritos = 0;
  if (!WriteFile(h.get(), contenido.data(), static_cast<DWORD>(contenido.size()), &escritos,
                 nullptr) ||
      escritos != contenido.size())
    throw std::runtime_error("No se pudo escribir " + Texto(p));
}

std::optional<std::string> LeerArchivo(const fs::path& p) {
  HandleArchivo h(CreateFileW(p.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!h) return std::nullopt;
  std::string contenido;
  char buffer[4096];
  DWORD leidos = 0;
  while (ReadFile(h.get(), buffer, sizeof(buffer), &leidos, nullptr) && leidos > 0)
    contenido.append(buffer, leidos);
  return contenido;
}

void Copiar(const fs::path& origen, const fs::path& destino) {
  std::error_code e;
  fs::create_directories(destino.parent_path(), e);
  if (!CopyFileW(origen.c_str(), destino.c_str(), FALSE))
    throw std::runtime_error("No se pudo copiar " + Texto(origen) + " a " + Texto(destino) + " (" +
                             TextoErrorSistema(GetLastError()) + ")");
}

void BorrarArbol(const fs::path& p) {
  std::error_code e;
  fs::remove_all(p, e);
}

namespace {

// The Unix name Wine gives a Windows path (Wine's own kernel32 export); empty when there is none.
std::string NombreUnix(const fs::path& p) {
  using Funcion = char*(__cdecl*)(const wchar_t*);
  const auto f = reinterpret_cast<Funcion>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
  char* nombre = f ? f(p.c_str()) : nullptr;
  if (!nombre) return {};
  std::string r = nombre;
  HeapFree(GetProcessHeap(), 0, nombre);
  return r;
}

}  // namespace

namespace {

// Starts a Unix program (Wine takes it from its Unix path on drive Z:) and waits until `hecho`
// holds: Wine cannot wait for a Unix process.
template <typename F>
bool EjecutarUnix(std::wstring linea, F hecho) {
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(nullptr, linea.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                      &pi))
    return false;
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return EsperarQue(hecho);
}

// The links made and not yet removed: removed when the test ends, before its folder goes.
std::vector<fs::path>& Vinculos() {
  static std::vector<fs::path> vinculos;
  return vinculos;
}

}  // namespace

namespace {

// A Unix symbolic link at `vinculo` to `destino`, made once `hecho` holds.
bool VincularUnix(const fs::path& vinculo, const fs::path& destino,
                  const std::function<bool()>& hecho) {
  if (!EsWine()) return false;
  const std::string de = NombreUnix(destino);
  const std::string padre = NombreUnix(vinculo.parent_path());
  if (de.empty() || padre.empty()) return false;
  const std::string a = padre + "/" + Texto(vinculo.filename());
  Vinculos().push_back(vinculo);
  return EjecutarUnix(L"Z:\\bin\\ln -sfn \"" + Amplio(de) + L"\" \"" + Amplio(a) + L"\"", hecho);
}

}  // namespace

bool VincularCarpeta(const fs::path& vinculo, const fs::path& destino) {
  return VincularUnix(vinculo, destino, [&] {
    const DWORD atributos = GetFileAttributesW(vinculo.c_str());
    return atributos != INVALID_FILE_ATTRIBUTES && (atributos & FILE_ATTRIBUTE_REPARSE_POINT);
  });
}

bool VincularArchivo(const fs::path& vinculo, const fs::path& destino) {
  return VincularUnix(vinculo, destino, [&] {
    return GetFileAttributesW(vinculo.c_str()) != INVALID_FILE_ATTRIBUTES;
  });
}

bool QuitarVinculo(const fs::path& vinculo) {
  auto& v = Vinculos();
  v.erase(std::remove(v.begin(), v.end(), vinculo), v.end());
  // The link's own name: Wine would give the Unix name of where it leads.
  const std::string padre = NombreUnix(vinculo.parent_path());
  if (padre.empty()) return false;
  const std::string nombre = padre + "/" + Texto(vinculo.filename());
  return EjecutarUnix(L"Z:\\bin\\rm -f \"" + Amplio(nombre) + L"\"", [&] {
    return GetFileAttributesW(vinculo.c_str()) == INVALID_FILE_ATTRIBUTES;
  });
}

fs::path Ruta(const std::string& utf8) { return fs::path(Amplio(utf8)); }
std::string Texto(const fs::path& p) { return Estrecho(p.wstring()); }

// ---- The test client library -----------------------------------------------------------------

fs::path Gds32Falsa::RutaVista() {
  wchar_t buffer[MAX_PATH];
  const UINT n = GetSystemDirectoryW(buffer, MAX_PATH);
  return fs::path(std::wstring(buffer, n)) / L"gds32.dll";
}

fs::path Gds32Falsa::RutaDll() {
  // A 32-bit installer's System32 is SysWOW64 (empty answer: no such folder, a 32-bit system).
  wchar_t buffer[MAX_PATH];
  const UINT n = InstaladorDe32Bits() ? GetSystemWow64DirectoryW(buffer, MAX_PATH) : 0;
  return n == 0 || n >= MAX_PATH ? RutaVista() : fs::path(std::wstring(buffer, n)) / L"gds32.dll";
}

fs::path Gds32Falsa::RutaFixture() {
  return RutaDll().parent_path() / L"gds32_falso.ini";
}

fs::path Gds32Falsa::RutaBitacora() {
  return RutaDll().parent_path() / L"gds32_falso.log";
}

void Gds32Falsa::Quitar() {
  for (const fs::path& p : {RutaDll(), RutaFixture(), RutaBitacora()}) DeleteFileW(p.c_str());
}

Gds32Falsa::Gds32Falsa(const ServidorFalso& servidor, std::uint16_t puerto) {
  Quitar();
  Copiar(RutaGds32Falsa(), RutaDll());
  std::string fixture = "version=" + servidor.version + "\r\nubicacion=" + servidor.ubicacion +
                        "\r\npuerto=" + std::to_string(puerto) + "\r\n";
  if (servidor.cuelga) fixture += "cuelga=si\r\n";
  for (const std::string& c : servidor.claves) fixture += "clave=" + c + "\r\n";
  if (servidor.red != 0) fixture += "red=" + std::to_string(servidor.red) + "\r\n";
  EscribirArchivo(RutaFixture(), fixture);
}

Gds32Falsa::~Gds32Falsa() { Quitar(); }

// ---- Fixture base ----------------------------------------------------------------------------

void PruebaE2E::SetUp() {
  if (!EsWine() && Entorno("VQX_E2E_MAQUINA_DESECHABLE") != "1")
    GTEST_SKIP() << "Estas pruebas borran claves de HKEY_LOCAL_MACHINE: fuera de Wine solo corren "
                    "con VQX_E2E_MAQUINA_DESECHABLE=1, en una máquina de pruebas.";
  if (EsWine()) {
    // The virtual display has no window manager: Wine would wait two seconds for one each time
    // a window is hidden. Windows it does not hand to a manager need no waiting.
    static const bool sinGestor = [] {
      Clave h;
      if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Wine\\X11 Driver", 0, nullptr, 0,
                          KEY_SET_VALUE, nullptr, h.put(), nullptr) != ERROR_SUCCESS)
        return false;
      static const wchar_t kNo[] = L"N";
      return RegSetValueExW(h.get(), L"Managed", 0, REG_SZ, reinterpret_cast<const BYTE*>(kNo),
                            sizeof(kNo)) == ERROR_SUCCESS;
    }();
    (void)sinGestor;
  }
  LimpiarRegistro();
  Gds32Falsa::Quitar();
  // No test depends on what holds 3050 on this machine: the server's port is our own.
  puerto_.emplace(false);

  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string nombre = std::string(info->test_suite_name()) + "." + info->name();
  for (char& c : nombre)
    if (c == '/' || c == '\\' || c == ':' || c == '*' || c == '?') c = '_';
  std::string raiz = Entorno("VQX_E2E_RAIZ");
  if (raiz.empty()) raiz = "C:\\vqx-e2e";
  carpeta_ = Ruta(raiz) / Ruta(nombre);
  BorrarArbol(carpeta_);
  std::error_code e;
  fs::create_directories(carpeta_, e);
  ASSERT_TRUE(ExisteCarpeta(carpeta_)) << Texto(carpeta_);
}

void PruebaE2E::TearDown() {
  for (Instalador& i : lanzados_) i.Matar();
  lanzados_.clear();
  // A failed test keeps the client library's log beside its files.
  if (HasFailure() && ExisteArchivo(Gds32Falsa::RutaBitacora()))
    CopyFileW(Gds32Falsa::RutaBitacora().c_str(), (carpeta_ / L"gds32_falso.log").c_str(), FALSE);
  gds32_.reset();
  Gds32Falsa::Quitar();
  puerto_.reset();
  LimpiarRegistro();
  while (!Vinculos().empty()) {
    const fs::path vinculo = Vinculos().back();  // a copy: removing it ends the entry
    QuitarVinculo(vinculo);
  }
  // A failed test keeps its folder to look at.
  if (!HasFailure() && !carpeta_.empty()) BorrarArbol(carpeta_);
}

fs::path PruebaE2E::PrepararInstalador(const std::vector<std::pair<fs::path, std::string>>& junto,
                                       bool conCifrado) {
  const fs::path app = carpeta_ / L"app";
  const fs::path exe = app / L"InstalarTributa.exe";
  Copiar(RutaInstalador(), exe);
  if (conCifrado) Copiar(RutaCifradoFalso(), app / Ruta(kBibliotecaCifrado));
  for (const auto& [origen, nombre] : junto) Copiar(origen, app / Ruta(nombre));
  return exe;
}

Instalador& PruebaE2E::Lanzar(const Lanzamiento& l) {
  lanzados_.push_back(Instalador::Lanzar(l));
  return lanzados_.back();
}

void PruebaE2E::InstalarGds32(const ServidorFalso& servidor) {
  gds32_.reset();
  if (RutaGds32Falsa().empty() || !ExisteArchivo(RutaGds32Falsa())) {
    // The run goes on without a client library; what needs the server fails on its own.
    ADD_FAILURE() << "No está la biblioteca de prueba gds32.dll (objetivo gds32): "
                  << Texto(RutaGds32Falsa());
    return;
  }
  puerto_.reset();
  puerto_.emplace(servidor.escucha);
  gds32_.emplace(servidor, puerto_->Numero());
}

void PruebaE2E::EscucharServidor() {
  puerto_.reset();
  puerto_.emplace(true);
}

std::string PruebaE2E::NombreCaptura(const std::string& sufijo) const {
  return Texto(carpeta_.filename()) + (sufijo.empty() ? "" : "-" + sufijo);
}

}  // namespace vqx::e2e
