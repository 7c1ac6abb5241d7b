// Case-insensitive comparison for the native build: the C library's Unicode case table.
#include <locale.h>
#include <wctype.h>

#include "platform/texto.hpp"

namespace vqx {
namespace {

// The code points of well-formed UTF-8.
std::u32string Puntos(std::string_view t) {
  std::u32string r;
  for (std::size_t i = 0; i < t.size();) {
    const auto c = static_cast<unsigned char>(t[i]);
    const std::size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    // The mask keeps the lead byte's payload: for C3 B1, n is 2, C3 & 1F gives 3, and 3 << 6 | 31
    // gives F1 (hex).
    char32_t p = n == 1 ? c : c & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) p = (p << 6) | (static_cast<unsigned char>(t[i + k]) & 0x3F);
    r += p;
    i += n;
  }
  return r;
}

}  // namespace

bool IgualesSinMayusculas(std::string_view a, std::string_view b) {
  // Puntos reads continuation bytes without a bounds check, so only valid text may reach it;
  // malformed text has to match byte for byte.
  if (!EsUtf8Valido(a) || !EsUtf8Valido(b)) return a == b;
  // Created on the first call and kept for the process. When newlocale fails it is null, and only
  // a to z fold.
  static const locale_t unicode = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  const std::u32string pa = Puntos(a), pb = Puntos(b);
  if (pa.size() != pb.size()) return false;
  for (std::size_t i = 0; i < pa.size(); ++i) {
    if (pa[i] == pb[i]) continue;
    const auto mayuscula = [](char32_t c) -> char32_t {
      if (unicode) return static_cast<char32_t>(towupper_l(static_cast<wint_t>(c), unicode));
      return (c >= U'a' && c <= U'z') ? c - U'a' + U'A' : c;
    };
    if (mayuscula(pa[i]) != mayuscula(pb[i])) return false;
  }
  return true;
}

}  // namespace vqx
