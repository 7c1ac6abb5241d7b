#pragma once
// The Firebird setup program that ships beside the installer, run silently when no server is
// registered (whether one is: InstalacionFirebird::FirebirdInstalado).
#include <optional>
#include <string>

#include "firebird/instalacion_firebird.hpp"
#include "firebird/textos.hpp"
#include "platform/entorno.hpp"

namespace vqx {

inline constexpr char kProgramaFirebird[] = "Instalar_Firebird_2.5.exe";

struct ResultadoSetup {
  std::optional<std::string> problema;  // what did not work, if anything
  bool puedeSeguirCorriendo = false;    // the wait failed: nothing may be deployed meanwhile
};

// Runs the Firebird setup program that ships beside the installer, silently, and waits for it,
// reporting the wait. Only the copy in the installer's own folder is ever run.
ResultadoSetup InstalarFirebird(Sistema& sistema, const Avance& avance);

}  // namespace vqx
