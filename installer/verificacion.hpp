#pragma once
// The one judge of the machine: what a run left, and what /COMPROBAR finds, judged the same way.
#include <optional>
#include <string>
#include <vector>

#include "firebird/instalacion_firebird.hpp"
#include "installer/entorno.hpp"
#include "installer/hallazgo.hpp"
#include "installer/registro_modulo.hpp"
#include "platform/bitacora.hpp"

namespace vqx {

struct CopiaEsperada {
  std::string origen;
  std::string destino;
};

// What the judge is to find beyond the record's own rules.
struct Expectativa {
  // What the run wrote to the record; null in the check-only mode.
  const ValoresModulo* escritos = nullptr;
  // "Clave SysDba" must decrypt to this: the run's password, or the asked-for host's.
  std::optional<std::string> claveEsperada;
  std::string tituloAplicativo;  // whose password that is
  // The files this run copied: each must equal its source. Any other is only looked for: a
  // server's own security database differs from the package's by design.
  std::vector<CopiaEsperada> copiados;
  // The data files this run found and kept as they were.
  std::vector<std::string> conservados;
  // What a step of the run listed already.
  std::vector<Hallazgo> yaInformados;
};

struct Veredicto {
  bool registro = false;  // the module's record is there
  std::vector<Hallazgo> hallazgos;
};

// Judges the machine: the module's record against its rules (and what the run wrote), the data
// folder and its file, the server files in the registered Firebird's instance folder and, on a
// server installation ("Tipo" S) with a registered Firebird, the local server's acceptance of
// the module's password (the port looked at right before the login, which comes last: a login
// writes to the security database). Notes each check; writes nothing. Throws only when the
// record's key is there and cannot be read. The record is read through `modulo`.
Veredicto JuzgarInstalacion(const Expectativa& expectativa, const InstalacionFirebird& firebird,
                            RegistroModulo& modulo, Entorno& entorno, Bitacora& bitacora);

}  // namespace vqx
