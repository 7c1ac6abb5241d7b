#include "platform/sistema_win32.hpp"

#include <windows.h>
#include <shellapi.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <optional>
#include <vector>

#include "platform/biblioteca_dinamica.hpp"
#include "platform/bitacora_win32.hpp"
#include "platform/error.hpp"
#include "platform/manejador_win32.hpp"
#include "platform/proceso_win32.hpp"
#include "platform/texto.hpp"
#include "platform/texto_win32.hpp"
#include "platform/textos.hpp"

namespace vqx {

std::string CarpetaSistema() {
  wchar_t buffer[MAX_PATH];
  const UINT n = GetSystemDirectoryW(buffer, MAX_PATH);
  if (n == 0 || n >= MAX_PATH)
    throw ErrorSistema(kSinCarpetaSistema, "GetSystemDirectoryW",
                       GetLastError());
  return Estrecho(std::wstring(buffer, n));
}

std::optional<std::wstring> RutaCompleta(const std::wstring& ruta) {
  std::wstring completa(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetFullPathNameW(ruta.c_str(), static_cast<DWORD>(completa.size()),
                                     completa.data(), nullptr);
    if (n == 0) return std::nullopt;
    if (n < completa.size()) {
      completa.resize(n);
      return completa;
    }
    completa.resize(n);
  }
}

std::optional<std::string> RutaCompleta(const std::string& ruta) {
  const std::optional<std::wstring> completa = RutaCompleta(Amplio(ruta));
  if (!completa) return std::nullopt;
  return Estrecho(*completa);
}

bool AtenderMensajesPendientes(int& codigoSalir) {
  bool salir = false;
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      salir = true;
      codigoSalir = static_cast<int>(msg.wParam);
      continue;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return salir;
}

DWORD EsperarAtendiendoMensajes(HANDLE objeto, DWORD milisegundos) {
  const DWORD cantidad = objeto ? 1 : 0;
  const ULONGLONG fin = GetTickCount64() + milisegundos;
  bool salir = false;
  int codigoSalir = 0;
  DWORD resultado = WAIT_TIMEOUT;
  for (;;) {
    DWORD resta = INFINITE;
    if (milisegundos != INFINITE) {
      const ULONGLONG ahora = GetTickCount64();
      if (ahora >= fin) break;
      resta = static_cast<DWORD>(fin - ahora);
    }
    resultado = MsgWaitForMultipleObjects(cantidad, objeto ? &objeto : nullptr, FALSE, resta,
                                          QS_ALLINPUT);
    if (resultado != WAIT_OBJECT_0 + cantidad) break;
    resultado = WAIT_TIMEOUT;
    if (AtenderMensajesPendientes(codigoSalir)) salir = true;
  }
  const DWORD error = GetLastError();
  // The quit belongs to the message loop that runs after the wait.
  if (salir) PostQuitMessage(codigoSalir);
  SetLastError(error);
  return resultado;
}

bool EsperarConVentanaPintada(void* ventana, std::chrono::milliseconds plazo,
                              const std::function<bool()>& listo) {
  constexpr ULONGLONG kMirada = 10;  // ms between looks when no message comes
  HWND hwnd = static_cast<HWND>(ventana);
  const bool estabaHabilitada = hwnd && IsWindowEnabled(hwnd);
  if (estabaHabilitada) EnableWindow(hwnd, FALSE);
  const ULONGLONG fin = GetTickCount64() + static_cast<ULONGLONG>(plazo.count());
  bool salir = false;
  int codigoSalir = 0;
  bool hecho = listo();
  for (ULONGLONG ahora = GetTickCount64(); !hecho && ahora < fin; ahora = GetTickCount64()) {
    const DWORD resta = static_cast<DWORD>(fin - ahora < kMirada ? fin - ahora : kMirada);
    if (MsgWaitForMultipleObjects(0, nullptr, FALSE, resta, QS_ALLINPUT) == WAIT_OBJECT_0 &&
        AtenderMensajesPendientes(codigoSalir))
      salir = true;
    hecho = listo();
  }
  if (estabaHabilitada) EnableWindow(hwnd, TRUE);
  // The quit belongs to the message loop that runs after the wait.
  if (salir) PostQuitMessage(codigoSalir);
  return hecho;
}

namespace {

// Waits for the process while the window keeps painting; input stays off (window disabled).
// Answers 0 when the process ended, WAIT_TIMEOUT when the limit came first, the system's error
// code when the wait itself failed.
DWORD EsperarBombeando(HANDLE proceso, DWORD milisegundos) {
  const DWORD r = EsperarAtendiendoMensajes(proceso, milisegundos);
  if (r == WAIT_OBJECT_0) return 0;
  if (r == WAIT_TIMEOUT) return WAIT_TIMEOUT;
  const DWORD error = r == WAIT_FAILED ? GetLastError() : r;
  return error == 0 ? ERROR_INVALID_HANDLE : error;
}

// The shell is needed only for the copies of the installation run: loaded then, by its full
// path, and kept. Imported, it would come (with shlwapi and shcore) before the window's first
// paint. Null when it cannot be loaded.
decltype(&::SHFileOperationW) OperacionDeArchivosShell() {
  static std::optional<BibliotecaDinamica> shell;
  static const auto funcion = []() -> decltype(&::SHFileOperationW) {
    try {
      shell.emplace(BibliotecaDinamica::Cargar(CarpetaSistema() + "\\shell32.dll"));
    } catch (const std::exception&) {
      return nullptr;
    }
    return reinterpret_cast<decltype(&::SHFileOperationW)>(shell->Simbolo("SHFileOperationW"));
  }();
  return funcion;
}

}  // namespace

bool SistemaWin32::CrearCarpetas(const std::string& ruta) {
  std::wstring w = Amplio(ruta);
  if (w.empty()) return false;
  // Every missing level, left to right; an existing level is not an error.
  for (std::size_t i = 1; i <= w.size(); ++i) {
    if (i == w.size() || w[i] == L'\\' || w[i] == L'/') {
      const std::wstring parte = w.substr(0, i);
      if (parte.empty() || parte.back() == L':' || parte == L"\\" || parte == L"\\\\") continue;
      CreateDirectoryW(parte.c_str(), nullptr);
    }
  }
  const DWORD atributos = GetFileAttributesW(w.c_str());
  return atributos != INVALID_FILE_ATTRIBUTES && (atributos & FILE_ATTRIBUTE_DIRECTORY);
}

namespace {

std::vector<std::wstring> Niveles(const std::string& debajo) {
  std::vector<std::wstring> r;
  const std::wstring w = Amplio(debajo);
  std::size_t i = 0;
  while (i < w.size()) {
    const std::size_t fin = w.find(L'\\', i);
    const std::wstring parte = w.substr(i, fin == std::wstring::npos ? std::wstring::npos : fin - i);
    if (!parte.empty()) r.push_back(parte);
    if (fin == std::wstring::npos) break;
    i = fin + 1;
  }
  return r;
}

bool MismaRuta(const std::wstring& a, const std::wstring& b) {
  return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                              static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

// A name below a folder; a root ("C:\\") already ends in its separator.
std::wstring Unido(const std::wstring& carpeta, const std::wstring& nombre) {
  return carpeta + (!carpeta.empty() && carpeta.back() == L'\\' ? L"" : L"\\") + nombre;
}

// The levels below the host's folder, each opened and held until the run is done with them: no
// one can rename, delete or replace a folder while it is open without sharing its deletion.
class CadenaSinVinculos {
 public:
  // Opens `base` (links above it are the machine's own business) and takes its final path.
  explicit CadenaSinVinculos(const std::string& base) : ruta_(Amplio(base)) {
    // A drive alone ("D:") names that drive's current folder: its root is meant.
    if (!ruta_.empty() && ruta_.back() == L':') ruta_ += L'\\';
    HandleArchivo h(CreateFileW(ruta_.c_str(), FILE_READ_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!h) return;
    if (auto f = RutaFinal(h.get())) final_ = *f;
    abiertos_.push_back(std::move(h));
  }
  bool Abierta() const { return !final_.empty(); }
  std::wstring Debajo(const std::wstring& nombre) const { return Unido(ruta_, nombre); }

  // Goes one level down: false when it cannot be opened; throws when it is a link.
  bool Bajar(const std::wstring& nombre) {
    const std::wstring ruta = Debajo(nombre);
    HandleArchivo h(CreateFileW(ruta.c_str(), FILE_READ_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!h) return false;
    BY_HANDLE_FILE_INFORMATION info{};
    const std::optional<std::wstring> final = RutaFinal(h.get());
    if (!GetFileInformationByHandle(h.get(), &info) || !final) return false;
    Comprobar(ruta, *final, (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0);
    ruta_ = ruta;
    final_ = *final;
    abiertos_.push_back(std::move(h));
    return true;
  }
  // A level is what its name says when it is no reparse point and its final path is its
  // parent's with its own name after it.
  void Comprobar(const std::wstring& ruta, const std::wstring& final, bool reanalisis) const {
    const std::wstring nombre = ruta.substr(ruta.find_last_of(L'\\') + 1);
    if (reanalisis || !MismaRuta(final, Unido(final_, nombre)))
      throw ErrorInstalador(TextoVinculoEnRuta(Estrecho(ruta)));
  }

 private:
  std::wstring ruta_;
  std::wstring final_;
  std::vector<HandleArchivo> abiertos_;
};

}  // namespace

bool SistemaWin32::CrearCarpetasSinVinculos(const std::string& base, const std::string& debajo) {
  if (!CrearCarpetas(base)) return false;
  CadenaSinVinculos cadena(base);
  if (!cadena.Abierta()) return false;
  // Each level is made inside the one just checked and held, then checked itself.
  for (const std::wstring& nivel : Niveles(debajo)) {
    CreateDirectoryW(cadena.Debajo(nivel).c_str(), nullptr);
    if (!cadena.Bajar(nivel)) return false;
  }
  return true;
}

bool SistemaWin32::CopiarArchivoNuevo(const std::string& origen, const std::string& base,
                                      const std::string& debajo) {
  std::vector<std::wstring> niveles = Niveles(debajo);
  if (niveles.empty()) return false;
  const std::wstring nombre = niveles.back();
  niveles.pop_back();
  CadenaSinVinculos cadena(base);
  if (!cadena.Abierta()) return false;
  for (const std::wstring& nivel : niveles)
    if (!cadena.Bajar(nivel)) return false;
  HandleArchivo de(CreateFileW(Amplio(origen).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                               OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!de) return false;
  // Only where nothing of that name is: never through a link planted there.
  const std::wstring ruta = cadena.Debajo(nombre);
  HandleArchivo a(CreateFileW(ruta.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!a) return false;
  const auto borrar = [&a] {
    FILE_DISPOSITION_INFO si{TRUE};
    SetFileInformationByHandle(a.get(), FileDispositionInfo, &si, sizeof si);
  };
  try {
    const std::optional<std::wstring> final = RutaFinal(a.get());
    if (!final) {
      borrar();
      return false;
    }
    cadena.Comprobar(ruta, *final, false);
  } catch (...) {
    borrar();
    throw;
  }
  std::vector<char> bloque(1 << 16);
  for (;;) {
    DWORD leidos = 0, escritos = 0;
    if (!ReadFile(de.get(), bloque.data(), static_cast<DWORD>(bloque.size()), &leidos, nullptr) ||
        (leidos && (!WriteFile(a.get(), bloque.data(), leidos, &escritos, nullptr) ||
                    escritos != leidos))) {
      borrar();
      return false;
    }
    if (leidos == 0) return true;
  }
}

std::string SistemaWin32::CrearBitacora(const std::string& ruta) {
  // Closed at once: the other program opens it as it likes, and a handle held here could keep a
  // program that shares nothing from opening it at all.
  return CrearArchivoBitacora(ruta, FILE_READ_ATTRIBUTES, 0).ruta;
}

int SistemaWin32::CopiarArchivoShell(const std::string& origen, const std::string& destino) {
  // The shell takes lists of names, each list ending in two NULs.
  std::wstring de = Amplio(origen);
  de.push_back(L'\0');
  std::wstring a = Amplio(destino);
  a.push_back(L'\0');
  SHFILEOPSTRUCTW op{};
  op.hwnd = static_cast<HWND>(hwnd_);
  op.wFunc = FO_COPY;
  op.pFrom = de.c_str();
  op.pTo = a.c_str();
  op.fFlags = kBanderasCopiaShell;
  const auto operacion = OperacionDeArchivosShell();
  return operacion ? operacion(&op) : ERROR_MOD_NOT_FOUND;
}

ResultadoProceso SistemaWin32::EjecutarYEsperar(const std::string& programa,
                                                const std::string& lineaComando,
                                                std::optional<std::chrono::milliseconds> plazo) {
  ResultadoProceso resultado;
  // A full path only: CreateProcessW would take a bare or relative name ("x.exe", "\\x.exe",
  // "C:x.exe") from the current folder or drive.
  if (!EsRutaCompleta(programa)) {
    resultado.error = ERROR_BAD_PATHNAME;
    return resultado;
  }
  const std::wstring app = Amplio(programa);
  std::wstring linea = Amplio(lineaComando);  // CreateProcessW may write into it
  STARTUPINFOW si{};
  si.cb = sizeof(si);
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(app.c_str(), linea.data(), nullptr, nullptr, FALSE,
                      NORMAL_PRIORITY_CLASS | CREATE_NEW_PROCESS_GROUP, nullptr, nullptr, &si,
                      &pi)) {
    resultado.error = GetLastError();
    return resultado;
  }
  HandleSistema proceso(pi.hProcess);
  HandleSistema hilo(pi.hThread);
  resultado.iniciado = true;
  resultado.pid = pi.dwProcessId;
  // Below INFINITE: a limit of 49 days or more is none.
  const DWORD milisegundos =
      plazo && plazo->count() < static_cast<long long>(INFINITE)
          ? static_cast<DWORD>(std::max<long long>(plazo->count(), 0))
          : INFINITE;
  HWND hwnd = static_cast<HWND>(hwnd_);
  const bool estabaHabilitada = hwnd && IsWindowEnabled(hwnd);
  if (estabaHabilitada) EnableWindow(hwnd, FALSE);
  const DWORD errorEspera = EsperarBombeando(proceso.get(), milisegundos);
  if (estabaHabilitada) EnableWindow(hwnd, TRUE);
  if (errorEspera == WAIT_TIMEOUT) {
    resultado.sigueCorriendo = true;
    return resultado;
  }
  if (errorEspera != 0) {
    resultado.esperaFallida = true;
    resultado.error = errorEspera;
    return resultado;
  }
  DWORD codigo = 0;
  if (GetExitCodeProcess(proceso.get(), &codigo)) resultado.codigoSalida = codigo;
  return resultado;
}

namespace {

// The full path of a process's image; empty when it cannot be read.
std::string RutaImagen(DWORD pid) {
  HandleSistema h(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
  wchar_t ruta[MAX_PATH * 2];
  DWORD n = MAX_PATH * 2;
  if (!h || !QueryFullProcessImageNameW(h.get(), 0, ruta, &n)) return {};
  return Estrecho(std::wstring(ruta, n));
}

}  // namespace

std::vector<ProcesoEnCurso> SistemaWin32::ProcesosConImagen(const std::string& nombre) {
  std::vector<ProcesoEnCurso> procesos;
  // Answers INVALID_HANDLE_VALUE when it fails, as a file does.
  HandleArchivo foto(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!foto) {
    throw ErrorSistema(kSinListaProcesos, "CreateToolhelp32Snapshot",
                       GetLastError());
  }
  PROCESSENTRY32W entrada{};
  entrada.dwSize = sizeof(entrada);
  for (BOOL hay = Process32FirstW(foto.get(), &entrada); hay;
       hay = Process32NextW(foto.get(), &entrada)) {
    // The entry's name is the image's file name alone; compared without case, as Windows does
    // (ASCII is enough for the one name asked for).
    if (!IgualesSinMayusculas(Estrecho(entrada.szExeFile), nombre)) continue;
    procesos.push_back({entrada.th32ProcessID, RutaImagen(entrada.th32ProcessID),
                        LeerTokenProceso(entrada.th32ProcessID)});
  }
  return procesos;
}

bool SistemaWin32::EsWindows64() {
#ifdef _WIN64
  return true;
#else
  // Without IsWow64Process the system predates 64-bit Windows.
  if (!funciones_.isWow64Process) return false;
  BOOL wow64 = FALSE;
  if (!funciones_.isWow64Process(GetCurrentProcess(), &wow64))
    throw ErrorSistema(kIsWow64Fallo, "IsWow64Process", GetLastError());
  return wow64 != FALSE;
#endif
}

std::string SistemaWin32::CarpetaInstalador() {
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0)
      throw ErrorSistema(kSinRutaInstalador, "GetModuleFileNameW",
                         GetLastError());
    if (n < buffer.size()) {
      std::wstring ruta(buffer.data(), n);
      const auto barra = ruta.find_last_of(L'\\');
      return Estrecho(barra == std::wstring::npos ? std::wstring() : ruta.substr(0, barra));
    }
    buffer.resize(buffer.size() * 2);
  }
}

bool SistemaWin32::ExisteArchivo(const std::string& ruta) {
  const DWORD a = GetFileAttributesW(Amplio(ruta).c_str());
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

Entrada SistemaWin32::QueHay(const std::string& ruta) {
  // The attributes of a link are its own: it is not followed.
  const DWORD a = GetFileAttributesW(Amplio(ruta).c_str());
  if (a == INVALID_FILE_ATTRIBUTES) return Entrada::Nada;
  if (a & FILE_ATTRIBUTE_REPARSE_POINT) return Entrada::Vinculo;
  return (a & FILE_ATTRIBUTE_DIRECTORY) ? Entrada::Carpeta : Entrada::Archivo;
}

bool SistemaWin32::ExisteCarpeta(const std::string& ruta) {
  const DWORD a = GetFileAttributesW(Amplio(ruta).c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

ComparacionArchivos SistemaWin32::CompararArchivos(const std::string& origen,
                                                   const std::string& destino) {
  const auto abrir = [](const std::string& ruta) {
    return HandleArchivo(CreateFileW(Amplio(ruta).c_str(), GENERIC_READ,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  };
  HandleArchivo a = abrir(origen);
  if (!a) return ComparacionArchivos::SinOrigen;
  HandleArchivo b = abrir(destino);
  if (!b) return ComparacionArchivos::SinDestino;
  LARGE_INTEGER ta{}, tb{};
  if (!GetFileSizeEx(a.get(), &ta) || !GetFileSizeEx(b.get(), &tb) ||
      ta.QuadPart != tb.QuadPart)
    return ComparacionArchivos::Distintos;
  std::vector<char> ba(1 << 16), bb(1 << 16);
  for (;;) {
    DWORD la = 0, lb = 0;
    if (!ReadFile(a.get(), ba.data(), static_cast<DWORD>(ba.size()), &la, nullptr) ||
        !ReadFile(b.get(), bb.data(), static_cast<DWORD>(bb.size()), &lb, nullptr) || la != lb)
      return ComparacionArchivos::Distintos;
    if (la == 0) return ComparacionArchivos::Iguales;
    if (std::memcmp(ba.data(), bb.data(), la) != 0) return ComparacionArchivos::Distintos;
  }
}

}  // namespace vqx
