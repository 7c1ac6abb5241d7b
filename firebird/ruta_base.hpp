#pragma once
#include <string>

#include "firebird/servicios.hpp"

namespace vqx {

// The local server's base folder as it reports it, with its first "/" turned into "\".
// Throws when the server cannot be reached or refuses the password.
std::string RutaBaseFirebird(ServiciosFirebird& servicios, const std::string& claveSysDba);

}  // namespace vqx
