#pragma once
// The window's embedded artwork and fonts: the pictures as pixels ready to draw, and the Roboto
// fonts registered privately for the process.
#include <windows.h>

#include <cstdint>
#include <span>
#include <vector>

#include "ui/gdi.hpp"

namespace vqx {

// Names of the embedded resources (RCDATA; resources/ventana.rc).
namespace recurso {
inline constexpr wchar_t kCabecera[] = L"CABECERA";
inline constexpr wchar_t kCerrarNormal[] = L"CERRAR_NORMAL";
inline constexpr wchar_t kCerrarEncima[] = L"CERRAR_ENCIMA";
inline constexpr wchar_t kCerrarDeshabilitado[] = L"CERRAR_DESHABILITADO";
inline constexpr const wchar_t* kFuentes[] = {L"ROBOTO_LIGHT", L"ROBOTO_BOLD"};
}  // namespace recurso

// The bytes of an RCDATA resource of the module; an error naming it when it is missing.
std::span<const std::uint8_t> DatosDeRecurso(HMODULE modulo, const wchar_t* nombre);

// The embedded fonts, usable by this process (and only by it) for as long as this lives.
class FuentesIncrustadas {
 public:
  explicit FuentesIncrustadas(HMODULE modulo);
  // How many font faces were registered.
  int Cantidad() const { return cantidad_; }

 private:
  std::vector<FuenteEnMemoria> fuentes_;
  int cantidad_ = 0;
};

// An embedded picture: its pixels, run-length coded in the resource, decoded and scaled here
// with no image library (none loads before the window's first paint).
class Imagen {
 public:
  Imagen(HMODULE modulo, const wchar_t* nombre);
  int Ancho() const { return ancho_; }
  int Alto() const { return alto_; }
  // The picture over an opaque background, as a DIB section of ancho x alto: pixel for pixel at
  // its own size, otherwise resampled bilinearly (edges clamped). With `tinte`, the picture's
  // shape only, all in that colour.
  MapaBits Renderizar(int ancho, int alto, COLORREF fondo, const COLORREF* tinte = nullptr) const;

 private:
  std::vector<std::uint32_t> pixeles_;  // 0xAARRGGBB, not premultiplied, from the top row down
  int ancho_ = 0;
  int alto_ = 0;
};

}  // namespace vqx
