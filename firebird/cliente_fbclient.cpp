#include "firebird/cliente_fbclient.hpp"

namespace vqx {

ClienteFbClient::ClienteFbClient(std::vector<std::string> candidatas)
    : candidatas_(std::move(candidatas)) {}

std::vector<std::uint8_t> ClienteFbClient::Consultar(const std::string&, const std::string&,
                                                     const std::string&,
                                                     const std::vector<std::uint8_t>&) {
  throw ErrorInstalador("No se encontró la biblioteca cliente de Firebird.");
}

}  // namespace vqx
