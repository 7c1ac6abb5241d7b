#pragma once
// The maker's string-cipher library on Windows: the system's ANSI code page and the loading of
// VqxEncripta.dll by its full path.
#include <string>

#include "platform/cifrado.hpp"

namespace vqx {

// The system's ANSI code page (GetACP): what the library's 8-bit texts are in.
class PaginaAnsiSistema final : public PaginaAnsi {
 public:
  std::uint16_t Numero() const override;
  std::string DesdeUtf8(std::string_view utf8) const override;
  std::string AUtf8(std::string_view ansi) const override;
};

struct BibliotecaCifrado {
  std::string ruta;
  FuncionCadena encriptar = nullptr;
  FuncionCadena desencriptar = nullptr;
};

// Loads VqxEncripta.dll from the installer's folder, otherwise from the system folder, never
// through a search; its own dependencies are looked for only beside it and in the system
// folder. Resolves both entry points. The library stays loaded for the life of the process.
// Throws ErrorInstalador naming the file, both folders and the system's error.
BibliotecaCifrado CargarBibliotecaCifrado(const std::string& carpetaInstalador,
                                          const std::string& carpetaSistema);

}  // namespace vqx
