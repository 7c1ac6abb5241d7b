#pragma once
// The Firebird setup program that ships beside the installer, run when no server is registered
// (whether one is: InstalacionFirebird::FirebirdInstalado).
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "firebird/instalacion_firebird.hpp"
#include "firebird/textos.hpp"
#include "platform/bitacora.hpp"
#include "platform/sistema.hpp"

namespace vqx {

inline constexpr char kProgramaFirebird[] = "Instalar_Firebird_2.5.exe";
// Nobody can answer a box in a run without a window: none is shown, and the setup never
// restarts Windows; it says so by its exit code.
inline constexpr char kArgumentosSetupDesatendido[] =
    "/VERYSILENT /SUPPRESSMSGBOXES /NORESTART /RESTARTEXITCODE=3010 /SP-";
// With the window the user sees its progress, but is never asked to restart while we wait.
inline constexpr char kArgumentosSetupVentana[] = "/silent /NORESTART /RESTARTEXITCODE=3010";
// The setup's own log beside the installer's `bitacora`: the same name with "-firebird" before
// its extension.
std::string RutaBitacoraSetup(std::string_view bitacora);
// The setup's switches (unattended or with its progress shown) and, when it has a log of its own
// (`bitacoraSetup`, the file the installer created for it), /LOG="<bitacoraSetup>", which keeps
// the setup's reason for a failure.
std::string ArgumentosSetup(bool desatendido, const std::string& bitacoraSetup);

// The setup's exit codes that are not a plain failure.
inline constexpr std::uint32_t kSetupReiniciar = 3010;    // installed; Windows must restart
inline constexpr std::uint32_t kSetupSinReinicio = 8;     // cannot start until Windows restarts

struct ResultadoSetup {
  std::optional<std::string> problema;  // what did not work, if anything; the run goes on
  std::optional<std::string> error;     // what stops the run: nothing is deployed
  bool puedeSeguirCorriendo = false;    // the wait failed or ended: nothing may be deployed
  bool reiniciar = false;               // installed, and Windows must restart
};

// Runs the Firebird setup program that ships beside the installer and waits for it, reporting
// the wait. Only the copy in the installer's own folder is ever run. Unattended: its silent
// switches, and the wait ends at `plazo`, leaving the setup running. With the run's log at
// `rutaBitacora`, the setup writes its own beside it (RutaBitacoraSetup) into a file that the
// installer creates new first (Sistema::CrearBitacora; a name already taken gives the next free
// one); one that cannot be created leaves the setup without a log. `bitacora` gets the setup's
// command line and what became of its log.
ResultadoSetup InstalarFirebird(Sistema& sistema, Bitacora& bitacora, const Avance& avance,
                                bool desatendido, std::chrono::milliseconds plazo,
                                const std::string& rutaBitacora = {});

// A Firebird setup program still running, whichever folder it was started from: it changes the
// server's registration and files while it runs. The text that says so, or nothing. Only a
// process that runs elevated or as SYSTEM counts (a setup that a run of the installer started
// runs so): any user can start a program under that name, and none may block every install.
// A process of that name that does not count is noted in `bitacora`.
std::optional<std::string> SetupFirebirdEnCurso(Sistema& sistema, Bitacora& bitacora);

}  // namespace vqx
