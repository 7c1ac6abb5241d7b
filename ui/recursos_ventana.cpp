#include "ui/recursos_ventana.hpp"

#include <cstring>

#include "platform/error.hpp"
#include "platform/texto_win32.hpp"

namespace vqx {
namespace {

void BorrarGraficos(Gdiplus::GpGraphics* g) {
  if (const FuncionesGdiPlus* gp = GdiPlus()) gp->GdipDeleteGraphics(g);
}
using Graficos = Manejador<Gdiplus::GpGraphics*, BorrarGraficos>;

std::string Nombre(const wchar_t* nombre) { return Estrecho(nombre); }

}  // namespace

std::span<const std::uint8_t> DatosDeRecurso(HMODULE modulo, const wchar_t* nombre) {
  HRSRC info = FindResourceW(modulo, nombre, MAKEINTRESOURCEW(10));  // RT_RCDATA
  HGLOBAL cargado = info ? LoadResource(modulo, info) : nullptr;
  const void* datos = cargado ? LockResource(cargado) : nullptr;
  if (!datos)
    throw ErrorInstalador("No se encontró el recurso " + Nombre(nombre) + " del instalador (" +
                          TextoErrorSistema(GetLastError()) + ").");
  return {static_cast<const std::uint8_t*>(datos), SizeofResource(modulo, info)};
}

FuentesIncrustadas::FuentesIncrustadas(HMODULE modulo) {
  for (const wchar_t* nombre : recurso::kFuentes) {
    const std::span<const std::uint8_t> datos = DatosDeRecurso(modulo, nombre);
    DWORD caras = 0;
    FuenteEnMemoria f(AddFontMemResourceEx(const_cast<std::uint8_t*>(datos.data()),
                                           static_cast<DWORD>(datos.size()), nullptr, &caras));
    if (!f)
      throw ErrorInstalador("No se pudo registrar la fuente " + Nombre(nombre) +
                            " del instalador (" + TextoErrorSistema(GetLastError()) + ").");
    cantidad_ += static_cast<int>(caras);
    fuentes_.push_back(std::move(f));
  }
}

Imagen::Imagen(HMODULE modulo, const wchar_t* nombre) {
  const FuncionesGdiPlus* gp = GdiPlus();
  if (!gp)
    throw ErrorInstalador("No se pudo decodificar la imagen " + Nombre(nombre) +
                          " del instalador: GDI+ no está disponible.");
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
    throw ErrorInstalador("No se pudo leer la imagen " + Nombre(nombre) + " del instalador.");
  pixeles_.reserve(static_cast<std::size_t>(ancho) * alto);
  for (std::size_t o = 12; o + 5 <= datos.size() && pixeles_.size() < pixeles_.capacity(); o += 5)
    pixeles_.insert(pixeles_.end(), datos[o], leer32(o + 1));
  if (pixeles_.size() != static_cast<std::size_t>(ancho) * alto)
    throw ErrorInstalador("No se pudo leer la imagen " + Nombre(nombre) + " del instalador.");
  const Gdiplus::GpStatus estado = gp->GdipCreateBitmapFromScan0(
      static_cast<INT>(ancho), static_cast<INT>(alto), static_cast<INT>(ancho * 4),
      PixelFormat32bppARGB, reinterpret_cast<BYTE*>(pixeles_.data()), &bitmap_);
  if (estado != Gdiplus::Ok || !bitmap_)
    throw ErrorInstalador("No se pudo decodificar la imagen " + Nombre(nombre) +
                          " del instalador (GDI+ " + std::to_string(static_cast<int>(estado)) +
                          ").");
  ancho_ = static_cast<int>(ancho);
  alto_ = static_cast<int>(alto);
}

Imagen::~Imagen() {
  const FuncionesGdiPlus* gp = GdiPlus();
  if (bitmap_ && gp) gp->GdipDisposeImage(bitmap_);
}

MapaBits Imagen::Renderizar(int ancho, int alto, COLORREF fondo) const {
  Lienzo lienzo(ancho, alto);
  {
    Pincel pincel(CreateSolidBrush(fondo));
    RECT r{0, 0, ancho, alto};
    FillRect(lienzo.dc(), &r, pincel.get());
    const FuncionesGdiPlus* gp = GdiPlus();
    Graficos g;
    if (gp && gp->GdipCreateFromHDC(lienzo.dc(), g.put()) == Gdiplus::Ok) {
      // At its own size the picture is copied pixel for pixel; scaled, it is resampled smoothly.
      const bool mismoTamanio = ancho == ancho_ && alto == alto_;
      gp->GdipSetInterpolationMode(g.get(), mismoTamanio
                                                ? Gdiplus::InterpolationModeNearestNeighbor
                                                : Gdiplus::InterpolationModeHighQualityBicubic);
      gp->GdipSetPixelOffsetMode(g.get(), Gdiplus::PixelOffsetModeHalf);
      gp->GdipDrawImageRectI(g.get(), bitmap_, 0, 0, ancho, alto);
    }
  }
  // The canvas lets its bitmap go; the caller owns it from here.
  return lienzo.Soltar();
}

}  // namespace vqx
