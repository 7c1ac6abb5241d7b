/*
 * Loads GDI+ at run time, so that the program can still run and draw without it. The first request
 * loads the library and fills one shared table of functions; later requests reuse that result.
 * Session objects start and shut down GDI+ and count themselves, and the table is handed out only
 * while at least one session is running.
 */
#include "ui/gdiplus.hpp"

#include <exception>
#include <optional>
#include <string>

#include "platform/biblioteca_dinamica.hpp"
#include "platform/texto_win32.hpp"

namespace vqx {
namespace {

template <class F>
bool Resolver(const BibliotecaDinamica& b, F& funcion, const char* nombre) {
  funcion = reinterpret_cast<F>(b.Simbolo(nombre));
  return funcion != nullptr;
}

bool ResolverTodas(const BibliotecaDinamica& b, FuncionesGdiPlus& f) {
  // `&=` does not short-circuit, so every name is looked up, and a single missing one makes the
  // result false.
  bool ok = true;
  ok &= Resolver(b, f.GdiplusStartup, "GdiplusStartup");
  ok &= Resolver(b, f.GdiplusShutdown, "GdiplusShutdown");
  ok &= Resolver(b, f.GdipCreateBitmapFromScan0, "GdipCreateBitmapFromScan0");
  ok &= Resolver(b, f.GdipGetImageWidth, "GdipGetImageWidth");
  ok &= Resolver(b, f.GdipGetImageHeight, "GdipGetImageHeight");
  ok &= Resolver(b, f.GdipDisposeImage, "GdipDisposeImage");
  ok &= Resolver(b, f.GdipCreateFromHDC, "GdipCreateFromHDC");
  ok &= Resolver(b, f.GdipDeleteGraphics, "GdipDeleteGraphics");
  ok &= Resolver(b, f.GdipSetInterpolationMode, "GdipSetInterpolationMode");
  ok &= Resolver(b, f.GdipSetPixelOffsetMode, "GdipSetPixelOffsetMode");
  ok &= Resolver(b, f.GdipSetSmoothingMode, "GdipSetSmoothingMode");
  ok &= Resolver(b, f.GdipDrawImageRectI, "GdipDrawImageRectI");
  ok &= Resolver(b, f.GdipCreatePen1, "GdipCreatePen1");
  ok &= Resolver(b, f.GdipDeletePen, "GdipDeletePen");
  ok &= Resolver(b, f.GdipDrawEllipse, "GdipDrawEllipse");
  ok &= Resolver(b, f.GdipCreateSolidFill, "GdipCreateSolidFill");
  ok &= Resolver(b, f.GdipDeleteBrush, "GdipDeleteBrush");
  ok &= Resolver(b, f.GdipFillEllipseI, "GdipFillEllipseI");
  return ok;
}

std::string RutaEnSistema(const wchar_t* archivo) {
  wchar_t carpeta[MAX_PATH];
  const UINT n = GetSystemDirectoryW(carpeta, MAX_PATH);
  // When the buffer is too small the call returns the size it needs, not a copied length, so
  // `carpeta` can't be used then either.
  if (n == 0 || n >= MAX_PATH) return {};
  return Estrecho(std::wstring(carpeta, n) + L"\\" + archivo);
}

// Loaded once, on first use, and kept for the life of the process.
const FuncionesGdiPlus* Cargadas() {
  // A failure is remembered as well: once this is null, no later call tries to load the library
  // again.
  static const FuncionesGdiPlus* const funciones = []() -> const FuncionesGdiPlus* {
    static std::optional<BibliotecaDinamica> biblioteca;
    static FuncionesGdiPlus tabla;
    const std::string ruta = RutaEnSistema(L"gdiplus.dll");
    if (ruta.empty()) return nullptr;
    try {
      biblioteca.emplace(BibliotecaDinamica::Cargar(ruta));
    } catch (const std::exception&) {
      return nullptr;  // drawn without GDI+
    }
    // A partly filled table is never handed out, so callers need not check its entries one by one.
    return ResolverTodas(*biblioteca, tabla) ? &tabla : nullptr;
  }();
  return funciones;
}

int sesiones = 0;

}  // namespace

SesionGdiPlus::SesionGdiPlus() {
  const FuncionesGdiPlus* f = Cargadas();
  if (!f) return;
  Gdiplus::GdiplusStartupInput entrada;
  if (f->GdiplusStartup(&token_, &entrada, nullptr) != Gdiplus::Ok) {
    // A zero token marks a session that did not start; the destructor then neither lowers the
    // count nor shuts anything down.
    token_ = 0;
    return;
  }
  ++sesiones;
}

SesionGdiPlus::~SesionGdiPlus() {
  if (!token_) return;
  --sesiones;
  // Not null here, as a session only gets its token through a loaded table.
  Cargadas()->GdiplusShutdown(token_);
}

// Null is a normal answer that callers must handle, and the pointer should be asked for again
// rather than kept past the last session.
const FuncionesGdiPlus* GdiPlus() { return sesiones > 0 ? Cargadas() : nullptr; }

}  // namespace vqx
