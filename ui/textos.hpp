#pragma once
// The window's and the message dialog's own texts for the user, together so that they can be
// read and reviewed as one. What the window shows of a run comes from the installer.
#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "platform/texto.hpp"

namespace vqx {

// The installer window.
inline constexpr wchar_t kTextoContinuar[] = L"Continuar";
inline constexpr wchar_t kTextoLblVersion[] = L"Seleccione el Aplicativo Contable";
// What a screen reader says of the close button, which shows no caption.
inline constexpr wchar_t kNombreCerrar[] = L"Cerrar";
// The default actions a screen reader offers: a choice's and a button's.
inline constexpr wchar_t kAccionMarcar[] = L"Marcar";
inline constexpr wchar_t kAccionPresionar[] = L"Presionar";

// The message dialog's titles, by the kind of message.
inline constexpr wchar_t kTituloAdvertencia[] = L"Advertencia";
inline constexpr wchar_t kTituloError[] = L"Error";
inline constexpr wchar_t kTituloInformacion[] = L"Información";
inline constexpr wchar_t kTituloConfirmacion[] = L"Confirmación";

// The system's button captions and ours, matched exactly, access-key marks included.
inline constexpr std::array<std::pair<std::wstring_view, std::wstring_view>, 11> kBotones{{
    {L"&Yes", L"&Si"},
    {L"&No", L"&No"},
    {L"OK", L"&Aceptar"},
    {L"Cancel", L"&Cancelar"},
    {L"&Abort", L"A&bortar"},
    {L"&Retry", L"&Reintentar"},
    {L"&Ignore", L"&Ignorar"},
    {L"&All", L"&Todo"},
    {L"N&o to All", L"No a todo"},
    {L"Yes to &All", L"Si a todo"},
    {L"&Help", L"A&yuda"},
}};

// What could not be made or read of the window and the dialog. The call that failed and the
// system's text for its code come after them (ErrorSistema); an identifier is the control's.
inline std::string TextoControlNoCreado(int id) {
  return Unir({"No se pudo crear el control ", std::to_string(id)});
}
inline std::string TextoControlVentanaNoCreado(int id) {
  return Unir({TextoControlNoCreado(id), " de la ventana"});
}
inline std::string TextoPanelNoCreado(int id) {
  return Unir({"No se pudo crear el panel ", std::to_string(id)});
}
inline constexpr char kVentanaNoCreada[] = "No se pudo crear la ventana del instalador";
inline constexpr char kDialogoNoCreado[] = "No se pudo crear el cuadro de mensaje";
inline constexpr char kControlDialogoNoCreado[] =
    "No se pudo crear un control del cuadro de mensaje";
inline std::string TextoMapaBitsNoCreado(int ancho, int alto) {
  return Unir({"No se pudo crear un mapa de bits de ", std::to_string(ancho), " x ",
               std::to_string(alto)});
}
// The installer's own resources, by name.
inline std::string TextoRecursoNoEncontrado(std::string_view nombre) {
  return Unir({"No se encontró el recurso ", nombre, " del instalador"});
}
inline std::string TextoFuenteNoRegistrada(std::string_view nombre) {
  return Unir({"No se pudo registrar la fuente ", nombre, " del instalador"});
}
inline std::string TextoImagenNoLeida(std::string_view nombre) {
  return Unir({"No se pudo leer la imagen ", nombre, " del instalador."});
}

}  // namespace vqx
