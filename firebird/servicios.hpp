#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/error.hpp"

namespace vqx {

// A failure reported by the Firebird client: its gds code (Codigo) and its interpreted text.
class ErrorFirebird : public ErrorInstalador {
 public:
  // `operacion`: the client library's call that failed.
  ErrorFirebird(long codigo, std::string mensaje, std::string operacion = "isc_service_attach")
      : ErrorInstalador("Error de Firebird " + std::to_string(codigo) + ": " + mensaje,
                        std::move(operacion), codigo),
        mensaje_(std::move(mensaje)) {}
  const std::string& Mensaje() const { return mensaje_; }

 private:
  std::string mensaje_;
};

// One conversation with a server's service manager over the Services interface.
class ServiciosFirebird {
 public:
  virtual ~ServiciosFirebird() = default;
  // Attaches to "<servidor>:service_mgr" with the given credentials, sends the query `items`,
  // detaches (also when the query failed) and returns the raw result buffer.
  // Throws ErrorFirebird for a refusal by the server, ErrorInstalador when there is no client.
  virtual std::vector<std::uint8_t> Consultar(const std::string& servidor,
                                              const std::string& usuario,
                                              const std::string& clave,
                                              const std::vector<std::uint8_t>& items) = 0;
};

}  // namespace vqx
