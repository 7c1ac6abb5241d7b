#include "platform/proceso_win32.hpp"

#include <windows.h>

#include <cstdlib>

#include "platform/texto_win32.hpp"

namespace vqx {
namespace {

// One name for every session of the machine.
constexpr wchar_t kNombreCandado[] = L"Global\\Vantra.InstalarTributa2023";

}  // namespace

std::vector<std::string> ArgumentosDelProceso() {
  // The C runtime split the command line before the program started (no wildcards expanded);
  // asking the shell again would load it, and the libraries it brings, before the window.
  std::vector<std::string> r;
  for (int i = 1; i < __argc && __wargv; ++i) r.push_back(Estrecho(__wargv[i]));
  return r;
}

void DesactivarMetodoDeEntrada() {
  // Nothing of the installer takes typed text. Without the input method, no IME window and no
  // COM start on the window's thread when it first shows. imm32 is already in every process
  // with a window; it is never searched for on disk.
  HMODULE imm = GetModuleHandleW(L"imm32.dll");
  if (!imm) return;
  using Funcion = BOOL(WINAPI*)(DWORD);
  if (auto f = reinterpret_cast<Funcion>(
          reinterpret_cast<void*>(GetProcAddress(imm, "ImmDisableIME"))))
    (void)f(static_cast<DWORD>(-1));  // every thread of the process
}

std::string VersionWindows() {
  // GetVersionEx answers what the manifest allows; the kernel's own function tells the truth.
  struct Version {
    ULONG tamanio, mayor, menor, compilacion, plataforma;
    WCHAR servicio[128];
  } v{};
  v.tamanio = sizeof(v);
  using Funcion = LONG(WINAPI*)(Version*);
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  auto f = ntdll ? reinterpret_cast<Funcion>(reinterpret_cast<void*>(
                       GetProcAddress(ntdll, "RtlGetVersion")))
                 : nullptr;
  if (!f || f(&v) != 0) return "Windows (versión desconocida)";
  return "Windows " + std::to_string(v.mayor) + "." + std::to_string(v.menor) + "." +
         std::to_string(v.compilacion);
}

CandadoInstalador::CandadoInstalador() {
  HANDLE h = CreateMutexW(nullptr, FALSE, kNombreCandado);
  const DWORD error = GetLastError();
  mutex_.reset(h);
  // A lock that cannot even be opened (another user's, say) means another run all the same.
  if (!h)
    estado_ = EstadoCandado::NoDisponible;
  else if (error == ERROR_ALREADY_EXISTS)
    estado_ = EstadoCandado::OtraEjecucion;
  else
    estado_ = EstadoCandado::Tomado;
}

}  // namespace vqx
