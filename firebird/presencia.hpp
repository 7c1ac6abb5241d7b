#pragma once
#include <optional>
#include <string>

#include "platform/entorno.hpp"
#include "platform/registro.hpp"

namespace vqx {

inline constexpr char kClaveFirebird[] = "SOFTWARE\\Firebird Project\\Firebird Server\\Instances";
inline constexpr char kValorInstancia[] = "DefaultInstance";
inline constexpr char kProgramaFirebird[] = "Instalar_Firebird_2.5.exe";
inline constexpr char kSinFirebird[] =
    "No se detectó registro de instalación del complemento Firebird. Se instalará a continuación";

// Whether a Firebird server is registered with a non-empty default instance: the 64-bit view
// first (on 64-bit Windows), then the 32-bit view. Tells the user when neither has one.
bool FirebirdInstalado(AccesoRegistro& registro, Sistema& sistema, Ventana& ventana);

}  // namespace vqx

namespace vqx {

inline constexpr char kProgresoFirebird[] = "Instalando Firebird, por favor espere...";

struct ResultadoSetup {
  std::optional<std::string> problema;  // what did not work, if anything
  bool puedeSeguirCorriendo = false;    // the wait failed: nothing may be deployed meanwhile
};

// Runs the Firebird setup program that ships beside the installer, silently, and waits for it.
// Only the copy in the installer's own folder is ever run.
ResultadoSetup InstalarFirebird(Sistema& sistema, Ventana& ventana);

}  // namespace vqx
