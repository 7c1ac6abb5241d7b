#include "ui/recursos_ventana.hpp"

#include <shlwapi.h>

#include "platform/error.hpp"
#include "platform/texto_win32.hpp"

namespace vqx {
namespace {

void LiberarFlujo(IStream* s) { s->Release(); }
void BorrarGraficos(Gdiplus::GpGraphics* g) {
  if (const FuncionesGdiPlus* gp = GdiPlus()) gp->GdipDeleteGraphics(g);
}
using Flujo = Manejador<IStream*, LiberarFlujo>;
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
  Flujo flujo(SHCreateMemStream(datos.data(), static_cast<UINT>(datos.size())));
  if (!flujo)
    throw ErrorInstalador("No se pudo leer la imagen " + Nombre(nombre) + " del instalador.");
  const Gdiplus::GpStatus estado = gp->GdipCreateBitmapFromStream(flujo.get(), &bitmap_);
  if (estado != Gdiplus::Ok || !bitmap_)
    throw ErrorInstalador("No se pudo decodificar la imagen " + Nombre(nombre) +
                          " del instalador (GDI+ " + std::to_string(static_cast<int>(estado)) +
                          ").");
  UINT ancho = 0, alto = 0;
  gp->GdipGetImageWidth(bitmap_, &ancho);
  gp->GdipGetImageHeight(bitmap_, &alto);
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
