/*
 * Builds the standard message dialog and puts its caption and buttons into Spanish before it is
 * shown. MostrarMensaje creates the dialog, sets the title for its type, passes the child windows
 * through Traducir, and only then runs it modally. Button captions are looked up in kBotones by
 * their exact text; a caption with no entry there stays as it was.
 */
#include "ui/mensaje.hpp"

#include <array>
#include <utility>

#include "platform/texto_win32.hpp"
#include "ui/dialogo_mensaje.hpp"
#include "ui/frontera.hpp"
#include "ui/identificadores.hpp"
#include "ui/textos.hpp"

namespace vqx {
namespace {

bool EsBotonDePulsar(HWND hwnd) {
  wchar_t clase[16] = {};
  GetClassNameW(hwnd, clase, 16);
  if (CompareStringOrdinal(clase, -1, ids::kClaseBotonSistema, -1, TRUE) != CSTR_EQUAL)
    return false;
  // The low style bits hold one button kind as a number, not separate flags, so they are masked
  // and compared whole. Check boxes and radio buttons share the class and are left alone.
  const LONG_PTR tipo = GetWindowLongPtrW(hwnd, GWL_STYLE) & BS_TYPEMASK;
  return tipo == BS_PUSHBUTTON || tipo == BS_DEFPUSHBUTTON;
}

BOOL CALLBACK Traducir(HWND hijo, LPARAM) {
  // A button left in English is better than an exception through user32.
  (void)SinEscapar([&] {
    if (!EsBotonDePulsar(hijo)) return;
    const std::wstring espaniol = BotonEspaniol(TextoDeVentana(hijo));
    if (!espaniol.empty()) SetWindowTextW(hijo, espaniol.c_str());
  });
  // TRUE moves the enumeration on to the next child, whether or not this one was translated.
  return TRUE;
}

}  // namespace

std::wstring TituloEspaniol(TipoDialogo tipo) {
  switch (tipo) {
    case TipoDialogo::Advertencia: return kTituloAdvertencia;
    case TipoDialogo::Error: return kTituloError;
    case TipoDialogo::Informacion: return kTituloInformacion;
    case TipoDialogo::Confirmacion: return kTituloConfirmacion;
    case TipoDialogo::Personalizado: break;
  }
  return {};
}

std::wstring BotonEspaniol(std::wstring_view estandar) {
  for (const auto& [ingles, espaniol] : kBotones)
    if (estandar == ingles) return std::wstring(espaniol);
  return {};
}

ResultadoModal MostrarMensaje(HWND propietario, const std::string& mensaje, TipoDialogo tipo,
                              Botones botones, int contextoAyuda) {
  // The dialog is freed when this returns, whatever happened.
  DialogoMensaje dialogo(propietario, AmplioParaMostrar(mensaje), tipo, botones,
                         contextoAyuda);
  const std::wstring titulo = TituloEspaniol(tipo);
  if (!titulo.empty()) SetWindowTextW(dialogo.Hwnd(), titulo.c_str());
  EnumChildWindows(dialogo.Hwnd(), &Traducir, 0);
  return dialogo.MostrarModal();
}

}  // namespace vqx
