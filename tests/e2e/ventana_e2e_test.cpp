// The installer window as a user sees it: screenshots with one and two host choices, at 96 and
// at 144 dpi, read back from the saved PNG files, checked at known points and compared with the
// reference look kept in tests/e2e/referencias; at a DPI too large for the screen, inside it;
// and as a screen reader meets it, asked from this process through the system's accessibility
// interface.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <objidl.h>
#include <gdiplus.h>
#include <oleacc.h>

#include "installer/codigo_salida.hpp"
#include "platform/manejador.hpp"
#include "platform/texto_win32.hpp"
#include "tests/e2e/arnes.hpp"
#include "ui/identificadores.hpp"

namespace vqx::e2e {
namespace {

namespace gp = Gdiplus::DllExports;

constexpr COLORREF kBlanco = RGB(255, 255, 255);
constexpr COLORREF kGris = RGB(153, 153, 153);
constexpr COLORREF kTeal = RGB(0, 128, 128);
constexpr COLORREF kVerde = RGB(84, 151, 127);
constexpr char kContable[] = "VANTRA Cobalto o VANTRA QX";
constexpr char kInmobiliario[] = "Capulin/Aulas";

// ---- Small helpers of this file --------------------------------------------------------------

class SesionGdiPlus {
 public:
  SesionGdiPlus() {
    Gdiplus::GdiplusStartupInput entrada;
    if (Gdiplus::GdiplusStartup(&token_, &entrada, nullptr) != Gdiplus::Ok) token_ = 0;
  }
  ~SesionGdiPlus() {
    if (token_) Gdiplus::GdiplusShutdown(token_);
  }
  SesionGdiPlus(const SesionGdiPlus&) = delete;
  SesionGdiPlus& operator=(const SesionGdiPlus&) = delete;

 private:
  ULONG_PTR token_ = 0;
};

// A saved screenshot, read back pixel by pixel.
struct Captura {
  int ancho = 0;
  int alto = 0;
  std::vector<std::uint32_t> argb;
  COLORREF Pixel(int x, int y) const {
    const std::uint32_t p =
        argb[static_cast<std::size_t>(y) * static_cast<std::size_t>(ancho) + x];
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
  }
};

void BorrarImagen(Gdiplus::GpBitmap* b) { gp::GdipDisposeImage(b); }
using ImagenGdiPlus = Manejador<Gdiplus::GpBitmap*, BorrarImagen>;

std::optional<Captura> LeerPng(const fs::path& ruta) {
  static SesionGdiPlus sesion;
  ImagenGdiPlus imagen;
  if (gp::GdipCreateBitmapFromFile(ruta.c_str(), imagen.put()) != Gdiplus::Ok) return std::nullopt;
  UINT ancho = 0, alto = 0;
  gp::GdipGetImageWidth(imagen.get(), &ancho);
  gp::GdipGetImageHeight(imagen.get(), &alto);
  Captura c;
  c.ancho = static_cast<int>(ancho);
  c.alto = static_cast<int>(alto);
  c.argb.resize(static_cast<std::size_t>(ancho) * alto);
  Gdiplus::BitmapData datos{};
  datos.Width = ancho;
  datos.Height = alto;
  datos.Stride = static_cast<INT>(ancho * 4);
  datos.PixelFormat = PixelFormat32bppARGB;
  datos.Scan0 = c.argb.data();
  const Gdiplus::GpRect todo(0, 0, c.ancho, c.alto);
  if (gp::GdipBitmapLockBits(imagen.get(), &todo,
                             Gdiplus::ImageLockModeRead | Gdiplus::ImageLockModeUserInputBuf,
                             PixelFormat32bppARGB, &datos) != Gdiplus::Ok)
    return std::nullopt;
  gp::GdipBitmapUnlockBits(imagen.get(), &datos);
  return c;
}

#ifndef VQX_E2E_REFERENCIAS_DEF
#define VQX_E2E_REFERENCIAS_DEF ""
#endif

// The reference screenshot of a case (the source tree seen from Wine through Z:).
fs::path Referencia(const std::string& caso) {
  std::string carpeta = VQX_E2E_REFERENCIAS_DEF;
  std::replace(carpeta.begin(), carpeta.end(), '/', '\\');
  std::string nombre = "ventana_" + caso + ".png";
  std::replace(nombre.begin(), nombre.end(), '-', '_');
  return fs::path("Z:" + carpeta) / nombre;
}

// Pixels where some channel differs by more than `tolerancia`.
int PixelesDistintos(const Captura& a, const Captura& b, int tolerancia) {
  int n = 0;
  for (std::size_t i = 0; i < a.argb.size(); ++i) {
    const std::uint32_t p = a.argb[i], q = b.argb[i];
    for (int desplazamiento : {0, 8, 16}) {
      const int d = static_cast<int>((p >> desplazamiento) & 0xFF) -
                    static_cast<int>((q >> desplazamiento) & 0xFF);
      if (std::abs(d) > tolerancia) {
        ++n;
        break;
      }
    }
  }
  return n;
}

bool Cerca(COLORREF a, COLORREF b, int tolerancia) {
  return std::abs(GetRValue(a) - GetRValue(b)) <= tolerancia &&
         std::abs(GetGValue(a) - GetGValue(b)) <= tolerancia &&
         std::abs(GetBValue(a) - GetBValue(b)) <= tolerancia;
}

// HKCU\Control Panel\Desktop\LogPixels for the programs started while this lives; the earlier
// value (or its absence) comes back afterwards.
class PuntosPorPulgada {
 public:
  explicit PuntosPorPulgada(DWORD dpi) {
    DWORD tam = sizeof(anterior_);
    DWORD tipo = 0;
    habia_ = RegGetValueW(HKEY_CURRENT_USER, kClave, L"LogPixels", RRF_RT_REG_DWORD, &tipo,
                          &anterior_, &tam) == ERROR_SUCCESS;
    Fijar(dpi);
  }
  ~PuntosPorPulgada() {
    if (habia_)
      Fijar(anterior_);
    else
      RegDeleteKeyValueW(HKEY_CURRENT_USER, kClave, L"LogPixels");
  }
  PuntosPorPulgada(const PuntosPorPulgada&) = delete;
  PuntosPorPulgada& operator=(const PuntosPorPulgada&) = delete;

