#include "ui/recursos_ventana.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/error.hpp"
#include "platform/texto_win32.hpp"
#include "ui/textos.hpp"

namespace vqx {
namespace {

std::string Nombre(const wchar_t* nombre) { return Estrecho(nombre); }

// A colour with its alpha multiplied in, channels 0..255.
struct Premultiplicado {
  float a = 0, r = 0, g = 0, b = 0;
};

Premultiplicado Premultiplicar(std::uint32_t p) {
  const float a = static_cast<float>(p >> 24) / 255.0f;
  return {a * 255.0f, a * static_cast<float>((p >> 16) & 0xFF),
          a * static_cast<float>((p >> 8) & 0xFF), a * static_cast<float>(p & 0xFF)};
}

// The colour over the opaque background, as a DIB pixel.
std::uint32_t SobreFondo(const Premultiplicado& c, COLORREF fondo) {
  const float resto = 1.0f - c.a / 255.0f;
  const auto canal = [&](float v, BYTE f) {
    return static_cast<std::uint32_t>(std::clamp(std::lround(v + resto * f), 0L, 255L));
  };
  return 0xFF000000u | canal(c.r, GetRValue(fondo)) << 16 | canal(c.g, GetGValue(fondo)) << 8 |
         canal(c.b, GetBValue(fondo));
}

// Where a destination pixel falls in the source: the two source pixels around it and the weight
// of the second. Pixel i samples the source at i * escala, the placement the header has always
// had (its reference screenshots); true centre alignment would move it by a sixth of a pixel at
// 144 dpi.
struct Muestra {
  int i0, i1;
  float peso;
};

std::vector<Muestra> Muestras(int destino, int origen) {
  std::vector<Muestra> m(static_cast<std::size_t>(destino));
  const float escala = static_cast<float>(origen) / static_cast<float>(destino);
  for (int i = 0; i < destino; ++i) {
    const float x = static_cast<float>(i) * escala;
    const float base = std::floor(x);
    const int i0 = static_cast<int>(base);
    m[static_cast<std::size_t>(i)] = {std::clamp(i0, 0, origen - 1),
                                      std::clamp(i0 + 1, 0, origen - 1), x - base};
  }
  return m;
}

}  // namespace

std::span<const std::uint8_t> DatosDeRecurso(HMODULE modulo, const wchar_t* nombre) {
  HRSRC info = FindResourceW(modulo, nombre, MAKEINTRESOURCEW(10));  // RT_RCDATA
  HGLOBAL cargado = info ? LoadResource(modulo, info) : nullptr;
  const void* datos = cargado ? LockResource(cargado) : nullptr;
  if (!datos) {
    const DWORD error = GetLastError();
    const char* operacion = !info ? "FindResourceW" : !cargado ? "LoadResource" : "LockResource";
    throw ErrorSistema(TextoRecursoNoEncontrado(Nombre(nombre)), operacion, error);
  }
  return {static_cast<const std::uint8_t*>(datos), SizeofResource(modulo, info)};
}

FuentesIncrustadas::FuentesIncrustadas(HMODULE modulo) {
  for (const wchar_t* nombre : recurso::kFuentes) {
    const std::span<const std::uint8_t> datos = DatosDeRecurso(modulo, nombre);
    DWORD caras = 0;
    FuenteEnMemoria f(AddFontMemResourceEx(const_cast<std::uint8_t*>(datos.data()),
                                           static_cast<DWORD>(datos.size()), nullptr, &caras));
    if (!f) {
      const DWORD error = GetLastError();
      throw ErrorSistema(TextoFuenteNoRegistrada(Nombre(nombre)), "AddFontMemResourceEx",
                         error);
    }
    cantidad_ += static_cast<int>(caras);
    fuentes_.push_back(std::move(f));
  }
}

Imagen::Imagen(HMODULE modulo, const wchar_t* nombre) {
  const std::span<const std::uint8_t> datos = DatosDeRecurso(modulo, nombre);
  // "VQXP", width, height, then runs of (count, B, G, R, A) from the top row down.
  const auto leer32 = [&](std::size_t o) {
    std::uint32_t v = 0;
    std::memcpy(&v, datos.data() + o, 4);
    return v;
  };
  const bool cabecera = datos.size() >= 12 && std::memcmp(datos.data(), "VQXP", 4) == 0;
  const std::uint32_t ancho = cabecera ? leer32(4) : 0, alto = cabecera ? leer32(8) : 0;
  if (!cabecera || ancho == 0 || alto == 0 || ancho > 4096 || alto > 4096)
    throw ErrorInstalador(TextoImagenNoLeida(Nombre(nombre)));
  pixeles_.reserve(static_cast<std::size_t>(ancho) * alto);
  for (std::size_t o = 12; o + 5 <= datos.size() && pixeles_.size() < pixeles_.capacity(); o += 5)
    pixeles_.insert(pixeles_.end(), datos[o], leer32(o + 1));
  if (pixeles_.size() != static_cast<std::size_t>(ancho) * alto)
    throw ErrorInstalador(TextoImagenNoLeida(Nombre(nombre)));
  ancho_ = static_cast<int>(ancho);
  alto_ = static_cast<int>(alto);
}

MapaBits Imagen::Renderizar(int ancho, int alto, COLORREF fondo, const COLORREF* tinte) const {
  if (tinte) {
    // The same picture with every pixel's colour replaced, its alpha kept.
    Imagen tenida = *this;
    const std::uint32_t color =
        static_cast<std::uint32_t>(GetRValue(*tinte)) << 16 |
        static_cast<std::uint32_t>(GetGValue(*tinte)) << 8 | GetBValue(*tinte);
    for (std::uint32_t& p : tenida.pixeles_) p = (p & 0xFF000000u) | color;
    return tenida.Renderizar(ancho, alto, fondo);
  }
  Lienzo lienzo(ancho, alto);
  std::uint32_t* destino = lienzo.Pixeles();
  if (ancho == ancho_ && alto == alto_) {
    for (std::size_t i = 0; i < pixeles_.size(); ++i)
      destino[i] = SobreFondo(Premultiplicar(pixeles_[i]), fondo);
  } else {
    // Interpolated premultiplied, so a transparent neighbour lends no colour to an edge.
    const std::vector<Muestra> columnas = Muestras(ancho, ancho_), filas = Muestras(alto, alto_);
    const auto en = [&](int x, int y) {
      return Premultiplicar(pixeles_[static_cast<std::size_t>(y) * static_cast<std::size_t>(ancho_) +
                                     static_cast<std::size_t>(x)]);
    };
    const auto mezcla = [](const Premultiplicado& p, const Premultiplicado& q, float t) {
      return Premultiplicado{p.a + (q.a - p.a) * t, p.r + (q.r - p.r) * t,
                             p.g + (q.g - p.g) * t, p.b + (q.b - p.b) * t};
    };
    for (int y = 0; y < alto; ++y) {
      const Muestra& f = filas[static_cast<std::size_t>(y)];
      for (int x = 0; x < ancho; ++x) {
        const Muestra& c = columnas[static_cast<std::size_t>(x)];
        const Premultiplicado arriba = mezcla(en(c.i0, f.i0), en(c.i1, f.i0), c.peso);
        const Premultiplicado abajo = mezcla(en(c.i0, f.i1), en(c.i1, f.i1), c.peso);
        *destino++ = SobreFondo(mezcla(arriba, abajo, f.peso), fondo);
      }
    }
  }
  // The canvas lets its bitmap go; the caller owns it from here.
  return lienzo.Soltar();
}

}  // namespace vqx
