#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace vqx {

// Text is UTF-8 in the core. Capacities count characters, never bytes.

// The first `capacidad` characters of `texto`; never splits a character.
std::string CortarCaracteres(std::string_view texto, std::size_t capacidad);

// Number of characters (code points) of a UTF-8 text.
std::size_t ContarCaracteres(std::string_view texto);

// A full Windows path: a drive ("C:\\...") or a network share ("\\\\server\\...").
bool EsRutaCompleta(std::string_view ruta);

// ASCII lower case; other bytes are left as they are.
std::string AMinusculas(std::string_view texto);

}  // namespace vqx
