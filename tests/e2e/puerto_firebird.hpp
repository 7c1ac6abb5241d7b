#pragma once
// The port where the installer looks for the local Firebird server, for one test: a free port
// chosen at run time (never 3050, which a real server may hold), named by a line
// "gds_db <port>/tcp" in the system's services database, with a real listener on it or nothing.
#include <winsock2.h>

#include <cstdint>
#include <optional>
#include <string>

namespace vqx::e2e {

class PuertoFirebird {
 public:
  // With `escuchar`, a socket listens on 127.0.0.1 at the port (it accepts connections at the
  // TCP level and never reads); without it, nothing does.
  explicit PuertoFirebird(bool escuchar);
  ~PuertoFirebird();  // closes the listener and puts the services database back as it was
  PuertoFirebird(const PuertoFirebird&) = delete;
  PuertoFirebird& operator=(const PuertoFirebird&) = delete;

  std::uint16_t Numero() const { return numero_; }
  // The services database (...\System32\drivers\etc\services).
  static std::string RutaBaseServicios();

 private:
  SOCKET escucha_ = INVALID_SOCKET;
  std::uint16_t numero_ = 0;
  std::optional<std::string> original_;  // the database before the test; nullopt: there was none
};

}  // namespace vqx::e2e
