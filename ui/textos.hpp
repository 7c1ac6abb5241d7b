#pragma once
// The window's and the message dialog's own texts for the user, together so that they can be
// read and reviewed as one. What the window shows of a run comes from the installer.
#include <array>
#include <string_view>
#include <utility>

namespace vqx {

// The installer window.
inline constexpr wchar_t kTextoContinuar[] = L"Continuar";
inline constexpr wchar_t kTextoLblVersion[] = L"Seleccione el Aplicativo Contable";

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

}  // namespace vqx
