#pragma once
// Whether the local Firebird server listens, asked of the system's TCP tables before any services
// call: on Windows a connection to a closed local port is refused only after seconds of retries.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <vector>

#include "firebird/instalacion_firebird.hpp"
#include "firebird/textos.hpp"
#include "platform/entorno.hpp"
#include "platform/red.hpp"

namespace vqx {

inline constexpr char kServicioFirebird[] = "gds_db";
inline constexpr std::chrono::seconds kEsperaServidorNuevo{30};
inline constexpr std::chrono::milliseconds kPasoEspera{250};

// What a firebird.conf says about the client's port: "RemoteServicePort" (a number, 0 is unset)
// and "RemoteServiceName". Names without regard to case; "#" starts a comment.
struct PuertoConfigurado {
  std::optional<std::uint16_t> puerto;
  std::optional<std::string> servicio;
};
PuertoConfigurado LeerPuertoConfigurado(std::string_view firebirdConf);

// The TCP port of the entry whose main name (not an alias) is `servicio` in a services database
// ("name port/protocol aliases... # comment"); the first such line counts.
std::optional<std::uint16_t> BuscarPuertoServicio(std::string_view baseServicios,
                                                  std::string_view servicio);

// The port the Firebird client connects to: RemoteServicePort when set, else the services
// database's entry for RemoteServiceName (gds_db when unset), else 3050.
std::uint16_t PuertoCliente(const std::optional<std::string>& firebirdConf,
                            const std::optional<std::string>& baseServicios);

// The same, for this machine: the firebird.conf of the first instance folder
// (InstalacionFirebird::CarpetasInstancia), and the system's services database. Never throws.
std::uint16_t PuertoServidorFirebird(const std::vector<std::string>& carpetas, Red& red);

// Whether something listens on the installation's port for local clients (one reading of the
// TCP tables). When the tables cannot be read the answer is yes: the services call then finds
// out for itself.
bool ServidorFirebirdAtiende(const InstalacionFirebird& firebird, Red& red);

// Looks every `paso` for up to `limite` (a server just installed may need a moment), reporting
// a progress text while it waits. Returns the problem when nothing listens by then.
std::optional<std::string> EsperarServidorFirebird(const InstalacionFirebird& firebird, Red& red,
                                                   const Avance& avance,
                                                   std::chrono::milliseconds limite =
                                                       kEsperaServidorNuevo,
                                                   std::chrono::milliseconds paso = kPasoEspera);

}  // namespace vqx
