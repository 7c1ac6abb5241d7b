#pragma once
#include <windows.h>

#include <string>

#include "platform/error.hpp"
#include <string_view>

namespace vqx {

// UTF-16 only at the Win32 call.
std::wstring Amplio(std::string_view utf8);
std::string Estrecho(std::wstring_view utf16);
// For what is only shown: never fails; a malformed byte shows as U+FFFD.
std::wstring AmplioParaMostrar(std::string_view utf8) noexcept;
// 8-bit text in the system's ANSI code page (what older libraries hand out) as UTF-8.
std::string DesdeAnsi(std::string_view ansi);
// A window's text (a control's caption).
std::wstring TextoDeVentana(HWND hwnd);
// The system's text for a Win32 error code, in the user's language.
std::string TextoErrorSistema(unsigned long codigo);
// The error of a failed system call: "<que> (<the system's text>)." with the call and its code
// as the cause.
ErrorInstalador ErrorSistema(const std::string& que, const char* operacion, unsigned long codigo);

}  // namespace vqx
