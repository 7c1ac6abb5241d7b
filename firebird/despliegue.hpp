#pragma once
#include <string>
#include <utility>
#include <vector>

#include "firebird/servicios.hpp"
#include "platform/entorno.hpp"

namespace vqx {

struct ArchivoServidor {
  const char* origen;   // beside the installer
  const char* destino;  // below the server's base folder
};

// The maker's UDF libraries and the prepared security database, in the order they are copied.
inline constexpr ArchivoServidor kArchivosServidor[] = {
    {"vqxudfs.dll", "udf\\vqxudfs.dll"},
    {"vqxudfsC.dll", "udf\\vqxudfsC.dll"},
    {"security2.fdb", "security2.fdb"},
};

struct ResultadoDespliegue {
  std::string rutaFirebird;             // the server's base folder, at most 255 characters
  std::vector<std::string> problemas;   // what was not deployed
  std::vector<std::pair<std::string, std::string>> copiados;  // (source, target) deployed
  std::vector<std::string> fallidos;    // targets whose copy failed
};

// Places the server files into the folder the local server reports as its base location.
// Never throws: what fails is listed in the result.
ResultadoDespliegue CopiarArchivosFirebird(ServiciosFirebird& servicios, Sistema& sistema,
                                           const std::string& claveSysDba);

}  // namespace vqx
