#pragma once
// What a process's token says about who runs it: the rules that decide whom the installer
// believes (a running setup, the program behind the server's port) work on these facts.
#include <cstdint>

namespace vqx {

// The mandatory integrity levels (the RID of the token's label).
inline constexpr std::uint32_t kIntegridadMedia = 0x2000;
inline constexpr std::uint32_t kIntegridadAlta = 0x3000;
inline constexpr std::uint32_t kIntegridadSistema = 0x4000;

struct TokenProceso {
  enum class Usuario { Otro, Sistema, ServicioLocal, ServicioRed };  // S-1-5-18, -19, -20
  bool elevado = false;             // TokenElevation
  std::uint32_t integridad = 0;     // TokenIntegrityLevel
  Usuario usuario = Usuario::Otro;  // TokenUser
  bool grupoServicio = false;       // the SERVICE group (S-1-5-6) among TokenGroups
};

// Whether the process runs elevated or as SYSTEM: what a standard user cannot start.
constexpr bool CorrePrivilegiado(const TokenProceso& t) {
  return t.elevado || t.integridad >= kIntegridadAlta || t.usuario == TokenProceso::Usuario::Sistema;
}

// Whether the process runs under a service's logon: a service started it (the SERVICE group,
// which a process the service starts inherits, as the Guardian's server does) or it runs as
// SYSTEM, LOCAL SERVICE or NETWORK SERVICE. A standard user's program is none of these.
constexpr bool CorreComoServicio(const TokenProceso& t) {
  return t.grupoServicio || t.usuario != TokenProceso::Usuario::Otro;
}

}  // namespace vqx
