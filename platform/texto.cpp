/*
 * Builds and checks text for the rest of the program: numbers as digits, UTF-8 cut, counted or
 * repaired by character, and paths judged by their spelling alone, without asking the disk. The
 * functions share no state and each result is a new value. Counting and cutting look only at
 * continuation bytes and so rely on well-formed UTF-8, while validation and repair walk the text
 * through one strict decoder.
 */
#include "platform/texto.hpp"

namespace vqx {
namespace {

bool EsContinuacion(unsigned char c) { return (c & 0xC0u) == 0x80u; }

}  // namespace

// `ancho` is a minimum, not a limit: 7 with width 3 gives "007", 1234 stays "1234". The loop runs
// once even for zero, which gives "0".
std::string Digitos(unsigned long long valor, std::size_t ancho) {
  std::string r;
  do {
    r.insert(r.begin(), static_cast<char>('0' + valor % 10));
    valor /= 10;
  } while (valor);
  if (r.size() < ancho) r.insert(0, ancho - r.size(), '0');
  return r;
}

std::string Unir(std::initializer_list<std::string_view> partes) {
  std::size_t n = 0;
  for (std::string_view p : partes) n += p.size();
  std::string r;
  r.reserve(n);
  for (std::string_view p : partes) r += p;
  return r;
}

// Cuts at the first byte of the character that no longer fits, so the last one kept has all its
// bytes: "año" with capacity 2 gives the three bytes of "añ".
std::string CortarCaracteres(std::string_view texto, std::size_t capacidad) {
  std::size_t caracteres = 0;
  for (std::size_t i = 0; i < texto.size(); ++i) {
    if (!EsContinuacion(static_cast<unsigned char>(texto[i]))) {
      if (caracteres == capacidad) return std::string(texto.substr(0, i));
      ++caracteres;
    }
  }
  return std::string(texto);
}

std::string Hexadecimal(unsigned long long valor) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string r;
  do {
    r.insert(r.begin(), kHex[valor & 15]);
    valor >>= 4;
  } while (valor);
  return "0x" + r;
}

std::size_t ContarCaracteres(std::string_view texto) {
  std::size_t caracteres = 0;
  for (char c : texto)
    if (!EsContinuacion(static_cast<unsigned char>(c))) ++caracteres;
  return caracteres;
}

// Stricter than EsCarpetaCompleta about separators (backslashes only) but does not look for "." or
// ".." parts. "C:x.exe" fails on its third character.
bool EsRutaCompleta(std::string_view ruta) {
  if (ruta.size() < 3) return false;
  const char u = ruta[0];
  const bool unidad =
      ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z')) && ruta[1] == ':' && ruta[2] == '\\';
  const bool red = ruta[0] == '\\' && ruta[1] == '\\' && ruta[2] != '\\';
  return unidad || red;
}

// ASCII letters only: the bytes of a multibyte character lie outside A-Z, so "Ñ" stays as it is
// and the UTF-8 stays intact.
std::string AMinusculas(std::string_view texto) {
  std::string r(texto);
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return r;
}

}  // namespace vqx

namespace vqx {
namespace {

// Length of the well-formed UTF-8 character at the start of `t`, 0 when there is none.
std::size_t LargoCaracter(std::string_view t) {
  // Plain char may be signed; without the cast, bytes from 0x80 up would compare as negative.
  const auto b = [&](std::size_t i) { return static_cast<unsigned char>(t[i]); };
  const unsigned char c = b(0);
  if (c < 0x80) return 1;
  std::size_t n = 0;
  unsigned char min = 0x80, max = 0xBF;  // allowed range of the second byte
  // 0xC0 and 0xC1 are left out because they could only begin overlong forms of ASCII.
  if (c >= 0xC2 && c <= 0xDF) n = 2;
  else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    if (c == 0xE0) min = 0xA0;       // no overlong forms
    else if (c == 0xED) max = 0x9F;  // no surrogates
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    if (c == 0xF0) min = 0x90;
    else if (c == 0xF4) max = 0x8F;  // nothing above U+10FFFF
  } else {
    return 0;
  }
  // The size is tested first, so a character cut off by the end of the text gives 0 instead of a
  // read past it.
  if (t.size() < n || b(1) < min || b(1) > max) return 0;
  for (std::size_t i = 2; i < n; ++i)
    if (!EsContinuacion(b(i))) return 0;
  return n;
}

bool EsSeparador(char c) { return c == '\\' || c == '/'; }

// "C:\\" or "C:/": a drive letter, its colon and a separator.
bool UnidadConRaiz(std::string_view ruta) {
  // Reads three characters unchecked: callers test the size first.
  const char u = ruta[0];
  return ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z')) && ruta[1] == ':' &&
         EsSeparador(ruta[2]);
}

// The parts of a path between its separators, empty parts left out.
std::string Normalizada(std::string_view ruta) {
  // Leading separators go too, so the result serves for comparing, not for opening.
  std::string r;
  for (char c : ruta) {
    if (EsSeparador(c)) {
      if (!r.empty() && r.back() != '\\') r += '\\';
    } else {
      r += c;
    }
  }
  while (!r.empty() && r.back() == '\\') r.pop_back();
  return r;
}

}  // namespace

std::string Utf8Tolerante(std::string_view texto) {
  std::string r;
  r.reserve(texto.size());
  while (!texto.empty()) {
    const std::size_t n = LargoCaracter(texto);
    if (n == 0) {
      r += "\xEF\xBF\xBD";
      // Skips one byte only, so a valid character right after a bad byte is kept: C3 41 gives
      // U+FFFD and "A".
      texto.remove_prefix(1);
    } else {
      r.append(texto.substr(0, n));
      texto.remove_prefix(n);
    }
  }
  return r;
}

bool EsUtf8Valido(std::string_view texto) {
  while (!texto.empty()) {
    const std::size_t n = LargoCaracter(texto);
    if (n == 0) return false;
    texto.remove_prefix(n);
  }
  return true;
}

bool EsCarpetaCompleta(std::string_view ruta) {
  std::size_t inicio = 0;  // where the parts below the root begin
  if (ruta.size() >= 3 && UnidadConRaiz(ruta)) {
    inicio = 3;
  } else if (ruta.size() >= 2 && EsSeparador(ruta[0]) && EsSeparador(ruta[1])) {
    // A share: its server and its name, neither empty; "\\?\" and "\\.\" are devices.
    const std::size_t servidor = ruta.find_first_of("\\/", 2);
    if (servidor == 2 || servidor == std::string_view::npos) return false;
    if (ruta.substr(2, servidor - 2) == "?") return false;
    // Without a further separator this is npos, and substr then takes the name up to the end.
    const std::size_t recurso = ruta.find_first_of("\\/", servidor + 1);
    if (ruta.substr(servidor + 1, recurso - servidor - 1).empty()) return false;
    // The server and share names go through the loop as well, which is what refuses "\\.\".
    inicio = 2;
  } else {
    return false;
  }
  while (inicio <= ruta.size()) {
    std::size_t fin = inicio;
    while (fin < ruta.size() && !EsSeparador(ruta[fin])) ++fin;
    const std::string_view parte = ruta.substr(inicio, fin - inicio);
    if (parte == "." || parte == "..") return false;
    inicio = fin + 1;
  }
  return true;
}

bool EsRutaLocalCompleta(std::string_view ruta) {
  return ruta.size() >= 3 && UnidadConRaiz(ruta) && EsCarpetaCompleta(ruta);
}

bool MismaCarpeta(std::string_view a, std::string_view b) {
  return IgualesSinMayusculas(Normalizada(a), Normalizada(b));
}

}  // namespace vqx
