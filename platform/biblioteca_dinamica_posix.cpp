/*
 * Loads shared libraries through dlopen and turns a failure into an ErrorInstalador carrying the
 * loader's own reason.
 */
#include <dlfcn.h>

#include "platform/biblioteca_dinamica.hpp"
#include "platform/error.hpp"
#include "platform/textos.hpp"

namespace vqx {

void LiberarBiblioteca(void* modulo) { dlclose(modulo); }

BibliotecaDinamica BibliotecaDinamica::Cargar(const std::string& ruta) {
  // Clears any earlier error, so the dlerror below speaks of this dlopen.
  dlerror();
  // RTLD_NOW makes an unresolved function fail here, not at its first call.
  void* modulo = dlopen(ruta.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!modulo) {
    const char* motivo = dlerror();
    throw ErrorInstalador(
        TextoConCausa(TextoBibliotecaNoCargada(ruta), motivo ? motivo : kMotivoDesconocido));
  }
  return BibliotecaDinamica(modulo, ruta);
}

void* BibliotecaDinamica::Simbolo(const char* nombre) const {
  return dlsym(modulo_.get(), nombre);
}

}  // namespace vqx
