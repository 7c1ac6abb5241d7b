#pragma once
// GDI+, loaded at run time by its full path from the system folder. It is not a protected
// system library on every Windows the installer runs on: imported statically, a copy beside the
// installer would be loaded before the program could restrict the search order.
#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

namespace vqx {

// The functions the window uses, each typed from its declaration. All are present, or the
// table is not used at all.
struct FuncionesGdiPlus {
  decltype(&Gdiplus::GdiplusStartup) GdiplusStartup = nullptr;
  decltype(&Gdiplus::GdiplusShutdown) GdiplusShutdown = nullptr;
  decltype(&Gdiplus::DllExports::GdipCreateBitmapFromScan0) GdipCreateBitmapFromScan0 = nullptr;
  decltype(&Gdiplus::DllExports::GdipGetImageWidth) GdipGetImageWidth = nullptr;
  decltype(&Gdiplus::DllExports::GdipGetImageHeight) GdipGetImageHeight = nullptr;
  decltype(&Gdiplus::DllExports::GdipDisposeImage) GdipDisposeImage = nullptr;
  decltype(&Gdiplus::DllExports::GdipCreateFromHDC) GdipCreateFromHDC = nullptr;
  decltype(&Gdiplus::DllExports::GdipDeleteGraphics) GdipDeleteGraphics = nullptr;
  decltype(&Gdiplus::DllExports::GdipSetInterpolationMode) GdipSetInterpolationMode = nullptr;
  decltype(&Gdiplus::DllExports::GdipSetPixelOffsetMode) GdipSetPixelOffsetMode = nullptr;
  decltype(&Gdiplus::DllExports::GdipSetSmoothingMode) GdipSetSmoothingMode = nullptr;
  decltype(&Gdiplus::DllExports::GdipDrawImageRectI) GdipDrawImageRectI = nullptr;
  decltype(&Gdiplus::DllExports::GdipCreatePen1) GdipCreatePen1 = nullptr;
  decltype(&Gdiplus::DllExports::GdipDeletePen) GdipDeletePen = nullptr;
  decltype(&Gdiplus::DllExports::GdipDrawEllipse) GdipDrawEllipse = nullptr;
  decltype(&Gdiplus::DllExports::GdipCreateSolidFill) GdipCreateSolidFill = nullptr;
  decltype(&Gdiplus::DllExports::GdipDeleteBrush) GdipDeleteBrush = nullptr;
  decltype(&Gdiplus::DllExports::GdipFillEllipseI) GdipFillEllipseI = nullptr;
};

// GDI+ started for as long as this lives (the library itself, once loaded, stays). Never throws:
// a GDI+ that cannot be loaded or started leaves the session inactive, and the window draws
// without it.
class SesionGdiPlus {
 public:
  SesionGdiPlus();
  ~SesionGdiPlus();
  SesionGdiPlus(const SesionGdiPlus&) = delete;
  SesionGdiPlus& operator=(const SesionGdiPlus&) = delete;
  bool Activa() const { return token_ != 0; }

 private:
  ULONG_PTR token_ = 0;
};

// GDI+'s functions while a session is active; nullptr otherwise.
const FuncionesGdiPlus* GdiPlus();

}  // namespace vqx
