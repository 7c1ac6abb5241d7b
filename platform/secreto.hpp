#pragma once
// Passwords in the clear live only in memory: every copy that goes away is overwritten first.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vqx {

// Overwrites the whole buffer (its spare capacity too) with zeros and empties it. The writes
// go through a volatile pointer so that the compiler cannot drop them as dead stores.
void BorrarSecreto(std::string& texto) noexcept;
void BorrarSecreto(std::vector<std::uint8_t>& bytes) noexcept;
void BorrarMemoria(void* datos, std::size_t n) noexcept;
inline void BorrarSecreto(std::optional<std::string>& texto) noexcept {
  if (texto) BorrarSecreto(*texto);
}

// Wipes a buffer that holds a password in the clear when the scope ends, however it ends.
template <typename T>
class BorrarAlSalir {
 public:
  explicit BorrarAlSalir(T& buffer) : buffer_(buffer) {}
  BorrarAlSalir(const BorrarAlSalir&) = delete;
  BorrarAlSalir& operator=(const BorrarAlSalir&) = delete;
  ~BorrarAlSalir() { BorrarSecreto(buffer_); }

 private:
  T& buffer_;
};

// A password in the clear, overwritten when it goes out of scope.
class Secreto {
 public:
  Secreto() = default;
  // Copied straight from the caller's text: no temporary holds the password on the way.
  explicit Secreto(const std::string& texto) : texto_(texto) {}
  // A short text moves by copying its bytes: what is left in the source is wiped.
  explicit Secreto(std::string&& texto) : texto_(std::move(texto)) { BorrarSecreto(texto); }
  Secreto(const Secreto&) = delete;
  Secreto& operator=(const Secreto&) = delete;
  ~Secreto() { BorrarSecreto(texto_); }
  const std::string& Texto() const { return texto_; }

 private:
  std::string texto_;
};

}  // namespace vqx
