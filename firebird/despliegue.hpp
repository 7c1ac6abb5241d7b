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

// The programs, one of which every release's server folder holds.
inline constexpr const char* kProgramasInstancia[] = {
    "bin\\fbserver.exe", "bin\\fb_inet_server.exe", "firebird.exe"};

// What was not deployed: one target, or (empty `archivo`) the deployment as a whole.
struct ProblemaDespliegue {
  std::string archivo;
  std::string texto;
};

struct ResultadoDespliegue {
  std::string rutaFirebird;             // the accepted base folder, at most 255 characters
  std::vector<ProblemaDespliegue> problemas;
  std::vector<std::pair<std::string, std::string>> copiados;  // (source, target) deployed
  std::vector<std::string> conservados; // targets that were there and were kept
  // Who held the port when last looked at; unknown when the deployment did not look.
  std::optional<EstadoPuerto> puerto;
};

// Why the server files may not go into `carpeta`, a registered instance folder ending in its
// separator, or nothing: it must exist, hold a server program (kProgramasInstancia), and neither
// it nor a folder below it on the way to a server file may be a link. Creates nothing.
std::optional<std::string> ProblemaCarpetaInstancia(Sistema& sistema, const std::string& carpeta);

// Places the server files into the folder the local server reports as its base location, when
// that folder is one of the installation's instances (see AceptarCarpetaBase). A server just
// installed may need a moment: the local port is watched for a listener, and the wait reported,
// before the server is asked. The setup has just made that folder: a file there is replaced, but
// nothing is copied when the folder or a folder below it is a link, and no file is copied over a
// link or a folder. Never throws: what fails is listed in the result.
ResultadoDespliegue CopiarArchivosFirebird(ServiciosFirebird& servicios, Sistema& sistema,
                                           const InstalacionFirebird& firebird, Red& red,
                                           const Avance& avance, const std::string& claveSysDba);

// A registered Firebird that this run did not install: each server file that is missing from
// its instance folder is copied from beside the installer, created new through the folders
// below the instance's parent, none of them a link (Sistema::CopiarArchivoNuevo); a file that is
// there is kept as it is (a server's own security database holds its users), and a link or a
// folder in its place is a problem. Nothing goes into a folder that ProblemaCarpetaInstancia
// refuses. No password is sent anywhere. Never throws.
ResultadoDespliegue CompletarArchivosFirebird(Sistema& sistema,
                                              const InstalacionFirebird& firebird);

}  // namespace vqx
