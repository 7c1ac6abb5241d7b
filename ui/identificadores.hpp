#pragma once
// Control identifiers and window classes of the installer; test drivers find the windows and
// controls by them. Every control is a direct child of the window.

namespace vqx::ids {

inline constexpr wchar_t kClaseVentana[] = L"TFrmInstalacion";
inline constexpr wchar_t kClasePanel[] = L"TPanelVantra";  // the panels of the window
// The system's classes that the message dialogs are made of (compared without case).
inline constexpr wchar_t kClaseDialogo[] = L"#32770";
inline constexpr wchar_t kClaseBotonSistema[] = L"Button";
inline constexpr wchar_t kClaseTextoSistema[] = L"Static";
inline constexpr wchar_t kClaseMenuSistema[] = L"#32768";  // a shown pop-up menu
inline constexpr int kContinuar = 100;    // "Continuar"
inline constexpr int kCerrar = 101;       // the close button
inline constexpr int kProgreso = 102;     // the line shown while a long step runs
inline constexpr int kLblVersion = 103;   // "Seleccione el Aplicativo Contable"
inline constexpr int kImagen = 104;       // the header picture (cxImage1)
inline constexpr int kGrupoOpciones = 105;  // the frame of the host choices (cxRdnVersion)
inline constexpr int kPanelFondo = 106;   // PanelVantra8, under everything
inline constexpr int kPanelDerecho = 107;  // PanelVantra3, the strip under the close button
inline constexpr int kPrimeraOpcion = 200;  // host choices: 200, 201, ... in their order

}  // namespace vqx::ids
