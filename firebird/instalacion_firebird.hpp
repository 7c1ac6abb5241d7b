#pragma once
// One reading of how Firebird is installed on this machine. A step takes it once and passes it
// down; every rule about the registration works on it, so that no step reads the key twice.
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/error.hpp"
#include "platform/red.hpp"
#include "platform/registro.hpp"

namespace vqx {

inline constexpr char kClaveFirebird[] = "SOFTWARE\\Firebird Project\\Firebird Server\\Instances";
inline constexpr char kValorInstancia[] = "DefaultInstance";
inline constexpr std::uint16_t kPuertoFirebird = 3050;
// The registrations of the releases before the instances key: Firebird 1.0, and the 6.x
// releases of its predecessor. Their server folder is the "RootDirectory" text.
inline constexpr const char* kClavesAntiguas[] = {
    "SOFTWARE\\FirebirdSQL\\Firebird\\CurrentVersion",
    "SOFTWARE\\Borland\\InterBase\\CurrentVersion"};
inline constexpr char kValorRaiz[] = "RootDirectory";

// What one registry view holds of the registration.
struct VistaFirebird {
  bool clave = false;                      // the key opened for reading
  std::optional<ValorRegistro> instancia;  // "DefaultInstance", when there
  std::optional<ErrorInstalador> error;     // reading the value failed, with its cause
};

struct InstalacionFirebird {
  VistaFirebird vista64;
  VistaFirebird vista32;
  // The port a local client connects to (firebird.conf of the first instance folder, then the
  // services database, then 3050). Only LeerInstalacionFirebird with the network fills it.
  std::uint16_t puerto = kPuertoFirebird;
  // The non-empty "RootDirectory" texts of the older registrations (kClavesAntiguas), either
  // view, in the order read. Only the rule below uses them: nothing is installed into them.
  std::vector<std::string> raicesAntiguas;

  // Whether the registration key exists in the view the presence rule looks at first, or else
  // in the 32-bit view. When it does not, the user is told that Firebird will be installed.
  bool ClaveEncontrada(bool windows64) const;
  // The presence rule: the first view whose key exists (the 64-bit view first on 64-bit
  // Windows; on 32-bit Windows both views are one registry) decides, and Firebird counts as
  // installed when its "DefaultInstance" is a non-empty text. A value there that is not text is
  // an error, as any settings value of the wrong type.
  bool FirebirdInstalado(bool windows64) const;
  // The instance folders, to find the server's files (its client library, firebird.conf, the
  // folder the deployment may write to): every view's non-empty text, 64-bit view first, each
  // folder once. Unlike the presence rule this one looks at both views and passes over a value
  // it cannot use: an odd registration is then simply not a place to look.
  std::vector<std::string> Instancias() const;
  // Those of them that are plain texts (REG_SZ) naming a full folder (EsCarpetaCompleta), each
  // ending in a backslash: the folders a file of the server is looked for in, and the first of
  // them the one the server files go to. Nothing is expanded.
  std::vector<std::string> CarpetasInstancia() const;
  // Why a registered "DefaultInstance" is none of those folders: a REG_EXPAND_SZ, or a text that
  // is not a full folder. One text per value (either view), naming it; a problem of the run and
  // of the check alike.
  std::vector<std::string> ProblemasInstancia() const;
  // The folders a registered server program may run from: every instance folder and every
  // older registration's root, full paths only, each once. A program there, or in the "bin"
  // folder below it, is a server of this machine's own installation; a password may go to it.
  std::vector<std::string> CarpetasServidor() const;
};

// The registration in both views (the key opened and "DefaultInstance" read once per view), and
// the port, from the first instance folder's firebird.conf and the system's services database.
// Never throws for what it reads: what fails is kept for the rules above.
InstalacionFirebird LeerInstalacionFirebird(AccesoRegistro& registro, Red& red);

// The one way a step takes its reading. The last reading is kept for the client library's
// loader, which runs on a services worker during the step that took it and looks for the
// library in that reading's folders.
class LectorFirebird {
 public:
  LectorFirebird(AccesoRegistro& registro, Red& red) : registro_(registro), red_(red) {}
  LectorFirebird(const LectorFirebird&) = delete;
  LectorFirebird& operator=(const LectorFirebird&) = delete;

  InstalacionFirebird Leer();
  // The last reading a step took; one of its own when none was taken yet.
  InstalacionFirebird Ultima();
  // How many readings the steps took.
  int Tomadas() const;

 private:
  AccesoRegistro& registro_;
  Red& red_;
  mutable std::mutex mutex_;
  std::optional<InstalacionFirebird> ultima_;
  int tomadas_ = 0;
};

}  // namespace vqx
