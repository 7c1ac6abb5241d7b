#include "platform/secreto.hpp"

namespace vqx {

void BorrarMemoria(void* datos, std::size_t n) noexcept {
  volatile unsigned char* p = static_cast<volatile unsigned char*>(datos);
  for (std::size_t i = 0; i < n; ++i) p[i] = 0;
}

void BorrarSecreto(std::string& texto) noexcept {
  // Bytes past the size may still hold an older, longer content: the capacity is wiped too.
  texto.resize(texto.capacity());
  BorrarMemoria(texto.data(), texto.size());
  texto.clear();
}

void BorrarSecreto(std::vector<std::uint8_t>& bytes) noexcept {
  bytes.resize(bytes.capacity());
  BorrarMemoria(bytes.data(), bytes.size());
  bytes.clear();
}

}  // namespace vqx
