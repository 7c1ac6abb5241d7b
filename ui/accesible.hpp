#pragma once
// What a control of the window's own classes tells assistive technology (a screen reader): an
// IAccessible of its own, handed out on WM_GETOBJECT, with its role, name, state and default
// action. The libraries behind it (oleacc, oleaut32, ole32) are loaded from the system folder
// on the first request: a run without a screen reader never loads them.
#include <windows.h>

#include <optional>
#include <string>

namespace vqx {

enum class RolAccesible { Opcion, Boton };

struct DescripcionAccesible {
  RolAccesible rol = RolAccesible::Boton;
  std::wstring nombre;  // empty: the control's caption
  bool tomaFoco = true;
};

// The answer to WM_GETOBJECT: the control's own object for OBJID_CLIENT; nothing for any
// other object, or where the system's accessibility libraries cannot be loaded (the system then
// answers as for any window).
std::optional<LRESULT> ResponderObjetoAccesible(HWND control, WPARAM w, LPARAM l,
                                                const DescripcionAccesible& descripcion);

// What the default action posts to the control: it acts as if clicked once the caller's request
// has returned (a click may start the whole run, which must not hold a screen reader waiting).
inline constexpr UINT kMensajeAccionPorDefecto = WM_APP + 0x101;

// Tells assistive technology that the control's state, name or focus changed.
void AvisarCambio(HWND control, DWORD evento);

}  // namespace vqx
