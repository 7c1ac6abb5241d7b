#pragma once
#include <string>
#include <vector>

#include "firebird/servicios.hpp"

namespace vqx {

// The Services interface of the Firebird client library, loaded at run time from one of
// `candidatas` (full paths, tried in order).
class ClienteFbClient final : public ServiciosFirebird {
 public:
  explicit ClienteFbClient(std::vector<std::string> candidatas);
  std::vector<std::uint8_t> Consultar(const std::string& servidor, const std::string& usuario,
                                      const std::string& clave,
                                      const std::vector<std::uint8_t>& items) override;

 private:
  std::vector<std::string> candidatas_;
};

}  // namespace vqx
