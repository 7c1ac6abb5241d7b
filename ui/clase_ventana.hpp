#pragma once
// The one place that registers window classes and the one that binds a window to the object
// behind it.
#include <windows.h>

#include "ui/frontera.hpp"

namespace vqx {

// Registers the class once per process; a class already registered is left as it is.
// `cursor` is a system cursor's resource (MAKEINTRESOURCEW(32512) is the arrow).
void RegistrarClaseVentana(HINSTANCE instancia, const wchar_t* nombre, WNDPROC procedimiento,
                           const wchar_t* cursor, HBRUSH fondo = nullptr, UINT estilo = 0);

// The window procedure of a class whose windows each belong to an object of type T, created
// with the object as the creation parameter. The object rides on GWLP_USERDATA from
// WM_NCCREATE to WM_NCDESTROY: it learns its window there (T::Enlazar) and lets go of it here
// (T::Soltar); every message in between goes to T::Procedimiento, and nothing escapes it.
template <typename T>
LRESULT CALLBACK ProcedimientoDeObjeto(HWND hwnd, UINT mensaje, WPARAM w, LPARAM l) {
  if (mensaje == WM_NCCREATE) {
    auto* nuevo = static_cast<T*>(reinterpret_cast<CREATESTRUCTW*>(l)->lpCreateParams);
    nuevo->Enlazar(hwnd);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(nuevo));
  }
  auto* self = reinterpret_cast<T*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!self) return DefWindowProcW(hwnd, mensaje, w, l);
  if (mensaje == WM_NCDESTROY) {
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    self->Soltar();
    return DefWindowProcW(hwnd, mensaje, w, l);
  }
  LRESULT resultado = 0;
  if (SinEscapar([&] { resultado = self->Procedimiento(mensaje, w, l); })) return resultado;
  return DefWindowProcW(hwnd, mensaje, w, l);
}

}  // namespace vqx