 private:
  static constexpr wchar_t kClave[] = L"Control Panel\\Desktop";
  static void Fijar(DWORD dpi) {
    RegSetKeyValueW(HKEY_CURRENT_USER, kClave, L"LogPixels", REG_DWORD, &dpi, sizeof(dpi));
  }
  DWORD anterior_ = 96;
  bool habia_ = false;
};

// ---- The tests -------------------------------------------------------------------------------

struct Caso {
  int dpi;
  bool dosOpciones;
  const char* nombre;
};

class VentanaComoSeVe : public PruebaE2E, public ::testing::WithParamInterface<Caso> {
 protected:
  // A 96-dpi client point of the design, in the screenshot.
  POINT En(int x, int y) const {
    return {origen_.x + MulDiv(x, GetParam().dpi, 96), origen_.y + MulDiv(y, GetParam().dpi, 96)};
  }
  RECT En(const RECT& r) const {
    const POINT a = En(r.left, r.top), b = En(r.right, r.bottom);
    return {a.x, a.y, b.x, b.y};
  }
  int Contar(const Captura& c, const RECT& r96, COLORREF color, int tolerancia) const {
    const RECT r = En(r96);
    int n = 0;
    for (int y = std::max(0L, r.top); y < std::min<LONG>(c.alto, r.bottom); ++y)
      for (int x = std::max(0L, r.left); x < std::min<LONG>(c.ancho, r.right); ++x)
        n += Cerca(c.Pixel(x, y), color, tolerancia);
    return n;
  }

