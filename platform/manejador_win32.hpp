#pragma once
// The owners of the kernel and registry handles.
#include <windows.h>

#include "platform/manejador.hpp"

namespace vqx {

namespace detalle {
inline void CerrarHandle(HANDLE h) { CloseHandle(h); }
inline void CerrarClave(HKEY h) { RegCloseKey(h); }
inline void CerrarServicio(SC_HANDLE h) { CloseServiceHandle(h); }
}  // namespace detalle

// Files (CreateFileW) answer INVALID_HANDLE_VALUE when they do not open.
struct InvalidoArchivo {
  static HANDLE Valor() noexcept { return INVALID_HANDLE_VALUE; }
};

// Processes, threads, jobs and events: null when there is none.
using HandleSistema = Manejador<HANDLE, detalle::CerrarHandle>;
// An open file.
using HandleArchivo = Manejador<HANDLE, detalle::CerrarHandle, InvalidoArchivo>;
// An open registry key.
using ClaveRegistro = Manejador<HKEY, detalle::CerrarClave>;
// The service manager or one service.
using HandleServicio = Manejador<SC_HANDLE, detalle::CerrarServicio>;

}  // namespace vqx
