#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/funciones_sistema.hpp"
#include "platform/proceso.hpp"
#include "platform/manejador_win32.hpp"

namespace vqx {

// The process's arguments as the C runtime splits its command line (Windows' quoting rules),
// without the program's own name, in UTF-8.
std::vector<std::string> ArgumentosDelProceso();

// Turns the input-method editor off for the whole process, before its first window: only in
// runs that show one (it loads the window's library).
void DesactivarMetodoDeEntrada();

// "Windows 10.0.19045", as the system itself reports it.
std::string VersionWindows();

// The account the process runs as, for the log: "Cuenta: PC\\usuario, elevada." (SYSTEM as
// "SYSTEM").
std::string LineaCuentaDelProceso();

// What the token of process `pid` says, asked with SeDebugPrivilege enabled for the call; nullopt
// when the process or its token cannot be opened or asked.
std::optional<TokenProceso> LeerTokenProceso(std::uint32_t pid);

// SeDebugPrivilege enabled on the process's token while the object lives, then put back as it
// was. Administrators and SYSTEM hold it; with it a process's own access list does not keep it
// from being asked which program it runs and who runs it. Without it (a standard user) nothing
// changes.
class PrivilegioDepuracion {
 public:
  PrivilegioDepuracion();
  ~PrivilegioDepuracion();
  PrivilegioDepuracion(const PrivilegioDepuracion&) = delete;
  PrivilegioDepuracion& operator=(const PrivilegioDepuracion&) = delete;

 private:
  HandleSistema token_;
  TOKEN_PRIVILEGES anterior_{};
  bool ajustado_ = false;
};

enum class EstadoCandado { Tomado, OtraEjecucion, NoDisponible };

// The machine-wide lock that keeps a second installer from running beside this one. Held
// until the object goes. It lives in a private namespace that only Administrators can create
// and only they and SYSTEM can open, so that a standard user cannot take its name first and
// block every install. Where the system lacks private namespaces (see FuncionesSistema), it is
// the global mutex of old.
class CandadoInstalador {
 public:
  explicit CandadoInstalador(const FuncionesSistema& funciones);
  ~CandadoInstalador();
  CandadoInstalador(const CandadoInstalador&) = delete;
  CandadoInstalador& operator=(const CandadoInstalador&) = delete;

  EstadoCandado Estado() const { return estado_; }
  bool EnEspacioPrivado() const { return espacioPrivado_; }

 private:
  FuncionesSistema funciones_;
  HANDLE limite_ = nullptr;   // boundary descriptor
  HANDLE espacio_ = nullptr;  // private namespace
  HandleSistema mutex_;
  bool espacioPrivado_ = false;
  EstadoCandado estado_ = EstadoCandado::NoDisponible;
};

// The exit code of a run that did not complete (the table's 2): also what a fault nobody
// handles and an exception that reached no handler end the process with.
inline constexpr unsigned kCodigoFinAnormal = 2;

// Where a fault nobody handles (an access violation inside a library, say) is noted before the
// process ends with kCodigoFinAnormal: the unhandled-exception filter is installed once, at
// start. An unattended run (`desatendida`) never shows the system's error boxes: not the crash
// dialog, nor a box for a drive that is not ready.
void PrepararFinAnormal(bool desatendida);
// What notes the reason of an abnormal end (the log); none: nothing is noted. It must not throw.
void FijarNotaFinAnormal(std::function<void(const std::string& texto)> anotar);
// Notes `texto` (once, whichever thread comes first) and ends the process at once with
// kCodigoFinAnormal: no other thread runs on, nothing else is written.
[[noreturn]] void TerminarAnormal(const std::string& texto);

// What the log says when the lock is the global mutex.
inline constexpr char kCandadoGlobal[] =
    "Este Windows no ofrece espacios de nombres privados: el candado de una sola instalación a "
    "la vez es el mutex global de siempre.";

}  // namespace vqx