  POINT origen_{};  // where the client area starts in the screenshot
};

TEST_P(VentanaComoSeVe, CapturaYPuntosDeColor) {
  const Caso caso = GetParam();
  Anfitrion contable;
  contable.clave = kClaveContable;
  contable.archivos = "C:\\Conta\\Datos";
  SembrarAnfitrion(contable);
  if (caso.dosOpciones) {
    Anfitrion inmobiliario;
    inmobiliario.clave = kClaveInmobiliario;
    inmobiliario.archivos = "C:\\Aulas\\Datos";
    SembrarAnfitrion(inmobiliario);
  }

  std::optional<PuntosPorPulgada> dpi;
  if (caso.dpi != 96) dpi.emplace(static_cast<DWORD>(caso.dpi));
  Instalador& instalador = Lanzar({.exe = PrepararInstalador()});
  HWND ventana = instalador.EsperarVentana();
  dpi.reset();  // only the installer needed it
  ASSERT_NE(ventana, nullptr);

  // The choices, one under the other in their order.
  HWND primera = Control(ventana, ids::kPrimeraOpcion);
  HWND segunda = Control(ventana, ids::kPrimeraOpcion + 1);
  ASSERT_NE(primera, nullptr);
  EXPECT_EQ(TextoVentana(primera), kContable);
  EXPECT_TRUE(Marcado(primera));
  if (caso.dosOpciones) {
    ASSERT_NE(segunda, nullptr);
    EXPECT_EQ(TextoVentana(segunda), kInmobiliario);
    EXPECT_FALSE(Marcado(segunda));
    RECT a{}, b{};
    GetWindowRect(primera, &a);
    GetWindowRect(segunda, &b);
    EXPECT_EQ(a.left, b.left);
    EXPECT_GE(b.top, a.bottom);
  } else {
    EXPECT_EQ(segunda, nullptr);
  }

  // The pointer away from the window (an earlier test may have left it on the close button,
  // which would then show its hover look).
  SetCursorPos(0, 0);
  HWND cerrar = Control(ventana, ids::kCerrar);
  EXPECT_TRUE(EsperarQue([&] { return (SendMessageW(cerrar, BM_GETSTATE, 0, 0) & 0x0200) == 0; }))
      << "the close button keeps its hover look";

  const std::optional<fs::path> ruta = Capturar(ventana, NombreCaptura(""));
  ASSERT_TRUE(ruta) << "screenshot";
  const std::optional<Captura> c = LeerPng(*ruta);
  ASSERT_TRUE(c) << Texto(*ruta);
  RECT w{};
  GetWindowRect(ventana, &w);
  POINT cliente{0, 0};
  ClientToScreen(ventana, &cliente);
  origen_ = {cliente.x - w.left, cliente.y - w.top};

  // The whole client area is in the picture, at the DPI's size.
  EXPECT_GE(c->ancho, En(790, 0).x);
  EXPECT_GE(c->alto, En(0, 601).y);
  EXPECT_LT(c->ancho, En(790, 0).x + 40);

  // White background around the parts.
  for (POINT p : {POINT{5, 5}, POINT{100, 500}, POINT{700, 300}, POINT{770, 400},
                  POINT{40, 590}, POINT{650, 585}}) {
    const POINT q = En(p.x, p.y);
    EXPECT_EQ(c->Pixel(q.x, q.y), kBlanco) << p.x << ", " << p.y;
  }
  const int area = MulDiv(caso.dpi, caso.dpi, 96 * 96);  // pixels per 96-dpi pixel, about
  // The label's grey, the link's teal, the header's teal, the close cross's grey.
  EXPECT_GT(Contar(*c, {242, 299, 560, 319}, kGris, 0), 30 * area) << "label";
  EXPECT_GT(Contar(*c, {472, 537, 580, 565}, kTeal, 24), 10 * area) << "Continuar";
  EXPECT_EQ(Contar(*c, {472, 537, 580, 565}, kGris, 24), 0) << "Continuar is not grey";
  EXPECT_GT(Contar(*c, {228, 12, 576, 288}, kTeal, 0), 5000 * area) << "header picture";
  EXPECT_GT(Contar(*c, {754, 0, 790, 29}, kGris, 24), 5 * area) << "close button";

  // The look is the reference look: the same size, and at most 0.2% of the pixels off by more
  // than a faint anti-aliasing step (the text, the smooth rings and the scaled picture).
  const std::optional<Captura> referencia = LeerPng(Referencia(caso.nombre));
  ASSERT_TRUE(referencia) << Texto(Referencia(caso.nombre));
  ASSERT_EQ(c->ancho, referencia->ancho);
  ASSERT_EQ(c->alto, referencia->alto);
  const int distintos = PixelesDistintos(*c, *referencia, 24);
  EXPECT_LE(distintos, c->ancho * c->alto / 500)
      << distintos << " pixels differ from " << Texto(Referencia(caso.nombre));

  // The choices inside the group: grey captions, the selected one's accent dot.
  const int slots = caso.dosOpciones ? 2 : 1;
  const int arriba = 326, alto = (454 - arriba) / slots;
  for (int i = 0; i < slots; ++i) {
    const RECT slot{220, arriba + i * alto, 597, arriba + (i + 1) * alto};
    EXPECT_GT(Contar(*c, slot, kGris, 24), 20 * area) << "caption of choice " << i;
    if (i == 0)
      EXPECT_GT(Contar(*c, slot, kVerde, 8), 2 * area) << "the selected choice's dot";
    else
      EXPECT_EQ(Contar(*c, slot, kVerde, 8), 0) << "choice " << i << " is not selected";
  }
}

INSTANTIATE_TEST_SUITE_P(, VentanaComoSeVe,
                         ::testing::Values(Caso{96, false, "una-96dpi"},
                                           Caso{96, true, "dos-96dpi"},
                                           Caso{144, false, "una-144dpi"},
                                           Caso{144, true, "dos-144dpi"}),
                         [](const ::testing::TestParamInfo<Caso>& i) {
                           std::string n = i.param.nombre;
                           for (char& ch : n)
                             if (ch == '-') ch = '_';
                           return n;
                         });

// ---- On the screen at any scale --------------------------------------------------------------

// The prefix's DPI raised as a user raises Windows' scaling. Where the window fits the work area
// at that scale it is exactly that large; where it does not (192 dpi on 1280 x 1024, 120 and 144
// dpi on 1366 x 768), it is drawn at the largest scale that fits: inside the work area with its
// caption, centred, "Continuar" within reach. Each case leaves a screenshot named after the
// screen (scripts/capturas-pantalla.sh runs these on a screen of 1366 x 768 with a taskbar).
class VentanaEnPantalla : public PruebaE2E, public ::testing::WithParamInterface<int> {};

TEST_P(VentanaEnPantalla, CabeEnElAreaDeTrabajoConSuTitulo) {
  const int dpi = GetParam();
  SembrarAnfitrion({.clave = kClaveContable, .archivos = "C:\\Conta\\Datos"});
  std::optional<PuntosPorPulgada> puntos(std::in_place, static_cast<DWORD>(dpi));
  Instalador& instalador = Lanzar({.exe = PrepararInstalador()});
  HWND ventana = instalador.EsperarVentana();
  puntos.reset();
  ASSERT_NE(ventana, nullptr);
  RECT trabajo{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &trabajo, 0);
  RECT w{}, c{};
  GetWindowRect(ventana, &w);
  GetClientRect(ventana, &c);
  EXPECT_GE(w.left, trabajo.left);
  EXPECT_GE(w.top, trabajo.top) << "the caption on the screen";
  EXPECT_LE(w.right, trabajo.right);
  EXPECT_LE(w.bottom, trabajo.bottom);
  EXPECT_NEAR((w.left + w.right) / 2, (trabajo.left + trabajo.right) / 2, 2) << "centred";
  EXPECT_NEAR((w.top + w.bottom) / 2, (trabajo.top + trabajo.bottom) / 2, 2);
  // The frame as drawn here, around the design's client area at the full scale.
  const LONG marcoX = (w.right - w.left) - c.right, marcoY = (w.bottom - w.top) - c.bottom;
  const bool cabe = MulDiv(790, dpi, 96) + marcoX <= trabajo.right - trabajo.left &&
                    MulDiv(601, dpi, 96) + marcoY <= trabajo.bottom - trabajo.top;
  if (cabe) {
    EXPECT_EQ(c.right, MulDiv(790, dpi, 96)) << "it fits: the scale the monitor asks for";
    EXPECT_EQ(c.bottom, MulDiv(601, dpi, 96));
  } else {
    EXPECT_LT(c.right, MulDiv(790, dpi, 96));
    EXPECT_GE(c.right, 790) << "never smaller than at 96 dpi";
    // One dot per inch more would not fit: the room left is less than a step in one direction.
    const LONG sobraX = (trabajo.right - trabajo.left) - (w.right - w.left);
    const LONG sobraY = (trabajo.bottom - trabajo.top) - (w.bottom - w.top);
    EXPECT_TRUE(sobraX <= 12 || sobraY <= 12)
        << "as large as the work area allows; room left " << sobraX << " x " << sobraY;
  }
  RECT continuar{};
  GetWindowRect(Control(ventana, ids::kContinuar), &continuar);
  EXPECT_LE(continuar.bottom, trabajo.bottom);
  EXPECT_LE(continuar.right, trabajo.right);
  // What the user sees: the window, and the whole screen around it.
  const std::string pantalla = std::to_string(GetSystemMetrics(SM_CXSCREEN)) + "x" +
                               std::to_string(GetSystemMetrics(SM_CYSCREEN));
  EXPECT_TRUE(Capturar(ventana, "ventana-" + pantalla + "-" + std::to_string(dpi) + "dpi"));
  EXPECT_TRUE(Capturar(GetDesktopWindow(),
                       "pantalla-" + pantalla + "-" + std::to_string(dpi) + "dpi"));
  std::string porque;
  EXPECT_TRUE(Clic(Control(ventana, ids::kCerrar), &porque)) << porque;
  EXPECT_TRUE(instalador.EsperarFin()) << "the close button, within reach, ends it";
}

INSTANTIATE_TEST_SUITE_P(, VentanaEnPantalla, ::testing::Values(96, 120, 144, 192),
                         [](const ::testing::TestParamInfo<int>& i) {
                           return std::to_string(i.param) + "dpi";
                         });

// ---- A screen reader ---------------------------------------------------------------------------

// IAccessible's identifier, here: mingw's oleacc import library hands it out as an import thunk,
// which no QueryInterface recognises.
constexpr GUID kIidIAccessible = {0x618736e0, 0x3c3d, 0x11cf,
                                  {0x81, 0x0c, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};

class SesionCom {
 public:
  SesionCom() : hr_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
  ~SesionCom() {
    if (SUCCEEDED(hr_)) CoUninitialize();
  }
  SesionCom(const SesionCom&) = delete;
  SesionCom& operator=(const SesionCom&) = delete;

 private:
  HRESULT hr_;
};

void Liberar(IAccessible* a) { a->Release(); }
using Accesible = Manejador<IAccessible*, Liberar>;

std::string Leer(BSTR b) {
  std::string t = b ? Estrecho(std::wstring(b, SysStringLen(b))) : std::string("<nada>");
  SysFreeString(b);
  return t;
}

// What a screen reader learns of a control.
struct Descripcion {
  long rol = 0;
  long estado = 0;
  std::string nombre;
  std::string accion;
};

VARIANT Propio() {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = CHILDID_SELF;
  return v;
}

Accesible ObjetoDe(HWND control) {
  void* objeto = nullptr;
  const HRESULT hr = AccessibleObjectFromWindow(control, static_cast<DWORD>(OBJID_CLIENT),
                                                kIidIAccessible, &objeto);
  EXPECT_EQ(hr, S_OK) << "AccessibleObjectFromWindow";
  return Accesible(SUCCEEDED(hr) ? static_cast<IAccessible*>(objeto) : nullptr);
}

Descripcion Describir(IAccessible* a) {
  Descripcion d;
  if (!a) return d;
  VARIANT rol, estado;
  VariantInit(&rol);
  VariantInit(&estado);
  EXPECT_EQ(a->get_accRole(Propio(), &rol), S_OK);
  EXPECT_EQ(a->get_accState(Propio(), &estado), S_OK);
  d.rol = rol.vt == VT_I4 ? rol.lVal : -1;
  d.estado = estado.vt == VT_I4 ? estado.lVal : -1;
  BSTR nombre = nullptr, accion = nullptr;
  EXPECT_EQ(a->get_accName(Propio(), &nombre), S_OK);
  EXPECT_EQ(a->get_accDefaultAction(Propio(), &accion), S_OK);
  d.nombre = Leer(nombre);
  d.accion = Leer(accion);
  return d;
}

class VentanaAccesible : public PruebaE2E {};

TEST_F(VentanaAccesible, ElLectorDePantallaOyeLasOpcionesYLosBotonesYLosUsa) {
  SembrarAnfitrion({.clave = kClaveContable, .archivos = "C:\\Conta\\Datos"});
  SembrarAnfitrion({.clave = kClaveInmobiliario, .archivos = "C:\\Aulas\\Datos"});
  Instalador& instalador = Lanzar({.exe = PrepararInstalador()});
  HWND ventana = instalador.EsperarVentana();
  ASSERT_NE(ventana, nullptr);
  const SesionCom com;
  HWND primera = Control(ventana, ids::kPrimeraOpcion);
  HWND segunda = Control(ventana, ids::kPrimeraOpcion + 1);
  ASSERT_NE(segunda, nullptr);
  ASSERT_TRUE(EsperarQue([&] { return IsWindowEnabled(ventana) != FALSE; }));

  const Accesible a = ObjetoDe(primera), b = ObjetoDe(segunda);
  const Accesible continuar = ObjetoDe(Control(ventana, ids::kContinuar));
  const Accesible cerrar = ObjetoDe(Control(ventana, ids::kCerrar));
  ASSERT_TRUE(a && b && continuar && cerrar);

  const Descripcion da = Describir(a.get()), db = Describir(b.get());
  EXPECT_EQ(da.rol, ROLE_SYSTEM_RADIOBUTTON);
  EXPECT_EQ(da.nombre, kContable);
  EXPECT_EQ(da.accion, "Marcar");
  EXPECT_NE(da.estado & STATE_SYSTEM_CHECKED, 0) << "the host found is selected";
  EXPECT_NE(da.estado & STATE_SYSTEM_FOCUSABLE, 0);
  EXPECT_EQ(da.estado & STATE_SYSTEM_UNAVAILABLE, 0);
  EXPECT_EQ(db.rol, ROLE_SYSTEM_RADIOBUTTON);
  EXPECT_EQ(db.nombre, kInmobiliario);
  EXPECT_EQ(db.estado & STATE_SYSTEM_CHECKED, 0);

  const Descripcion dc = Describir(continuar.get()), dx = Describir(cerrar.get());
  EXPECT_EQ(dc.rol, ROLE_SYSTEM_PUSHBUTTON);
  EXPECT_EQ(dc.nombre, "Continuar");
  EXPECT_EQ(dc.accion, "Presionar");
  EXPECT_NE(dc.estado & STATE_SYSTEM_FOCUSABLE, 0);
  EXPECT_EQ(dx.rol, ROLE_SYSTEM_PUSHBUTTON);
  EXPECT_EQ(dx.nombre, "Cerrar") << "named though it shows no caption";
  EXPECT_EQ(dx.accion, "Presionar");
  EXPECT_EQ(dx.estado & STATE_SYSTEM_FOCUSABLE, 0) << "it never takes the focus";

  // The control that holds the focus says so.
  GUITHREADINFO hilo{};
  hilo.cbSize = sizeof(hilo);
  ASSERT_TRUE(GetGUIThreadInfo(GetWindowThreadProcessId(ventana, nullptr), &hilo));
  if (hilo.hwndFocus == primera) {
    EXPECT_NE(da.estado & STATE_SYSTEM_FOCUSED, 0);
  }
  EXPECT_EQ(db.estado & STATE_SYSTEM_FOCUSED, 0);

  // The default action selects a choice as a click does...
  EXPECT_EQ(b.get()->accDoDefaultAction(Propio()), S_OK);
  EXPECT_TRUE(EsperarQue([&] { return Marcado(segunda) && !Marcado(primera); }));
  EXPECT_NE(Describir(b.get()).estado & STATE_SYSTEM_CHECKED, 0);
  EXPECT_EQ(Describir(a.get()).estado & STATE_SYSTEM_CHECKED, 0);
  // ... and presses the close button, which ends the program as a click would.
  EXPECT_EQ(cerrar.get()->accDoDefaultAction(Propio()), S_OK);
  EXPECT_EQ(instalador.EsperarFin(),
            std::optional<DWORD>(static_cast<DWORD>(CodigoSalida::CerradoPorUsuario)));
}

}  // namespace
}  // namespace vqx::e2e
