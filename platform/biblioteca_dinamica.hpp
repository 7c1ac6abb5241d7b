#pragma once
// A shared library loaded at run time by its full path, owned until the object goes.
#include <string>

#include "platform/manejador.hpp"

namespace vqx {

void LiberarBiblioteca(void* modulo);

class BibliotecaDinamica {
 public:
  // Loads the library at `ruta`. Windows: only an absolute path is accepted, and the
  // library's own dependencies are looked up in its folder and the system folder, never in
  // the installer's folder, the current folder or PATH. Throws ErrorInstalador with the reason.
  static BibliotecaDinamica Cargar(const std::string& ruta);

  // The exported function `nombre`, or nullptr when the library lacks it.
  void* Simbolo(const char* nombre) const;
  const std::string& Ruta() const { return ruta_; }

 private:
  BibliotecaDinamica(void* modulo, std::string ruta) : modulo_(modulo), ruta_(std::move(ruta)) {}
  Manejador<void*, LiberarBiblioteca> modulo_;
  std::string ruta_;
};

}  // namespace vqx
