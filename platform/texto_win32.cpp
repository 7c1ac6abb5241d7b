/*
 * Converts text between the UTF-8 of the core and the UTF-16 or ANSI text of Win32 calls, and
 * turns system error codes into messages. The conversions ask the system twice: once without a
 * buffer to learn the length, then again to fill a string of that size. Amplio and Estrecho throw
 * when the system reports failure, while AmplioParaMostrar answers with a substitute text. An
 * error code goes from ErrorSistema through TextoErrorSistema, which narrows the system's message
 * with Estrecho.
 */
#include "platform/texto_win32.hpp"

#include <windows.h>

#include "platform/error.hpp"
#include "platform/texto.hpp"
#include "platform/textos.hpp"

namespace vqx {

std::wstring Amplio(std::string_view utf8) {
  // The system treats a length of zero as an error, so without this return an empty text would
  // throw.
  if (utf8.empty()) return {};
  const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(),
                                    static_cast<int>(utf8.size()), nullptr, 0);
  if (n <= 0) throw ErrorInstalador(kUtf8NoValido);
  std::wstring r(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()),
                      r.data(), n);
  return r;
}

std::string Estrecho(std::wstring_view utf16) {
  if (utf16.empty()) return {};
  const int n = WideCharToMultiByte(CP_UTF8, 0, utf16.data(), static_cast<int>(utf16.size()),
                                    nullptr, 0, nullptr, nullptr);
  if (n <= 0) throw ErrorInstalador(kUtf16NoValido);
  std::string r(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, utf16.data(), static_cast<int>(utf16.size()), r.data(), n,
                      nullptr, nullptr);
  return r;
}

std::wstring AmplioParaMostrar(std::string_view utf8) noexcept {
  try {
    if (utf8.empty()) return {};
    // Without MB_ERR_INVALID_CHARS each malformed sequence becomes U+FFFD.
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()),
                                      nullptr, 0);
    if (n <= 0) return L"\uFFFD";
    std::wstring r(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), r.data(), n);
    return r;
  } catch (...) {
    return {};  // out of memory: an empty text rather than no dialog
  }
}

std::string DesdeAnsi(std::string_view ansi) {
  if (ansi.empty()) return {};
  const int n = MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()),
                                    nullptr, 0);
  // If the code page conversion fails, the bytes are read as UTF-8 and the malformed ones
  // replaced, so the caller still gets a text.
  if (n <= 0) return Utf8Tolerante(ansi);
  std::wstring w(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), w.data(), n);
  return Estrecho(w);
}

std::wstring TextoDeVentana(HWND hwnd) {
  // One more than the reported length, because GetWindowTextW counts the terminator in the room it
  // is given. Its result leaves the terminator out, so the resize trims it.
  std::wstring t(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
  t.resize(static_cast<std::size_t>(GetWindowTextW(hwnd, t.data(), static_cast<int>(t.size()))));
  return t;
}

std::string TextoErrorSistema(unsigned long codigo) {
  wchar_t* buffer = nullptr;
  const DWORD n = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, codigo, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring texto = n ? std::wstring(buffer, n) : std::wstring();
  if (buffer) LocalFree(buffer);
  // System messages usually end in a line break, which would split the sentence that ErrorSistema
  // closes with a parenthesis.
  while (!texto.empty() && (texto.back() == L'\n' || texto.back() == L'\r' || texto.back() == L' '))
    texto.pop_back();
  return TextoCodigoSistema(codigo, Estrecho(texto));
}

ErrorInstalador ErrorSistema(const std::string& que, const char* operacion, unsigned long codigo) {
  return ErrorInstalador(TextoConCausa(que, TextoErrorSistema(codigo)), operacion,
                         static_cast<long>(codigo));
}

}  // namespace vqx
