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
#include "platform/sistema.hpp"
#include "platform/red.hpp"

namespace vqx {

inline constexpr char kServicioFirebird[] = "gds_db";
inline constexpr std::chrono::seconds kEsperaServidorNuevo{30};
// The wait's looks: the first after 25 ms, each pause twice the one before, up to 250 ms.
inline constexpr std::chrono::milliseconds kPrimeraPausaEspera{25};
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

// The server programs of Firebird and of its predecessor: the only programs a SYSDBA password
// is sent to, and only when they run from a registered server folder.
inline constexpr const char* kProgramasServidor[] = {
    "fbserver.exe", "fb_inet_server.exe", "fb_smp_server.exe", "firebird.exe", "ibserver.exe"};

// Whether `imagen` (a program's full path) is one of kProgramasServidor in one of `carpetas`
// (InstalacionFirebird::CarpetasServidor) or in the "bin" folder below one. Names and folders
// are compared as the system compares them, case and separators aside.
bool EsServidorRegistrado(std::string_view imagen, const std::vector<std::string>& carpetas);

// The Firebird Guardian's programs: a service that runs one starts the server.
inline constexpr const char* kProgramasGuardian[] = {"fbguard.exe", "ibguard.exe"};

// The name of the service that starts the registered server: one whose program is a server
// program (kProgramasServidor) of the registration, else one whose program is its Guardian.
// Empty when the service table shows none, or cannot be read.
std::string ServicioFirebird(const InstalacionFirebird& firebird, Red& red);

// Nothing listens on the server's port: the text that says so and what to do about it.
std::string TextoSinServidor(const InstalacionFirebird& firebird, Red& red);

// Who holds the installation's port for local clients, looked up before any password goes out.
struct EstadoPuerto {
  enum class Quien {
    Nadie,     // nothing listens
    Firebird,  // every listener is a registered server program
    SinDueno,  // a listener's owner cannot be told (the table names none): asked as before
    Ajeno,     // a listener is another program, a registered server that does not run as a
               // service, a process that cannot be opened, or the tables cannot be read
  };
  Quien quien = Quien::Nadie;
  // SinDueno: why the owner could not be told. Ajeno: who holds the port (a sentence).
  std::string detalle;

  bool Atiende() const { return quien != Quien::Nadie; }
  // Whether a password may be sent to "LocalHost" at the port.
  bool AdmiteClave() const { return quien == Quien::Firebird || quien == Quien::SinDueno; }
};

// One reading of the TCP tables, and the image and token of each local listener's owner: a
// password may go to a registered server program that runs under a service's logon.
EstadoPuerto MirarPuerto(const InstalacionFirebird& firebird, Red& red);

// Looks again and again for up to `limite` by the network's clock (a server just installed may
// need a moment), the pauses widening from kPrimeraPausaEspera to `paso`, reporting a progress
// text while it waits. Returns the problem when nothing listens by then; `visto`
// gets the last look (MirarPuerto).
std::optional<std::string> EsperarServidorFirebird(const InstalacionFirebird& firebird, Red& red,
                                                   const Avance& avance,
                                                   std::chrono::milliseconds limite =
                                                       kEsperaServidorNuevo,
                                                   std::chrono::milliseconds paso = kPasoEspera,
                                                   EstadoPuerto* visto = nullptr);

}  // namespace vqx
