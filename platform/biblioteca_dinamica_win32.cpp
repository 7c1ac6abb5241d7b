/*
 * Loads DLLs by full path and hands out their exported functions; a load failure is thrown with
 * the Windows error code.
 */
#include <windows.h>

#include "platform/biblioteca_dinamica.hpp"
#include "platform/error.hpp"
#include "platform/texto.hpp"
#include "platform/textos.hpp"
#include "platform/texto_win32.hpp"

namespace vqx {

void LiberarBiblioteca(void* modulo) { FreeLibrary(static_cast<HMODULE>(modulo)); }

BibliotecaDinamica BibliotecaDinamica::Cargar(const std::string& ruta) {
  // A bare or relative name would be searched for; the installer never loads what a search finds.
  if (!EsRutaCompleta(ruta))
    throw ErrorInstalador(TextoBibliotecaSinRutaCompleta(ruta));
  // LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR needs a fully qualified path, one more reason for the check
  // above.
  HMODULE modulo = LoadLibraryExW(Amplio(ruta).c_str(), nullptr,
                                  LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (!modulo) {
    // Read before the message is built, since calls made there could overwrite the thread's last
    // error.
    const DWORD error = GetLastError();
    throw ErrorSistema(TextoBibliotecaNoCargada(ruta), "LoadLibraryExW", error);
  }
  return BibliotecaDinamica(modulo, ruta);
}

void* BibliotecaDinamica::Simbolo(const char* nombre) const {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(modulo_.get()), nombre));
}

}  // namespace vqx
