#pragma once
#include <string>
#include <vector>

#include "firebird/servicios.hpp"
#include "platform/registro.hpp"

namespace vqx {

// The local server's base folder as it reports it, with its first "/" turned into "\".
// Throws when the server cannot be reached or refuses the password.
std::string RutaBaseFirebird(ServiciosFirebird& servicios, const std::string& claveSysDba);

// The registered Firebird instance folders: "DefaultInstance" in the 64-bit view, then in the
// 32-bit view; empty values, values that are not text and repeats left out.
std::vector<std::string> InstanciasRegistradas(AccesoRegistro& registro);

inline constexpr char kSinInstanciaRegistrada[] =
    "No se copiaron los archivos del servidor Firebird: no hay ninguna instancia de Firebird "
    "registrada (valor \"DefaultInstance\" de HKEY_LOCAL_MACHINE\\SOFTWARE\\Firebird "
    "Project\\Firebird Server\\Instances).";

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
