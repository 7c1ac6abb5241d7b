#pragma once
#include <stdexcept>
#include <string>

namespace vqx {

// Every failure of the installer: a Spanish text that names what failed and, when a system or
// library call failed, its cause beside it: the operation and the code it answered, so that a
// caller branches on the code and never on the text.
class ErrorInstalador : public std::runtime_error {
 public:
  explicit ErrorInstalador(const std::string& texto) : std::runtime_error(texto) {}
  ErrorInstalador(const std::string& texto, std::string operacion, long codigo)
      : std::runtime_error(texto), operacion_(std::move(operacion)), codigo_(codigo) {}

  // The call that failed ("RegQueryValueExW", "isc_service_attach"...); empty when none did.
  const std::string& Operacion() const { return operacion_; }
  // The code it answered: the system's error code or the Firebird status code; 0 when none.
  long Codigo() const { return codigo_; }

 private:
  std::string operacion_;
  long codigo_ = 0;
};

}  // namespace vqx
