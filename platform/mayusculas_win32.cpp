// Case-insensitive comparison by the system's own table, which knows every letter it can fold.
// Part of the portable core's build on Windows, so it converts on its own.
#include <windows.h>

#include "platform/texto.hpp"

namespace vqx {
namespace {

std::wstring Utf16(std::string_view t) {
  if (t.empty()) return {};
  const int n = MultiByteToWideChar(CP_UTF8, 0, t.data(), static_cast<int>(t.size()), nullptr, 0);
  std::wstring r(static_cast<std::size_t>(n > 0 ? n : 0), L'\0');
  if (n > 0) MultiByteToWideChar(CP_UTF8, 0, t.data(), static_cast<int>(t.size()), r.data(), n);
  return r;
}

}  // namespace

bool IgualesSinMayusculas(std::string_view a, std::string_view b) {
  // Malformed text compares byte for byte: two different bad bytes must not meet as U+FFFD.
  if (!EsUtf8Valido(a) || !EsUtf8Valido(b)) return a == b;
  const std::wstring wa = Utf16(a), wb = Utf16(b);
  return CompareStringOrdinal(wa.data(), static_cast<int>(wa.size()), wb.data(),
                              static_cast<int>(wb.size()), TRUE) == CSTR_EQUAL;
}

}  // namespace vqx
