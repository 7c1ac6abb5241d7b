#pragma once
// Builds answers of a service manager byte by byte, as a server sends them.
#include <cstdint>
#include <string_view>
#include <vector>

#include "firebird/api_cliente.hpp"

namespace vqx::prueba {

class Respuesta {
 public:
  Respuesta& Texto(std::uint8_t item, std::string_view texto) {
    bytes_.push_back(item);
    bytes_.push_back(static_cast<std::uint8_t>(texto.size() & 0xFF));
    bytes_.push_back(static_cast<std::uint8_t>(texto.size() >> 8));
    bytes_.insert(bytes_.end(), texto.begin(), texto.end());
    return *this;
  }
  Respuesta& Entero(std::uint8_t item, std::uint32_t valor) {
    bytes_.push_back(item);
    for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<std::uint8_t>(valor >> (8 * i)));
    return *this;
  }
  Respuesta& Byte(std::uint8_t b) {
    bytes_.push_back(b);
    return *this;
  }
  // The answer as the client hands it over: the end marker and the rest of the buffer zeroed.
  std::vector<std::uint8_t> Fin(std::size_t relleno = 16) const {
    std::vector<std::uint8_t> r = bytes_;
    r.push_back(fb::isc_info_end);
    r.resize(r.size() + relleno, 0);
    return r;
  }
  const std::vector<std::uint8_t>& SinFin() const { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
};

// What a server answers to the version items.
inline std::vector<std::uint8_t> RespuestaVersion(std::string_view version) {
  return Respuesta()
      .Entero(fb::isc_info_svc_version, 2)
      .Texto(fb::isc_info_svc_server_version, version)
      .Texto(fb::isc_info_svc_implementation, "Firebird/x86/Windows NT")
      .Fin();
}

}  // namespace vqx::prueba
