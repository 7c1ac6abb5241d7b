#pragma once
#include <functional>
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
  // /DESINSTALAR or /UNINSTALL: removes the module's record values that the installer writes.
  bool desinstalar = false;
  std::optional<AplicativoPedido> aplicativo;  // /APLICATIVO=CONTABLE|INMOBILIARIO
  // /LOG=<ruta>. A bare /LOG asks for the %TEMP% log, which every run writes anyway: no value.
  std::optional<std::string> log;
  // Why the command line was not understood; the switches that were understood are kept, so
  // that a silent run can still say so in its log.
  std::optional<std::string> error;
};

// A path as the file system resolves it (made full from the current folder); the text as it is
// when it cannot be resolved.
using ResolverRuta = std::function<std::string(const std::string&)>;

// Reads the arguments (without the program's own name), already split as Windows splits a
// command line. Two /LOG values are one file when their full paths (`completa`; without it,
// the texts) are equal but for case, as Windows compares file names.
OpcionesLinea AnalizarLineaComandos(const std::vector<std::string>& argumentos,
                                    const ResolverRuta& completa = {});

}  // namespace vqx
