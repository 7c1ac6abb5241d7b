#pragma once
// The kernel32 and user32 functions that some supported Windows lacks: one table, looked up by
// name once. Both libraries are in every process, so nothing is searched for on disk. An entry
// is null where the system lacks the function; the fallback is written beside each entry and
// kept by the code that calls it.
#include <windows.h>

#include "platform/textos.hpp"

namespace vqx {

struct FuncionesSistema {
  // kernel32, Windows 8; Windows 7 only with its 2011 security update. Fallback: none, the
  // installer cannot load libraries safely and ends (RestringirBusquedaDeBibliotecas).
  decltype(&::SetDefaultDllDirectories) setDefaultDllDirectories = nullptr;
  // kernel32, every supported Windows. Fallback: not WOW64, the system is 32-bit.
  decltype(&::IsWow64Process) isWow64Process = nullptr;

  // kernel32, Windows Vista: the private namespace of the one-run-at-a-time lock. Wine 8 has
  // none but CreateBoundaryDescriptorW. Fallback (without any one of them): the global mutex of
  // old, which is logged (CandadoInstalador).
  decltype(&::CreateBoundaryDescriptorW) createBoundaryDescriptorW = nullptr;
  decltype(&::AddSIDToBoundaryDescriptor) addSIDToBoundaryDescriptor = nullptr;
  decltype(&::DeleteBoundaryDescriptor) deleteBoundaryDescriptor = nullptr;
  decltype(&::CreatePrivateNamespaceW) createPrivateNamespaceW = nullptr;
  decltype(&::OpenPrivateNamespaceW) openPrivateNamespaceW = nullptr;
  decltype(&::ClosePrivateNamespace) closePrivateNamespace = nullptr;

  // kernel32, Windows 11 and the 2022 updates of Windows 10 (declared here: the build targets
  // Windows 7's headers; Wine 8 lacks it too). For a run as SYSTEM it answers a temporary folder
  // that standard users cannot write to. Fallback: GetTempPathW, the shared C:\Windows\Temp.
  DWORD(WINAPI* getTempPath2W)(DWORD, LPWSTR) = nullptr;

  // user32, Windows 10 (declared here: the build targets Windows 7's headers).
  // Fallback: the system's DPI.
  UINT(WINAPI* getDpiForWindow)(HWND) = nullptr;
  // Fallback: LOGPIXELSY of the screen.
  UINT(WINAPI* getDpiForSystem)() = nullptr;
  // Fallback: AdjustWindowRectEx, at the system's DPI.
  BOOL(WINAPI* adjustWindowRectExForDpi)(RECT*, DWORD, BOOL, DWORD, UINT) = nullptr;
  // Fallback: SystemParametersInfoW, scaled from the system's DPI.
  BOOL(WINAPI* systemParametersInfoForDpi)(UINT, UINT, void*, UINT, UINT) = nullptr;
};

// Looks every entry up in the running system.
FuncionesSistema BuscarFuncionesSistema();

// The running system's table, looked up on first use.
const FuncionesSistema& FuncionesDelSistema();

// Libraries load from the system folder only, never from the installer's folder (a download
// folder others can write to), the current folder or PATH. Throws ErrorInstalador with
// kSinCargaSegura (platform/textos.hpp) when the system lacks the safe search, before anything
// else is changed.
void RestringirBusquedaDeBibliotecas(const FuncionesSistema& funciones);

}  // namespace vqx
