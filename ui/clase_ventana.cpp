/*
 * Registers a window class unless the instance already has one of that name, so callers may ask
 * before each window they create.
 */
#include "ui/clase_ventana.hpp"

namespace vqx {

void RegistrarClaseVentana(HINSTANCE instancia, const wchar_t* nombre, WNDPROC procedimiento,
                           const wchar_t* cursor, HBRUSH fondo, UINT estilo) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  if (GetClassInfoExW(instancia, nombre, &wc)) return;
  // The lookup may have touched the struct, so it starts over.
  wc = WNDCLASSEXW{};
  wc.cbSize = sizeof(wc);
  wc.style = estilo;
  wc.lpfnWndProc = procedimiento;
  wc.hInstance = instancia;
  wc.hCursor = LoadCursorW(nullptr, cursor);
  wc.hbrBackground = fondo;
  wc.lpszClassName = nombre;
  RegisterClassExW(&wc);
}

}  // namespace vqx
