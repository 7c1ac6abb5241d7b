#include "platform/bitacora_win32.hpp"

#include <windows.h>
#include <ntsecapi.h>

#include "platform/error.hpp"
#include "platform/sistema_win32.hpp"
#include "platform/texto.hpp"
#include "platform/textos.hpp"
#include "platform/texto_win32.hpp"

namespace vqx {

std::optional<std::wstring> RutaFinal(void* archivo) {
  std::wstring r(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetFinalPathNameByHandleW(static_cast<HANDLE>(archivo), r.data(),
                                              static_cast<DWORD>(r.size()),
                                              FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (n == 0) return std::nullopt;
    if (n < r.size()) {
      r.resize(n);
      break;
    }
    r.resize(n + 1);
  }
  // "\\?\C:\..." and "\\?\UNC\servidor\..." as the rest of the system writes them.
  if (r.rfind(L"\\\\?\\UNC\\", 0) == 0) return L"\\\\" + r.substr(8);
  if (r.rfind(L"\\\\?\\", 0) == 0) return r.substr(4);
  return r;
}

std::wstring RutaLarga(const std::wstring& ruta) {
  std::wstring r(ruta.size() + MAX_PATH, L'\0');
  const DWORD n = GetLongPathNameW(ruta.c_str(), r.data(), static_cast<DWORD>(r.size()));
  if (n == 0 || n >= r.size()) return ruta;
  r.resize(n);
  return r;
}

namespace {

// The fault of a failed call on the log file `texto`, with the system's code.
ErrorInstalador Fallo(std::string (*que)(std::string_view), const std::string& texto,
                      const char* operacion) {
  const DWORD error = GetLastError();
  return ErrorSistema(que(texto), operacion, error);
}

// Why the file open at `h`, asked for at the full path `completa`, must not be written: another
// name on the disk, a reparse point, or a final path elsewhere (a folder on the way is a link:
// the last component may be a plain file while a folder above is a junction any user may make
// in C:\). Nothing when it may. Throws when the handle cannot be examined.
std::optional<std::string> JuzgarArchivoBitacora(HANDLE h, const std::wstring& completa) {
  const std::string texto = Estrecho(completa);
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(h, &info))
    throw Fallo(TextoBitacoraNoExaminada, texto, "GetFileInformationByHandle");
  if (auto rechazo = RechazoArchivoBitacora(
          texto, info.nNumberOfLinks, (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0))
    return rechazo;
  const std::optional<std::wstring> final = RutaFinal(h);
  if (!final) throw Fallo(TextoBitacoraNoExaminada, texto, "GetFinalPathNameByHandleW");
  return RechazoRutaFinalBitacora(Estrecho(RutaLarga(completa)), Estrecho(*final));
}

// Deletes the file open at `h` (opened with DELETE): what is refused is left as it was found.
void BorrarAbierto(HANDLE h) {
  FILE_DISPOSITION_INFO borrar{TRUE};
  SetFileInformationByHandle(h, FileDispositionInfo, &borrar, sizeof borrar);
}

// The random part of the names after the fixed ones: unknown to whoever planted those.
std::uint64_t Azar() {
  std::uint64_t r = 0;
  if (!RtlGenRandom(&r, sizeof r)) {
    LARGE_INTEGER contador{};
    QueryPerformanceCounter(&contador);
    r = static_cast<std::uint64_t>(contador.QuadPart) * 0x9E3779B97F4A7C15ULL;
  }
  return r;
}

// Where the run's temporary folder really is, ending in a backslash: the account's TEMP may lead
// elsewhere through a junction of its own, and a log is refused where its final path differs.
std::wstring CarpetaTemporal(const FuncionesSistema& funciones) {
  wchar_t temporal[MAX_PATH + 1];
  const bool conDos = funciones.getTempPath2W != nullptr;
  const DWORD n = conDos ? funciones.getTempPath2W(MAX_PATH + 1, temporal)
                         : GetTempPathW(MAX_PATH + 1, temporal);
  if (n == 0 || n > MAX_PATH) {
    const DWORD error = n == 0 ? GetLastError() : ERROR_FILENAME_EXCED_RANGE;
    throw ErrorSistema(kSinCarpetaTemporal, conDos ? "GetTempPath2W" : "GetTempPathW", error);
  }
  const std::wstring carpeta(temporal, n);
  HandleArchivo h(CreateFileW(carpeta.c_str(), FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  const std::optional<std::wstring> final = h ? RutaFinal(h.get()) : std::nullopt;
  if (!final) return carpeta;  // the creation then says why
  return *final + (!final->empty() && final->back() == L'\\' ? L"" : L"\\");
}

}  // namespace

ArchivoNuevo CrearArchivoBitacora(const std::string& ruta, DWORD acceso, DWORD compartir) {
  for (int intento = 0; intento < kCandidatosBitacora; ++intento) {
    const std::string nombre =
        CandidatoBitacora(ruta, intento, intento >= kCandidatosFijosBitacora ? Azar() : 0);
    const std::wstring amplio = Amplio(nombre);
    // Created deletable, to take it back when it lies elsewhere, and shared with nobody while it
    // is judged.
    HandleArchivo h(CreateFileW(amplio.c_str(), FILE_READ_ATTRIBUTES | DELETE, 0, nullptr,
                                CREATE_NEW, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT,
                                nullptr));
    if (!h) {
      // Nothing was opened, so the last error is CreateFileW's.
      const DWORD error = GetLastError();
      if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) continue;
      throw ErrorSistema(TextoBitacoraNoCreada(nombre), "CreateFileW", error);
    }
    BY_HANDLE_FILE_INFORMATION creado{};
    std::optional<std::string> rechazo;
    try {
      if (!GetFileInformationByHandle(h.get(), &creado))
        throw Fallo(TextoBitacoraNoExaminada, nombre, "GetFileInformationByHandle");
      rechazo = JuzgarArchivoBitacora(h.get(), amplio);
    } catch (...) {
      BorrarAbierto(h.get());
      throw;
    }
    if (rechazo) {
      BorrarAbierto(h.get());
      throw ErrorInstalador(*rechazo);
    }
    // A handle that may delete would keep anyone who does not share deletion from reading the
    // log while the run goes on: opened again as asked, it must still be the file just made.
    h.reset();
    HandleArchivo abierto(CreateFileW(amplio.c_str(), acceso, compartir, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT,
                                      nullptr));
    if (!abierto) throw Fallo(TextoBitacoraNoCreada, nombre, "CreateFileW");
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(abierto.get(), &info))
      throw Fallo(TextoBitacoraNoExaminada, nombre, "GetFileInformationByHandle");
    if (info.dwVolumeSerialNumber != creado.dwVolumeSerialNumber ||
        info.nFileIndexHigh != creado.nFileIndexHigh || info.nFileIndexLow != creado.nFileIndexLow)
      throw ErrorInstalador(TextoBitacoraReemplazada(nombre));
    if (auto otro = JuzgarArchivoBitacora(abierto.get(), amplio)) throw ErrorInstalador(*otro);
    return {std::move(abierto), nombre};
  }
  throw ErrorSistema(TextoBitacoraNoCreada(ruta), "CreateFileW", ERROR_FILE_EXISTS);
}

BitacoraArchivo::BitacoraArchivo(HandleArchivo archivo, std::string ruta)
    : archivo_(std::move(archivo)), ruta_(std::move(ruta)) {
  Escribir(kMarcaUtf8);
}

std::unique_ptr<BitacoraArchivo> BitacoraArchivo::Abrir(const std::string& ruta) {
  const std::optional<std::wstring> resuelta = RutaCompleta(Amplio(ruta));
  if (!resuelta) {
    const DWORD error = GetLastError();
    throw ErrorSistema(TextoBitacoraSinRuta(ruta), "GetFullPathNameW", error);
  }
  const std::wstring& completa = *resuelta;
  const std::string texto = Estrecho(completa);
  // Opened as it is, never truncated by the opening itself; readable, to see what it holds, and
  // deletable, to take back a new file that turns out to lie elsewhere.
  HandleArchivo h(CreateFileW(completa.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE,
                              FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!h) throw Fallo(TextoBitacoraNoCreada, texto, "CreateFileW");
  const bool nuevo = GetLastError() != ERROR_ALREADY_EXISTS;
  // What is refused is left as it was found: a file this opening created goes again.
  const auto rechazar = [&](const std::string& porque) {
    if (nuevo) BorrarAbierto(h.get());
    return ErrorInstalador(porque);
  };
  if (auto rechazo = JuzgarArchivoBitacora(h.get(), completa)) throw rechazar(*rechazo);
  char inicio[3 + 25 + sizeof kEncabezadoBitacora] = {};
  DWORD leidos = 0;
  if (!ReadFile(h.get(), inicio, sizeof inicio, &leidos, nullptr))
    throw Fallo(TextoBitacoraNoLeida, texto, "ReadFile");
  if (auto rechazo = RechazoContenidoBitacora(texto, std::string_view(inicio, leidos)))
    throw rechazar(*rechazo);
  // Back to the start: everything after it goes.
  LARGE_INTEGER cero{};
  if (!SetFilePointerEx(h.get(), cero, nullptr, FILE_BEGIN) || !SetEndOfFile(h.get()))
    throw Fallo(TextoBitacoraNoVaciada, texto, "SetEndOfFile");
  return std::unique_ptr<BitacoraArchivo>(new BitacoraArchivo(std::move(h), texto));
}

std::unique_ptr<BitacoraArchivo> BitacoraArchivo::CrearEnTemporal(
    const FuncionesSistema& funciones) {
  const std::string carpeta = Estrecho(CarpetaTemporal(funciones));
  SYSTEMTIME t;
  GetLocalTime(&t);
  const std::string nombre =
      "InstalarTributa-" + Digitos(t.wYear, 4) + Digitos(t.wMonth, 2) + Digitos(t.wDay, 2) + "-" +
      Digitos(t.wHour, 2) + Digitos(t.wMinute, 2) + Digitos(t.wSecond, 2) + "-" +
      Digitos(GetCurrentProcessId()) + ".log";
  // Shared for reading, so that the log can be watched while the run goes on.
  ArchivoNuevo nuevo = CrearArchivoBitacora(carpeta + nombre, GENERIC_WRITE, FILE_SHARE_READ);
  return std::unique_ptr<BitacoraArchivo>(
      new BitacoraArchivo(std::move(nuevo.archivo), std::move(nuevo.ruta)));
}

void BitacoraArchivo::Anotar(std::string_view texto) {
  SYSTEMTIME t;
  GetLocalTime(&t);
  Escribir(LineasBitacora({t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond,
                           t.wMilliseconds},
                          texto));
}

void BitacoraArchivo::Escribir(std::string_view bytes) {
  DWORD escritos = 0;
  WriteFile(archivo_.get(), bytes.data(), static_cast<DWORD>(bytes.size()),
            &escritos, nullptr);
}

}  // namespace vqx
