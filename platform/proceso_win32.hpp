#pragma once
#include <string>
#include <vector>

#include "platform/funciones_sistema.hpp"
#include "platform/manejador_win32.hpp"

namespace vqx {

// The process's arguments as the C runtime splits its command line (Windows' quoting rules),
// without the program's own name, in UTF-8.
std::vector<std::string> ArgumentosDelProceso();

// Turns the input-method editor off for the whole process, before its first window.
void DesactivarMetodoDeEntrada();

// "Windows 10.0.19045", as the system itself reports it.
std::string VersionWindows();

// The account the process runs as, for the log: "Cuenta: PC\\usuario, elevada." (SYSTEM as
// "SYSTEM").
std::string LineaCuentaDelProceso();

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

// What the log says when the lock is the global mutex.
inline constexpr char kCandadoGlobal[] =
    "Este Windows no ofrece espacios de nombres privados: el candado de una sola instalación a "
    "la vez es el mutex global de siempre.";

}  // namespace vqx
