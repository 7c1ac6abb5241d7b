/*
 * Provides an off-screen 32-bit canvas whose pixels can be both drawn on with GDI and read
 * directly from memory, and creates fonts scaled to a DPI. The canvas keeps its bitmap selected
 * into its own DC until it is destroyed or the bitmap is handed over, which ends its use.
 */
#include "ui/gdi.hpp"

#include "platform/error.hpp"
#include "platform/texto_win32.hpp"
#include "ui/textos.hpp"

namespace vqx {

Lienzo::Lienzo(int ancho, int alto) : ancho_(ancho), alto_(alto) {
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
  bi.bmiHeader.biWidth = ancho;
  bi.bmiHeader.biHeight = -alto;  // top-down
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  mapa_.reset(CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
  dc_.reset(CreateCompatibleDC(nullptr));
  if (!mapa_ || !dc_) {
    // Read before the message is built, because later calls could overwrite the thread's last
    // error.
    const DWORD error = GetLastError();
    throw ErrorSistema(TextoMapaBitsNoCreado(ancho, alto),
                       !mapa_ ? "CreateDIBSection" : "CreateCompatibleDC", error);
  }
  bits_ = static_cast<std::uint32_t*>(bits);
  anterior_ = SelectObject(dc_.get(), mapa_.get());
}

Lienzo::~Lienzo() {
  // The bitmap leaves the DC before either is freed.
  if (anterior_) SelectObject(dc_.get(), anterior_);
}

MapaBits Lienzo::Soltar() {
  GdiFlush();
  SelectObject(dc_.get(), anterior_);
  // Null tells the destructor that the bitmap has already left the DC.
  anterior_ = nullptr;
  bits_ = nullptr;
  return std::move(mapa_);
}

COLORREF Lienzo::Pixel(int x, int y) const {
  GdiFlush();
  // Rows of 32-bit pixels need no padding, so at width 100 the pixel (3, 2) is at index 203.
  const std::uint32_t p = bits_[static_cast<std::size_t>(y) * static_cast<std::size_t>(ancho_) +
                                static_cast<std::size_t>(x)];
  return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

std::uint32_t* Lienzo::Pixeles() {
  GdiFlush();
  return bits_;
}

Fuente CrearFuente(const TFuente& f, int dpi) {
  LOGFONTW lf{};
  // MulDiv rounds to nearest: 11 at 144 dpi is 16.5, which gives -17.
  lf.lfHeight = -MulDiv(f.altura, dpi, 96);
  lf.lfWeight = f.peso;
  lf.lfCharSet = f.juegoCaracteres;
  lf.lfOutPrecision = OUT_TT_PRECIS;
  lf.lfQuality = CLEARTYPE_QUALITY;
  // A missing face (the maker's own font) falls back to a proportional sans serif.
  lf.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
  // Copies at most 31 characters; the zeroed structure supplies the terminator for a longer name.
  wcsncpy(lf.lfFaceName, f.nombre.c_str(), LF_FACESIZE - 1);
  return Fuente(CreateFontIndirectW(&lf));
}

}  // namespace vqx
