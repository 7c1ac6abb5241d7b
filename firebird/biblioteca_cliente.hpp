#pragma once
// Where the installer may take the Firebird client library from on Windows.
#include <string>
#include <vector>

#include "firebird/instalacion_firebird.hpp"

namespace vqx {

// The full paths to try, in order: "gds32.dll" in the system folder, then the client library of
// the registered Firebird instance (value "DefaultInstance" of the Firebird registration key,
// 64-bit view first, then 32-bit), in the folder layouts of the older and the newer releases. Never the installer's folder or the current folder: the installer runs
// with administrator rights from wherever it was downloaded to. A registration that is not a
// full path, or that cannot be read, is passed over.
std::vector<std::string> CandidatasBibliotecaCliente(const InstalacionFirebird& firebird,
                                                     const std::string& carpetaSistema);

}  // namespace vqx
