#include "platform/texto.hpp"

namespace vqx {
namespace {

bool EsContinuacion(unsigned char c) { return (c & 0xC0u) == 0x80u; }

}  // namespace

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

std::size_t ContarCaracteres(std::string_view texto) {
  std::size_t caracteres = 0;
  for (char c : texto)
    if (!EsContinuacion(static_cast<unsigned char>(c))) ++caracteres;
  return caracteres;
}

bool EsRutaCompleta(std::string_view ruta) {
  if (ruta.size() < 3) return false;
  const char u = ruta[0];
  const bool unidad =
      ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z')) && ruta[1] == ':' && ruta[2] == '\\';
  const bool red = ruta[0] == '\\' && ruta[1] == '\\' && ruta[2] != '\\';
  return unidad || red;
}

std::string AMinusculas(std::string_view texto) {
  std::string r(texto);
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return r;
}

}  // namespace vqx
