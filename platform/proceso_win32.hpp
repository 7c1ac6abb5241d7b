#pragma once
#include <string>
#include <vector>

#include "platform/manejador_win32.hpp"

namespace vqx {

// The process's arguments as the C runtime splits its command line (Windows' quoting rules),
// without the program's own name, in UTF-8.
std::vector<std::string> ArgumentosDelProceso();

// Turns the input-method editor off for the whole process, before its first window.
void DesactivarMetodoDeEntrada();

// "Windows 10.0.19045", as the system itself reports it.
std::string VersionWindows();

enum class EstadoCandado { Tomado, OtraEjecucion, NoDisponible };

// The machine-wide lock that keeps a second installer from running beside this one. Held
// until the object goes.
class CandadoInstalador {
 public:
  CandadoInstalador();
  EstadoCandado Estado() const { return estado_; }

 private:
  HandleSistema mutex_;
  EstadoCandado estado_ = EstadoCandado::NoDisponible;
};

}  // namespace vqx
