#pragma once
// Saves what a test painted as a PNG file in the screenshots' folder (VQX_CAPTURAS, else the
// build's build/capturas), for a person to look at.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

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

namespace detalle {

inline std::uint32_t Crc32(const std::uint8_t* p, std::size_t n, std::uint32_t crc = 0) {
  crc = ~crc;
  for (std::size_t i = 0; i < n; ++i) {
    crc ^= p[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

inline void Grande32(std::vector<std::uint8_t>& v, std::uint32_t x) {
  for (int d = 24; d >= 0; d -= 8) v.push_back(static_cast<std::uint8_t>(x >> d));
}

inline void Trozo(std::vector<std::uint8_t>& png, const char* tipo,
                  const std::vector<std::uint8_t>& datos) {
  Grande32(png, static_cast<std::uint32_t>(datos.size()));
  std::vector<std::uint8_t> cuerpo(tipo, tipo + 4);
  cuerpo.insert(cuerpo.end(), datos.begin(), datos.end());
  png.insert(png.end(), cuerpo.begin(), cuerpo.end());
  Grande32(png, Crc32(cuerpo.data(), cuerpo.size()));
}

}  // namespace detalle

// The canvas as <Carpeta()>/<nombre>.png (RGB, stored without compression: no image library
// is loaded, which other tests check the window never does); nullopt when it was not written.
inline std::optional<std::filesystem::path> Guardar(const Lienzo& lienzo,
                                                    const std::string& nombre) {
  using detalle::Grande32;
  GdiFlush();
  const int ancho = lienzo.ancho(), alto = lienzo.alto();
  std::vector<std::uint8_t> filas;
  for (int y = 0; y < alto; ++y) {
    filas.push_back(0);  // no filter
    for (int x = 0; x < ancho; ++x) {
      const COLORREF c = lienzo.Pixel(x, y);
      filas.insert(filas.end(), {GetRValue(c), GetGValue(c), GetBValue(c)});
    }
  }
  // zlib: stored deflate blocks of at most 65535 bytes, then the Adler-32 of the data.
  std::vector<std::uint8_t> z{0x78, 0x01};
  for (std::size_t i = 0; i < filas.size() || i == 0; i += 65535) {
    const std::size_t n = std::min<std::size_t>(65535, filas.size() - i);
    z.push_back(static_cast<std::uint8_t>(i + n >= filas.size() ? 1 : 0));
    z.insert(z.end(), {static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8),
                       static_cast<std::uint8_t>(~n), static_cast<std::uint8_t>(~n >> 8)});
    z.insert(z.end(), filas.begin() + static_cast<std::ptrdiff_t>(i),
             filas.begin() + static_cast<std::ptrdiff_t>(i + n));
  }
  std::uint32_t a = 1, b = 0;
  for (std::uint8_t v : filas) {
    a = (a + v) % 65521;
    b = (b + a) % 65521;
  }
  Grande32(z, b << 16 | a);
  std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> cabecera;
  Grande32(cabecera, static_cast<std::uint32_t>(ancho));
  Grande32(cabecera, static_cast<std::uint32_t>(alto));
  cabecera.insert(cabecera.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB
  detalle::Trozo(png, "IHDR", cabecera);
  detalle::Trozo(png, "IDAT", z);
  detalle::Trozo(png, "IEND", {});
  std::error_code e;
  std::filesystem::create_directories(Carpeta(), e);
  const std::filesystem::path destino = Carpeta() / (nombre + ".png");
  std::ofstream f(destino, std::ios::binary);
  f.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  if (!f) return std::nullopt;
  return destino;
}

}  // namespace vqx::captura
