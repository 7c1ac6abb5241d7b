#pragma once
#include <string>
#include <vector>

#include "firebird/servicios.hpp"
#include "firebird/textos.hpp"
#include "platform/registro.hpp"

namespace vqx {

// The local server's base folder as it reports it, with its first "/" turned into "\".
// Throws when the server cannot be reached or refuses the password.
std::string RutaBaseFirebird(ServiciosFirebird& servicios, const std::string& claveSysDba);


// What the deployment may do with the folder the server reported.
struct CarpetaBase {
  std::string raiz;      // the folder with a trailing separator; empty when refused
  std::string problema;  // why it was refused, naming both folders
};

// Accepts the reported folder only when it is a full local path, names the same folder as one
// of the registered instances (case and separators aside) and fits the 255 characters of the
// root, trailing separator included, uncut.
CarpetaBase AceptarCarpetaBase(const std::string& informada,
                               const std::vector<std::string>& registradas);

}  // namespace vqx
