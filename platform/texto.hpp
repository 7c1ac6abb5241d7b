#pragma once
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

namespace vqx {

// Text is UTF-8 in the core. Capacities count characters, never bytes.

// The parts one after another: one call where a chain of `+` would expand inline at every text.
std::string Unir(std::initializer_list<std::string_view> partes);

// The first `capacidad` characters of `texto`; never splits a character.
std::string CortarCaracteres(std::string_view texto, std::size_t capacidad);

// The decimal digits of `valor`, with leading zeros up to `ancho` digits. Numbers are written by
// hand, not with the C library's formatting, which would bring its whole floating-point printer
// into the exe.
std::string Digitos(unsigned long long valor, std::size_t ancho = 1);

// "0x" and the upper-case hexadecimal digits of `valor` (an address, a system's status code).
std::string Hexadecimal(unsigned long long valor);

// Number of characters (code points) of a UTF-8 text.
std::size_t ContarCaracteres(std::string_view texto);

// A full Windows path: a drive ("C:\\...") or a network share ("\\\\server\\...").
bool EsRutaCompleta(std::string_view ruta);

// ASCII lower case; other bytes are left as they are.
std::string AMinusculas(std::string_view texto);

// The text with every byte that is not part of a well-formed UTF-8 character replaced by
// U+FFFD: what can always be shown, whatever came in.
std::string Utf8Tolerante(std::string_view texto);
bool EsUtf8Valido(std::string_view texto);

// A folder named by a full path with no "." or ".." part: a drive letter, a colon and a
// separator ("C:\\..."), or a share ("\\\\server\\share\\..."); "\\" and "/" both separate.
// Relative paths, "C:x", device paths ("\\\\?\\", "\\\\.\\") and a "." or ".." anywhere are
// not: the folder would be another than the one the text reads as.
bool EsCarpetaCompleta(std::string_view ruta);

// The same, on a local drive: network paths are not.
bool EsRutaLocalCompleta(std::string_view ruta);

// Whether two texts are equal when case is ignored, non-ASCII letters included (the system's
// own comparison on Windows). Both are UTF-8.
bool IgualesSinMayusculas(std::string_view a, std::string_view b);

// Whether two paths name the same folder: case is ignored, "/" counts as "\\", and repeated
// or trailing separators do not count.
bool MismaCarpeta(std::string_view a, std::string_view b);

}  // namespace vqx
