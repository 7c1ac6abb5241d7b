#pragma once
#include <string>
#include <utility>
#include <vector>

#include <optional>

#include "firebird/escucha.hpp"
#include "firebird/instalacion_firebird.hpp"
#include "firebird/servicios.hpp"
#include "platform/sistema.hpp"
#include "platform/red.hpp"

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
  std::string rutaFirebird;             // the accepted base folder, at most 255 characters
  std::vector<std::string> problemas;   // what was not deployed
  std::vector<std::pair<std::string, std::string>> copiados;  // (source, target) deployed
  std::vector<std::string> fallidos;    // targets whose copy failed, each with its problem
  std::vector<std::string> conservados; // targets that were there and were kept
  // Who held the port when last looked at; unknown when the deployment did not look.
  std::optional<EstadoPuerto> puerto;
};

// Places the server files into the folder the local server reports as its base location, when
// that folder is one of the installation's instances (see AceptarCarpetaBase). A server just
// installed may need a moment: the local port is watched for a listener, and the wait reported,
// before the server is asked. Never throws: what fails is listed in the result.
ResultadoDespliegue CopiarArchivosFirebird(ServiciosFirebird& servicios, Sistema& sistema,
                                           const InstalacionFirebird& firebird, Red& red,
                                           const Avance& avance, const std::string& claveSysDba);

// A registered Firebird that this run did not install: each server file that is missing from
// its instance folder is copied from beside the installer; one that is there is kept as it is
// (a server's own security database holds its users). No password is sent anywhere. Never
// throws.
ResultadoDespliegue CompletarArchivosFirebird(Sistema& sistema,
                                              const InstalacionFirebird& firebird);

}  // namespace vqx
