#pragma once
#include <optional>
#include <string>
#include <vector>

namespace vqx {

// A host asked for on the command line, by its tag.
enum class AplicativoPedido { Contable = 2, Inmobiliario = 4 };

// What the command line asks for. Switches start with "/" or "-" and ignore case.
struct OpcionesLinea {
  bool ayuda = false;        // /? or /AYUDA
  // /S or a synonym (/SILENCIOSO, /QUIET, /Q, /QN, /SILENT, /VERYSILENT). Once set, nothing is
  // ever shown, not even the usage or an error of the command line.
  bool silencioso = false;
  // /COMPROBAR: only checks what is installed, writing nothing.
  bool comprobar = false;
  // /PASIVO or /PASSIVE: the window, with progress only; no dialog at any point.
  bool pasivo = false;
  std::optional<AplicativoPedido> aplicativo;  // /APLICATIVO=CONTABLE|INMOBILIARIO
  std::optional<std::string> log;              // /LOG=<ruta>
  // Why the command line was not understood; the switches that were understood are kept, so
  // that a silent run can still say so in its log.
  std::optional<std::string> error;
};

// Reads the arguments (without the program's own name), already split as Windows splits a
// command line.
OpcionesLinea AnalizarLineaComandos(const std::vector<std::string>& argumentos);

// The usage, with the version and the exit codes.
extern const char kTextoUso[];

}  // namespace vqx
