#pragma once
// Control identifiers of the installer window; test drivers find the controls by them.

namespace vqx::ids {

inline constexpr wchar_t kClaseVentana[] = L"TFrmInstalacion";
inline constexpr int kContinuar = 100;    // "Continuar"
inline constexpr int kCerrar = 101;       // the close button
inline constexpr int kProgreso = 102;     // the line shown while a long step runs
inline constexpr int kLblVersion = 103;   // "Seleccione el Aplicativo Contable"
inline constexpr int kPrimeraOpcion = 200;  // host choices: 200, 201, ... in their order

}  // namespace vqx::ids
