#pragma once
// Saves what a test painted as a PNG file in the screenshots' folder (VQX_CAPTURAS, else the
// build's build/capturas), for a person to look at.
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace Gdiplus {
using std::max;
using std::min;
}  // namespace Gdiplus
#include <objidl.h>
#include <gdiplus.h>

#include "ui/gdi.hpp"

#ifndef VQX_PRUEBAS_CAPTURAS_DEF
#define VQX_PRUEBAS_CAPTURAS_DEF ""
#endif

namespace vqx::captura {

inline std::filesystem::path Carpeta() {
  std::string carpeta = VQX_PRUEBAS_CAPTURAS_DEF;
  if (const char* entorno = std::getenv("VQX_CAPTURAS"); entorno && *entorno) carpeta = entorno;
  // A Unix path is read through drive Z: under Wine.
  if (!carpeta.empty() && carpeta.front() == '/') carpeta = "Z:" + carpeta;
  std::replace(carpeta.begin(), carpeta.end(), '/', '\\');
  return carpeta;
}

// The canvas as <Carpeta()>/<nombre>.png; nullopt when it could not be written.
inline std::optional<std::filesystem::path> Guardar(const Lienzo& lienzo, const std::string& nombre) {
  ULONG_PTR token = 0;
  Gdiplus::GdiplusStartupInput entrada;
  if (Gdiplus::GdiplusStartup(&token, &entrada, nullptr) != Gdiplus::Ok) return std::nullopt;
  std::optional<std::filesystem::path> guardada;
  {
    std::error_code e;
    std::filesystem::create_directories(Carpeta(), e);
    const std::filesystem::path destino = Carpeta() / (nombre + ".png");
    const CLSID png = {0x557cf406, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};
    GdiFlush();
    Gdiplus::Bitmap imagen(lienzo.mapa(), nullptr);
    if (imagen.Save(destino.c_str(), &png, nullptr) == Gdiplus::Ok) guardada = destino;
  }
  Gdiplus::GdiplusShutdown(token);
  return guardada;
}

}  // namespace vqx::captura
