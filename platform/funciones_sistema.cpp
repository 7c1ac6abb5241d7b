/*
 * Fills a table of function pointers from modules already loaded in the process and uses one of
 * them to narrow the library search. Tomar writes each entry, BuscarFuncionesSistema builds a
 * fresh table, and FuncionesDelSistema keeps one for the whole process.
 * RestringirBusquedaDeBibliotecas works on the table it is handed and throws if the search cannot
 * be narrowed.
 */
#include "platform/funciones_sistema.hpp"

#include "platform/error.hpp"
#include "platform/texto_win32.hpp"
#include "platform/textos.hpp"

namespace vqx {
namespace {

template <typename F>
void Tomar(HMODULE modulo, const char* nombre, F& destino) {
  // The step through void* keeps compilers from warning about a cast between unrelated function
  // types. F comes from the field, so nothing checks that its declared signature matches the
  // export.
  destino = modulo ? reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(modulo, nombre)))
                   : nullptr;
}

}  // namespace

FuncionesSistema BuscarFuncionesSistema() {
  FuncionesSistema f;
  HMODULE kernel32 = GetModuleHandleW(L"kernel32.dll");
  Tomar(kernel32, "SetDefaultDllDirectories", f.setDefaultDllDirectories);
  Tomar(kernel32, "IsWow64Process", f.isWow64Process);
  Tomar(kernel32, "CreateBoundaryDescriptorW", f.createBoundaryDescriptorW);
  Tomar(kernel32, "AddSIDToBoundaryDescriptor", f.addSIDToBoundaryDescriptor);
  Tomar(kernel32, "DeleteBoundaryDescriptor", f.deleteBoundaryDescriptor);
  Tomar(kernel32, "CreatePrivateNamespaceW", f.createPrivateNamespaceW);
  Tomar(kernel32, "OpenPrivateNamespaceW", f.openPrivateNamespaceW);
  Tomar(kernel32, "ClosePrivateNamespace", f.closePrivateNamespace);
  Tomar(kernel32, "GetTempPath2W", f.getTempPath2W);
  HMODULE user32 = GetModuleHandleW(L"user32.dll");
  Tomar(user32, "GetDpiForWindow", f.getDpiForWindow);
  Tomar(user32, "GetDpiForSystem", f.getDpiForSystem);
  Tomar(user32, "AdjustWindowRectExForDpi", f.adjustWindowRectExForDpi);
  Tomar(user32, "SystemParametersInfoForDpi", f.systemParametersInfoForDpi);
  return f;
}

const FuncionesSistema& FuncionesDelSistema() {
  static const FuncionesSistema funciones = BuscarFuncionesSistema();
  return funciones;
}

void RestringirBusquedaDeBibliotecas(const FuncionesSistema& funciones) {
  if (!funciones.setDefaultDllDirectories) throw ErrorInstalador(kSinCargaSegura);
  // The setting holds for the whole process but not for libraries already loaded, so this must run
  // before the loads it governs.
  if (!funciones.setDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32))
    throw ErrorSistema(kCargaNoLimitada, "SetDefaultDllDirectories", GetLastError());
  // The installer's folder leaves the search of the older loading calls too.
  SetDllDirectoryW(L"");
}

}  // namespace vqx
