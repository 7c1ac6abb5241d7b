#pragma once
// Nothing crosses a window procedure: user32 calls it, and an exception through the system's
// frames is undefined behaviour. Each procedure of ours runs its work through SinEscapar and
// gives the message its default answer when the work failed.
#include <windows.h>

#include <exception>
#include <string>

#include "platform/texto_win32.hpp"

namespace vqx {

// Runs `trabajo`; true when it ended normally. What escapes it is noted in the debugger's
// output (no window may open from inside a procedure) and stops there.
template <typename F>
bool SinEscapar(F&& trabajo) noexcept {
  try {
    trabajo();
    return true;
  } catch (const std::exception& e) {
    try {
      OutputDebugStringW(Amplio(std::string("Falla atrapada en un procedimiento de ventana: ") +
                                e.what()).c_str());
    } catch (...) {
    }
  } catch (...) {
    OutputDebugStringW(L"Falla desconocida atrapada en un procedimiento de ventana.");
  }
  return false;
}

}  // namespace vqx
