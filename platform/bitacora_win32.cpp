#include "platform/bitacora_win32.hpp"

#include <windows.h>

#include "platform/error.hpp"
#include "platform/sistema_win32.hpp"
#include "platform/texto.hpp"
#include "platform/textos.hpp"
#include "platform/texto_win32.hpp"

namespace vqx {
namespace {

// Shared for reading, so that the log can be watched while the run goes on.
HandleArchivo Crear(const std::wstring& ruta, DWORD disposicion) {
  return HandleArchivo(CreateFileW(ruta.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                   disposicion,
                                   FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
}

}  // namespace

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
  const auto fallo = [&texto](std::string (*que)(std::string_view), const char* operacion) {
    const DWORD error = GetLastError();
    return ErrorSistema(que(texto), operacion, error);
  };
  // Opened as it is, never truncated by the opening itself; readable, to see what it holds, and
  // deletable, to take back a new file that turns out to lie elsewhere.
  HandleArchivo h(CreateFileW(completa.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE,
                              FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!h) throw fallo(TextoBitacoraNoCreada, "CreateFileW");
  const bool nuevo = GetLastError() != ERROR_ALREADY_EXISTS;
  // What is refused is left as it was found: a file this opening created goes again.
  const auto rechazar = [&](const std::string& porque) {
    if (nuevo) {
      FILE_DISPOSITION_INFO borrar{TRUE};
      SetFileInformationByHandle(h.get(), FileDispositionInfo, &borrar, sizeof borrar);
    }
    return ErrorInstalador(porque);
  };
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(h.get(), &info))
    throw fallo(TextoBitacoraNoExaminada, "GetFileInformationByHandle");
  if (auto rechazo = RechazoArchivoBitacora(
          texto, info.nNumberOfLinks, (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0))
    throw rechazar(*rechazo);
  // The last component may be a plain file while a folder on the way is a link (a junction any
  // user may make in C:\): the handle says where the file really is.
  const std::optional<std::wstring> final = RutaFinal(h.get());
  if (!final) throw fallo(TextoBitacoraNoExaminada, "GetFinalPathNameByHandleW");
  if (auto rechazo = RechazoRutaFinalBitacora(Estrecho(RutaLarga(completa)), Estrecho(*final)))
    throw rechazar(*rechazo);
  char inicio[3 + 25 + sizeof kEncabezadoBitacora] = {};
  DWORD leidos = 0;
  if (!ReadFile(h.get(), inicio, sizeof inicio, &leidos, nullptr))
    throw fallo(TextoBitacoraNoLeida, "ReadFile");
  if (auto rechazo = RechazoContenidoBitacora(texto, std::string_view(inicio, leidos)))
    throw rechazar(*rechazo);
  // Back to the start: everything after it goes.
  LARGE_INTEGER cero{};
  if (!SetFilePointerEx(h.get(), cero, nullptr, FILE_BEGIN) || !SetEndOfFile(h.get()))
    throw fallo(TextoBitacoraNoVaciada, "SetEndOfFile");
  return std::unique_ptr<BitacoraArchivo>(new BitacoraArchivo(std::move(h), texto));
}

std::unique_ptr<BitacoraArchivo> BitacoraArchivo::CrearEnTemporal() {
  wchar_t temporal[MAX_PATH + 1];
  const DWORD n = GetTempPathW(MAX_PATH + 1, temporal);
  if (n == 0 || n > MAX_PATH) return nullptr;
  SYSTEMTIME t;
  GetLocalTime(&t);
  const std::string carpeta = Estrecho(temporal);
  // A name that is already taken (by anything, a link included) is left alone: the next one.
  for (int intento = 0; intento < 20; ++intento) {
    const std::string nombre =
        "InstalarTributa-" + Digitos(t.wYear, 4) + Digitos(t.wMonth, 2) + Digitos(t.wDay, 2) +
        "-" + Digitos(t.wHour, 2) + Digitos(t.wMinute, 2) + Digitos(t.wSecond, 2) + "-" +
        Digitos(GetCurrentProcessId()) + (intento ? "-" + Digitos(intento) : "") + ".log";
    const std::string ruta = carpeta + nombre;
    HandleArchivo h = Crear(Amplio(ruta), CREATE_NEW);
    if (h) return std::unique_ptr<BitacoraArchivo>(new BitacoraArchivo(std::move(h), ruta));
    // Nothing was opened, so the last error is CreateFileW's.
    if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS)
      return nullptr;
  }
  return nullptr;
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
