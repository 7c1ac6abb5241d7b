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

std::string AMinusculas(std::string_view texto) {
  std::string r(texto);
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return r;
}

}  // namespace vqx
