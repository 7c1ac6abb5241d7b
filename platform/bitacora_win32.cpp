#include "platform/bitacora_win32.hpp"

#include <windows.h>

#include "platform/error.hpp"
#include "platform/sistema_win32.hpp"
#include "platform/texto.hpp"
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

BitacoraArchivo::BitacoraArchivo(HandleArchivo archivo, std::string ruta)
    : archivo_(std::move(archivo)), ruta_(std::move(ruta)) {
  Escribir(kMarcaUtf8);
}

std::unique_ptr<BitacoraArchivo> BitacoraArchivo::Abrir(const std::string& ruta) {
  const std::optional<std::string> resuelta = RutaCompleta(ruta);
  if (!resuelta)
    throw ErrorInstalador("No se pudo resolver la ruta del archivo de bitácora \"" + ruta +
                          "\" (" + TextoErrorSistema(GetLastError()) + ").");
  const std::string& texto = *resuelta;
  const std::wstring completa = Amplio(texto);
  const auto fallo = [&texto](const char* que) {
    const DWORD error = GetLastError();
    return ErrorInstalador(std::string(que) + " el archivo de bitácora \"" + texto + "\" (" +
                           TextoErrorSistema(error) + ").");
  };
  // Opened as it is, never truncated by the opening itself.
  HandleArchivo h = Crear(completa, OPEN_ALWAYS);
  if (!h) throw fallo("No se pudo crear");
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(h.get(), &info)) throw fallo("No se pudo examinar");
  if (auto rechazo = RechazoArchivoBitacora(
          texto, info.nNumberOfLinks, (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0))
    throw ErrorInstalador(*rechazo);
  // The handle points at the start: everything after it goes.
  if (!SetEndOfFile(h.get())) throw fallo("No se pudo vaciar");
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
