#pragma once
// What the installer asks of the machine's network before it talks to the local server: which
// TCP sockets listen, and the files that say which port the client would use.
#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/proceso.hpp"

namespace vqx {

// One listening TCP socket of the system's tables.
struct EscuchaTcp {
  bool ipv6 = false;
  std::array<std::uint8_t, 16> direccion{};  // network order; IPv4 uses the first 4 bytes
  std::uint16_t puerto = 0;                  // host order
  std::uint32_t proceso = 0;                 // the owner's process id; 0 when the table says none
};

// Whether a client on this machine that connects to "LocalHost" at `puerto` reaches this one.
bool LlegaDesdeLocal(const EscuchaTcp& escucha, std::uint16_t puerto);

// Whether a client on this machine that connects to "LocalHost" at `puerto` finds one of the
// listeners: one bound to the any address or to loopback, IPv4 (0.0.0.0, 127.0.0.1) or IPv6
// (::, ::1).
bool AtiendeLocal(const std::vector<EscuchaTcp>& escuchas, std::uint16_t puerto);

// Which tables a reading asks for.
struct PedidoEscuchas {
  bool ipv4 = true;
  bool ipv6 = true;
  // Each listener's owner: a costlier table, asked only about a port where something listens.
  // Without it every `proceso` is 0.
  bool duenos = false;
};

// One entry of the system's service table: the service's name and the command line it starts.
struct ServicioSistema {
  std::string nombre;
  std::string comando;
};

class Red {
 public:
  virtual ~Red() = default;
  // Every listening TCP socket of the families asked for. Throws ErrorInstalador when a table
  // that the system has cannot be read: its listeners would go unseen.
  virtual std::vector<EscuchaTcp> Escuchas(const PedidoEscuchas& pedido) = 0;
  // Lets about `tiempo` pass with the window painted and its input off.
  virtual void Pausa(std::chrono::milliseconds tiempo) = 0;
  // A monotonic clock: how long the waits have really taken.
  virtual std::chrono::milliseconds Reloj() = 0;
  // The bytes of a file; nullopt when it cannot be read.
  virtual std::optional<std::string> LeerArchivo(const std::string& ruta) = 0;
  // The system's services database (...\System32\drivers\etc\services).
  virtual std::string RutaBaseServicios() = 0;
  // The full path of the program a process runs; nullopt when the process cannot be opened.
  virtual std::optional<std::string> ImagenProceso(std::uint32_t proceso) = 0;
  // What the process's token says; nullopt when it cannot be read.
  virtual std::optional<TokenProceso> TokenDeProceso(std::uint32_t proceso) = 0;
  // The services of the system's service table that run programs; throws ErrorInstalador when
  // the table cannot be read.
  virtual std::vector<ServicioSistema> Servicios() = 0;
};

}  // namespace vqx
