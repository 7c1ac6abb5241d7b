#include "platform/cifrado.hpp"

#include <cstring>
#include <limits>

#include "platform/error.hpp"
#include "platform/secreto.hpp"

namespace vqx {
namespace {

constexpr std::int32_t kReferenciaConstante = -1;
constexpr std::uint16_t kTamanioElemento = 1;

// The result's characters, by its count, in UTF-8. A decrypted result is a password in the
// clear: its characters are overwritten once copied, unless it is a constant (reference count
// -1), which may lie in read-only memory.
//
// The result is not released. Its heap belongs to the library's own memory manager, which the
// package does not name, so the installer has no release call that is sure to match it; the two
// or three short texts of a run go when the process ends.
std::string LeerResultado(char* resultado, const char* funcion, bool borrar,
                          const PaginaAnsi& pagina) {
  if (!resultado) return {};
  std::int32_t cuenta = 0;
  std::int32_t referencias = 0;
  std::memcpy(&cuenta, resultado - 4, sizeof cuenta);
  std::memcpy(&referencias, resultado - 8, sizeof referencias);
  if (cuenta < 0)
    throw ErrorInstalador(std::string(kBibliotecaCifrado) + " devolvió de " + funcion +
                          " un texto de longitud negativa (" + std::to_string(cuenta) + ").");
  std::string ansi(resultado, static_cast<std::size_t>(cuenta));
  const BorrarAlSalir<std::string> borrarAnsi(ansi);
  if (borrar && referencias != kReferenciaConstante) BorrarMemoria(resultado, ansi.size());
  return pagina.AUtf8(ansi);
}

std::string Llamar(FuncionCadena f, const char* funcion, std::string_view utf8, bool borrar,
                   const PaginaAnsi& pagina) {
  std::string ansi = pagina.DesdeUtf8(utf8);
  const BorrarAlSalir<std::string> borrarAnsi(ansi);
  const TextoConstante entrada(ansi, pagina.Numero());
  char* resultado = nullptr;
  f(&resultado, entrada.Puntero());
  return LeerResultado(resultado, funcion, borrar, pagina);
}

}  // namespace

std::string TextoCaracterSinPagina(std::uint16_t pagina) {
  return std::string("Un texto para ") + kBibliotecaCifrado +
         " tiene un carácter que la página de códigos ANSI del sistema (" +
         std::to_string(pagina) + ") no puede representar.";
}

TextoConstante::TextoConstante(std::string_view ansi, std::uint16_t paginaCodigos)
    : tamanio_(ansi.size()) {
  if (ansi.empty()) return;
  if (ansi.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()) - 16)
    throw ErrorInstalador(std::string("Texto demasiado largo para ") + kBibliotecaCifrado + ".");
  // Zero-filled: the NUL after the last character is already there.
  buffer_ = std::make_unique<char[]>(kCabecera + tamanio_ + 1);
  const auto cuenta = static_cast<std::int32_t>(tamanio_);
  char* p = buffer_.get();
  std::memcpy(p, &paginaCodigos, 2);
  std::memcpy(p + 2, &kTamanioElemento, 2);
  std::memcpy(p + 4, &kReferenciaConstante, 4);
  std::memcpy(p + 8, &cuenta, 4);
  std::memcpy(p + kCabecera, ansi.data(), tamanio_);
}

TextoConstante::~TextoConstante() {
  if (buffer_) BorrarMemoria(buffer_.get(), kCabecera + tamanio_ + 1);
}

std::string CifradoBiblioteca::EncriptarCadena(std::string_view texto) {
  return Llamar(encriptar_, "EncriptarCadena", texto, false, pagina_);
}

std::string CifradoBiblioteca::DesEncriptarCadena(std::string_view texto) {
  return Llamar(desencriptar_, "DesEncriptarCadena", texto, true, pagina_);
}

}  // namespace vqx
