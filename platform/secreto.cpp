#include "platform/secreto.hpp"

namespace vqx {
namespace {

void Ceros(void* datos, std::size_t n) noexcept {
  volatile unsigned char* p = static_cast<volatile unsigned char*>(datos);
  for (std::size_t i = 0; i < n; ++i) p[i] = 0;
}

}  // namespace

void BorrarSecreto(std::string& texto) noexcept {
  // Bytes past the size may still hold an older, longer content: the capacity is wiped too.
  texto.resize(texto.capacity());
  Ceros(texto.data(), texto.size());
  texto.clear();
}

void BorrarSecreto(std::vector<std::uint8_t>& bytes) noexcept {
  bytes.resize(bytes.capacity());
  Ceros(bytes.data(), bytes.size());
  bytes.clear();
}

}  // namespace vqx
