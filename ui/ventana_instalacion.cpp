/*
 * Creates and runs the installer's window. The constructor makes the window and its controls,
 * hands out the colours, and ends in Colocar, which picks a DPI for the monitor and passes it to
 * Disponer; that call rebuilds fonts, pictures and positions, and runs again when the DPI changes.
 * A colour change goes through AplicarPaleta instead. Input reaches Procedimiento, and from there
 * Atender calls the handlers that Conectar stored, showing a message box if one throws. Mostrar
 * paints the window while it is still disabled; Ejecutar enables it and handles messages until the
 * window is gone or TerminarAplicacion asks for the end.
 */
#include "ui/ventana_instalacion.hpp"

#include <algorithm>
#include <utility>

#include "platform/error.hpp"
#include "platform/sistema_win32.hpp"
#include "platform/texto_win32.hpp"
#include "ui/controles_comunes.hpp"
#include "ui/dpi.hpp"
#include "ui/frontera.hpp"
#include "ui/identificadores.hpp"
#include "ui/mensaje.hpp"
#include "ui/textos.hpp"

namespace vqx {
namespace {

using namespace disenio;

// The timer that closes the window after a passive run's outcome was shown.
constexpr UINT_PTR kTemporizadorCerrar = 1;

// Fixed size, a caption without title-bar buttons.
constexpr DWORD kEstilo = WS_POPUP | WS_CAPTION | WS_CLIPCHILDREN;
constexpr DWORD kEstiloExtendido = WS_EX_APPWINDOW | WS_EX_CONTROLPARENT;
// The choices lie on the group's frame as its siblings, not as its children; WS_CLIPSIBLINGS keeps
// the frame's own painting from covering them.
constexpr DWORD kHijo = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;

// The fonts of the window's parts (heights in pixels at 96 dpi).
constexpr int kAlturaVentana = 13;
const TFuente kFuenteVentana{L"VQX Font SM8", kAlturaVentana, FW_NORMAL, RGB(0, 0, 0),
                             ANSI_CHARSET};
const TFuente kFuenteEtiqueta{L"Roboto", 16, FW_BOLD, kGris, DEFAULT_CHARSET};
const TFuente kFuenteOpciones{L"Roboto Light", 16, FW_LIGHT, kGris, DEFAULT_CHARSET};
const TFuente kFuenteContinuar{L"Roboto Light", 20, FW_LIGHT, kTeal, DEFAULT_CHARSET};
const TFuente kFuenteGuia{L"Tahoma", 11, FW_NORMAL, RGB(0, 0, 0), DEFAULT_CHARSET};

constexpr SIZE kCabecera{310, 242};
// The smallest the progress line's font gets for a long text (pixels at 96 dpi).
constexpr int kAlturaMinimaProgreso = 10;
constexpr SIZE kGlifo{20, 21};
// The group's inside, where the choices go.
constexpr int kMargenOpcionesX = 12;
constexpr int kMargenOpcionesY = 4;

// The look is not worth stopping the installer for: what cannot be loaded is left out.
template <typename T, typename... Argumentos>
std::optional<T> SiSePuede(Argumentos&&... argumentos) {
  // The object is built inside the optional, so a type that can be neither copied nor moved works
  // too. Only exceptions derived from std::exception become an empty result.
  try {
    return std::optional<T>(std::in_place, std::forward<Argumentos>(argumentos)...);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// A picture that cannot be rendered at this size leaves a plain area, as a missing one does.
MapaBits Renderizar(const std::optional<Imagen>& imagen, SIZE tamanio, COLORREF fondo,
                    const COLORREF* tinte = nullptr) {
  if (!imagen) return MapaBits();
  try {
    return imagen->Renderizar(tamanio.cx, tamanio.cy, fondo, tinte);
  } catch (const std::exception&) {
    return MapaBits();
  }
}

// For a child window CreateWindowExW takes the control identifier in its menu parameter; INT_PTR
// widens the int to pointer size before the cast.
HMENU IdHijo(int id) { return reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)); }

HWND Estatico(HWND padre, int id, const wchar_t* texto, DWORD estilo, HINSTANCE instancia) {
  // Created without a size: Disponer places the control once the DPI is known.
  HWND h = CreateWindowExW(0, ids::kClaseTextoSistema, texto, kHijo | estilo, 0, 0, 0, 0, padre,
                           IdHijo(id), instancia, nullptr);
  if (!h) {
    // Read before the message is built, since work done in between could overwrite the thread's
    // last error.
    const DWORD error = GetLastError();
    throw ErrorSistema(TextoControlVentanaNoCreado(id), "CreateWindowExW", error);
  }
  return h;
}

// SWP_NOZORDER matters here: the z-order gives the tab order and keeps the panels behind the
// controls.
void Mover(HWND hwnd, const RECT& r) {
  SetWindowPos(hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

void FijarFuente(HWND hwnd, const Fuente& f) {
  // WM_SETFONT passes a handle, not ownership: the Fuente has to stay alive while the control uses
  // it, and replacing one means sending the new handle.
  SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(f.get()), FALSE);
}

}  // namespace

// Splits the group's inside into equal rows, in design pixels that the caller scales. The division
// rounds down: an inside 100 high with 3 choices gives rows of 33 at offsets 0, 33 and 66, and one
// pixel stays free at the bottom. A count of zero is taken as one, so nothing is divided by zero.
RECT RectanguloOpcion(int indice, int cantidad) {
  const RECT g = kGrupoOpciones;
  const int arriba = g.top + kMargenOpcionesY;
  const int alto = (g.bottom - kMargenOpcionesY - arriba) / std::max(1, cantidad);
  return {g.left + kMargenOpcionesX, arriba + indice * alto, g.right - kMargenOpcionesX,
          arriba + (indice + 1) * alto};
}

namespace {

// The edges are half open: a line from 20 to 40 does not cross a rectangle whose top is 40.
bool Cruza(LONG arriba, LONG abajo, const RECT& r) { return arriba < r.bottom && abajo > r.top; }

// The paragraphs of a text: its lines as it breaks them (LF, CR LF or a lone CR).
std::vector<std::wstring_view> Parrafos(std::wstring_view texto) {
  std::vector<std::wstring_view> parrafos;
  std::size_t inicio = 0;
  // The loop goes one step past the last character so that the final paragraph is stored like the
  // others. "a\r\nb" gives "a" and "b", "a\n" gives "a" and an empty paragraph, and an empty text
  // gives one empty paragraph.
  for (std::size_t i = 0; i <= texto.size(); ++i) {
    if (i < texto.size() && texto[i] != L'\n' && texto[i] != L'\r') continue;
    parrafos.push_back(texto.substr(inicio, i - inicio));
    if (i + 1 < texto.size() && texto[i] == L'\r' && texto[i + 1] == L'\n') ++i;
    inicio = i + 1;
  }
  return parrafos;
}

std::wstring_view SinEspaciosAlFinal(std::wstring_view t) {
  while (!t.empty() && t.back() == L' ') t.remove_suffix(1);
  return t;
}

// How much of `resto` goes on a line of `ancho`: up to the last space, else after the last "\"
// or "/", else as many characters as fit (one at least).
std::size_t Corte(std::wstring_view resto, int ancho, int altura, const MedirLinea& medir) {
  // Spaces at the end are not measured because they are not drawn: a word that just fits is not
  // pushed to the next line by the space after it.
  const auto cabe = [&](std::size_t n) {
    return medir(SinEspaciosAlFinal(resto.substr(0, n)), altura).cx <= ancho;
  };
  if (cabe(resto.size())) return resto.size();
  // Zero means no such break was found. `caracteres` starts at one so that the caller's loop
  // advances even where not a single character fits.
  std::size_t espacio = 0, ruta = 0, caracteres = 1;
  // A longer start is never narrower: the first that does not fit ends the search.
  for (std::size_t i = 1; i < resto.size() && cabe(i); ++i) {
    caracteres = i;
    // A space is left out of the line, while a slash stays on it. With room for four characters,
    // "ab cd" is cut at 2 and the caller drops the space; with room for eight, "C:\dir\file" is
    // cut at 7, after the second backslash.
    if (resto[i] == L' ' && resto[i - 1] != L' ') espacio = i;
    if (resto[i - 1] == L'\\' || resto[i - 1] == L'/') ruta = i;
  }
  return espacio ? espacio : ruta ? ruta : caracteres;
}

// Lays the text out at one font height. A single paragraph that fits the width becomes one line
// centred on `linea`; anything else fills `sitio` from its top, wrapped by Corte. That second path
// sets `entero`, which tells DisponerTexto whether a smaller font is worth trying.
TextoDispuesto DisponerEnAltura(std::wstring_view texto, const RECT& linea, const RECT& sitio,
                                const RECT& obstaculo, int altura, const MedirLinea& medir) {
  TextoDispuesto t;
  t.alturaFuente = altura;
  const int alto = medir(L"Ag", altura).cy;
  const std::vector<std::wstring_view> parrafos = Parrafos(texto);
  // No lines at all for an empty text: DisponerProgreso then puts the control back in its design
  // place with the normal font.
  if (texto.empty()) return t;
  const SIZE entero = medir(texto, altura);
  if (parrafos.size() == 1 && entero.cx <= sitio.right - sitio.left) {
    // One line, centred on the progress line and widened about its centre as far as needed.
    const LONG centro = (linea.left + linea.right) / 2;
    // The clamp slides the line back into `sitio` when centring would push it out. With a `sitio`
    // from 10 to 210, a centre of 60 and a width of 140, centring gives -10, so the line runs from
    // 10 to 150. The width check above keeps the upper limit from falling below the lower one,
    // which std::clamp requires.
    const LONG izquierda =
        std::clamp<LONG>(centro - entero.cx / 2, sitio.left, sitio.right - entero.cx);
    const LONG arriba = (linea.top + linea.bottom - alto) / 2;
    t.lineas.push_back(
        {std::wstring(texto), {izquierda, arriba, izquierda + entero.cx, arriba + alto}});
    // The box takes in the design's line as well, so a short text does not shrink the control.
    UnionRect(&t.caja, &linea, &t.lineas.back().caja);
    return t;
  }
  LONG y = sitio.top;
  for (std::wstring_view resto : parrafos) {
    if (resto.empty()) {
      // An empty paragraph uses up one line's height but gives nothing to draw.
      y += alto;
      continue;
    }
    while (!resto.empty()) {
      // Beside "Continuar" the line ends before it.
      const LONG derecha = Cruza(y, y + alto, obstaculo) && obstaculo.left > sitio.left
                               ? std::min(sitio.right, obstaculo.left)
                               : sitio.right;
      // Each line gets its own width, since the obstacle may stand beside some lines and not
      // others. Corte takes at least one character of a rest that is not empty, so the loop ends
      // however narrow the line is.
      const std::size_t n = Corte(resto, static_cast<int>(derecha - sitio.left), altura, medir);
      const std::wstring_view parte = SinEspaciosAlFinal(resto.substr(0, n));
      const LONG ancho = medir(parte, altura).cx;
      t.lineas.push_back({std::wstring(parte), {sitio.left, y, sitio.left + ancho, y + alto}});
      UnionRect(&t.caja, &t.caja, &t.lineas.back().caja);
      y += alto;
      resto.remove_prefix(n);
      while (!resto.empty() && resto.front() == L' ') resto.remove_prefix(1);
    }
  }
  // Lines below the bottom are still placed; this only reports that they went past it.
  t.entero = y <= sitio.bottom;
  return t;
}

}  // namespace

TextoDispuesto DisponerTexto(std::wstring_view texto, const RECT& linea, const RECT& sitio,
                             const RECT& obstaculo, int alturaFuente, int alturaMinima,
                             const MedirLinea& medir) {
  TextoDispuesto t;
  // Goes down one pixel at a time and stops at the first layout that fits: from 13 with a minimum
  // of 10 it tries 13, 12, 11 and 10. If none fits, the smallest is returned as it is. std::min
  // lets the loop run once even when the minimum is above the starting height.
  for (int altura = alturaFuente; altura >= std::min(alturaMinima, alturaFuente); --altura) {
    t = DisponerEnAltura(texto, linea, sitio, obstaculo, altura, medir);
    if (t.entero) break;
  }
  return t;
}

// Throws ErrorSistema when the window or one of its static controls cannot be created, while fonts
// and pictures that fail to load are left out. The embedded fonts are registered here, before
// Disponer creates fonts by their names. A null `altoContraste` means the design's colours.
VentanaInstalacion::VentanaInstalacion(HINSTANCE instancia, bool (*altoContraste)())
    : instancia_(instancia),
      fuentes_(SiSePuede<FuentesIncrustadas>(instancia)),
      cabecera_(SiSePuede<Imagen>(instancia, recurso::kCabecera)),
      cerrarNormal_(SiSePuede<Imagen>(instancia, recurso::kCerrarNormal)),
      cerrarEncima_(SiSePuede<Imagen>(instancia, recurso::kCerrarEncima)),
      cerrarDeshabilitado_(SiSePuede<Imagen>(instancia, recurso::kCerrarDeshabilitado)),
      popupMenu1_(CreatePopupMenu()),
      altoContraste_(altoContraste) {
  paleta_ = ElegirPaleta(altoContraste_ && altoContraste_());
  estiloContinuar_.tomaFoco = true;
  estiloCerrar_.tomaFoco = false;
  estiloCerrar_.glifos = &glifosCerrar_;
  estiloCerrar_.nombre = kNombreCerrar;

  RegistrarClaseVentana(instancia, ids::kClaseVentana, &ProcedimientoDeObjeto<VentanaInstalacion>,
                        MAKEINTRESOURCEW(32512),  // IDC_ARROW
                        static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));

  // Sized for the system's DPI and centred on the desktop; Disponer corrects the DPI.
  dpi_ = DpiDelSistema();
  // CreateWindowExW takes the outer size, so the client size is first grown by the frame.
  const RECT r = RectanguloDeVentana({0, 0, Escalar(kCliente.cx, dpi_), Escalar(kCliente.cy, dpi_)},
                                     kEstilo, kEstiloExtendido, dpi_);
  const int ancho = r.right - r.left, alto = r.bottom - r.top;
  // `this` travels as the creation parameter to the registered procedure, and success is judged by
  // hwnd_, not by the returned handle.
  CreateWindowExW(kEstiloExtendido, ids::kClaseVentana, Amplio(kTituloDisenio).c_str(), kEstilo,
                  (GetSystemMetrics(SM_CXSCREEN) - ancho) / 2,
                  (GetSystemMetrics(SM_CYSCREEN) - alto) / 2, ancho, alto, nullptr, nullptr,
                  instancia, this);
  if (!hwnd_)
    throw ErrorSistema(kVentanaNoCreada, "CreateWindowExW", GetLastError());
  HWND v = hwnd_.get();

  // Created in tab order; the host choices go in front of "Continuar" as they are added.
  btnContinuar_ = CrearBoton(v, ids::kContinuar, kTextoContinuar, kHijo | WS_TABSTOP | WS_GROUP,
                             estiloContinuar_, instancia);
  btnCerrar_ = CrearBoton(v, ids::kCerrar, L"", kHijo | WS_GROUP, estiloCerrar_, instancia);
  lblProgreso_ = Estatico(v, ids::kProgreso, L"", SS_OWNERDRAW | SS_NOPREFIX, instancia);
  // kHijo includes WS_VISIBLE, so the empty line is hidden by hand until MostrarProgreso has a
  // text for it.
  ShowWindow(lblProgreso_, SW_HIDE);
  lblVersion_ = Estatico(v, ids::kLblVersion, kTextoLblVersion, SS_CENTER | SS_NOPREFIX,
                         instancia);
  // Being disabled, the picture takes no mouse input: a right click goes to the window, whose
  // WM_CONTEXTMENU case then tests the picture's rectangle.
  cxImage1_ = Estatico(v, ids::kImagen, L"", SS_OWNERDRAW | WS_DISABLED, instancia);
  cxRdnVersion_ = Estatico(v, ids::kGrupoOpciones, L"", SS_OWNERDRAW, instancia);
  panelVantra3_ = std::make_unique<TPanelVantra>(v, ids::kPanelDerecho, RECT{}, instancia);
  panelVantra8_ = std::make_unique<TPanelVantra>(v, ids::kPanelFondo, RECT{}, instancia);
  // The panels lie under everything, the group's frame under its choices.
  for (HWND abajo : {cxRdnVersion_, panelVantra3_->Hwnd(), panelVantra8_->Hwnd()})
    SetWindowPos(abajo, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);

  for (TPanelVantra* p : {panelVantra8_.get(), panelVantra3_.get()}) {
    p->Guia(false);
    p->GuiaColor(RGB(0, 0, 0));
    p->GuiaFont(kFuenteGuia);
  }
  // Called once the buttons and panels exist, because it sends them their colours. The choices
  // come later and take estiloOpcion_, which is filled in here.
  AplicarPaleta();

  Colocar(MonitorDeVentana(v));
}

void VentanaInstalacion::Colocar(const Monitor& monitor, const POINT* esquina) {
  // The frame is the system's, at the monitor's DPI; the client area is the design's at the
  // DPI chosen.
  const Colocacion c = ElegirColocacion(
      monitor,
      [&monitor](int dpi) {
        // Gives the outer size at a trial DPI. Frame and client may scale differently: on a 144
        // dpi monitor with a trial of 96, the client area keeps its design size inside a 144 dpi
        // frame.
        const RECT cliente{0, 0, Escalar(kCliente.cx, dpi), Escalar(kCliente.cy, dpi)};
        const RECT r = RectanguloDeVentana(cliente, kEstilo, kEstiloExtendido, monitor.dpi);
        return SIZE{r.right - r.left, r.bottom - r.top};
      },
      esquina);
  // Moved first: Disponer then measures the frame the window really has and corrects the client
  // area.
  Mover(hwnd_.get(), c.ventana);
  Disponer(c.dpi);
}

// Reads the contrast setting afresh and passes the colours on to whatever exists by then. The null
// checks are needed because the window's parts are created one after another.
void VentanaInstalacion::AplicarPaleta() {
  paleta_ = ElegirPaleta(altoContraste_ && altoContraste_());
  const Paleta& p = paleta_;
  pincelFondo_.reset(CreateSolidBrush(p.fondo));
  // The colours go in by position, so their order has to match the style's fields.
  estiloOpcion_ = {p.textoOpcion, p.marcaOpcion, p.anilloOpcion, p.fondo, p.deshabilitado, p.foco};
  for (EstiloBoton* b : {&estiloContinuar_, &estiloCerrar_}) {
    b->fondo = p.fondoBoton;
    b->deshabilitado = p.deshabilitado;
    b->foco = p.foco;
  }
  estiloContinuar_.texto = p.enlace;
  estiloContinuar_.fondoEncima = p.fondoBoton;  // a link shows no hover background
  estiloCerrar_.texto = p.glifo;
  estiloCerrar_.fondoEncima = p.fondoEncima;
  for (TPanelVantra* panel : {panelVantra8_.get(), panelVantra3_.get()})
    if (panel) panel->Color(p.fondo);
  if (btnContinuar_)
    SendMessageW(btnContinuar_, kMensajeFijarEstilo,
                 reinterpret_cast<WPARAM>(&estiloContinuar_), 0);
  if (btnCerrar_)
    SendMessageW(btnCerrar_, kMensajeFijarEstilo, reinterpret_cast<WPARAM>(&estiloCerrar_), 0);
  for (const Opcion& o : opciones_)
    SendMessageW(o.hwnd, kMensajeFijarEstilo, reinterpret_cast<WPARAM>(&estiloOpcion_), 0);
  // Before Disponer has set the sizes there is nothing to render, and it renders by itself once it
  // has.
  if (tamanioImagen_.cx > 0) RenderizarArte();
  if (hwnd_)
    RedrawWindow(hwnd_.get(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

// Needs both sizes set beforehand. Each picture is blended over the background of the state it is
// shown in, so the result is opaque and has to be made again whenever the colours or the sizes
// change.
void VentanaInstalacion::RenderizarArte() {
  imagen_ = Renderizar(cabecera_, tamanioImagen_, paleta_.fondo);
  // In high contrast the cross takes the system's colours; its own pictures give its shape.
  const bool tenir = paleta_.altoContraste;
  glifosCerrar_.normal = Renderizar(cerrarNormal_, glifosCerrar_.tamanio, paleta_.fondoBoton,
                                    tenir ? &paleta_.glifo : nullptr);
  glifosCerrar_.encima = Renderizar(cerrarEncima_, glifosCerrar_.tamanio, paleta_.fondoEncima,
                                    tenir ? &paleta_.glifoEncima : nullptr);
  glifosCerrar_.deshabilitado = Renderizar(cerrarDeshabilitado_, glifosCerrar_.tamanio,
                                           paleta_.fondoBoton,
                                           tenir ? &paleta_.deshabilitado : nullptr);
}

VentanaInstalacion::~VentanaInstalacion() = default;

// The handlers hold `c` by reference, so it must outlive the window's use of them. Until this is
// called they are empty, and the window skips them.
void VentanaInstalacion::Conectar(TFrmInstalacion& c) {
  manejadores_.FormKeyDown = [&c](unsigned tecla) { c.FormKeyDown(tecla); };
  manejadores_.BtnCerrarClick = [&c] { c.BtnCerrarClick(); };
  manejadores_.BtnContinuarClick = [&c] { c.BtnContinuarClick(); };
  manejadores_.FormCloseQuery = [&c] { return c.FormCloseQuery(); };
}

// Rebuilds what depends on the DPI, and needs all the fixed controls to exist. The order counts:
// the font of "Continuar" comes before its measurement, and its rectangle before DisponerProgreso,
// which keeps the text clear of it.
void VentanaInstalacion::Disponer(int dpi) {
  dpi_ = dpi;
  const auto px = [dpi](const RECT& r) { return Escalar(r, dpi); };

  // The client area is the design's, whatever frame the system draws around it.
  RECT w{}, c{};
  GetWindowRect(hwnd_.get(), &w);
  GetClientRect(hwnd_.get(), &c);
  // The client rectangle starts at zero, so its right and bottom are its size. If 600 pixels are
  // wanted and the system left 596, dx is 4 and the outer width grows by 4.
  const int dx = Escalar(kCliente.cx, dpi) - c.right, dy = Escalar(kCliente.cy, dpi) - c.bottom;
  if (dx != 0 || dy != 0)
    SetWindowPos(hwnd_.get(), nullptr, 0, 0, w.right - w.left + dx, w.bottom - w.top + dy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

  fuenteVentana_ = CrearFuente(kFuenteVentana, dpi);
  fuenteEtiqueta_ = CrearFuente(kFuenteEtiqueta, dpi);
  fuenteOpciones_ = CrearFuente(kFuenteOpciones, dpi);
  fuenteContinuar_ = CrearFuente(kFuenteContinuar, dpi);
  FijarFuente(lblProgreso_, fuenteVentana_);
  FijarFuente(lblVersion_, fuenteEtiqueta_);
  FijarFuente(btnContinuar_, fuenteContinuar_);
  for (const Opcion& o : opciones_) {
    FijarFuente(o.hwnd, fuenteOpciones_);
    SendMessageW(o.hwnd, kMensajeFijarDpi, static_cast<WPARAM>(dpi), 0);
  }

  tamanioImagen_ = {Escalar(kCabecera.cx, dpi), Escalar(kCabecera.cy, dpi)};
  glifosCerrar_.tamanio = {Escalar(kGlifo.cx, dpi), Escalar(kGlifo.cy, dpi)};
  RenderizarArte();

  Mover(panelVantra8_->Hwnd(), px({0, 0, kCliente.cx, kCliente.cy}));
  Mover(panelVantra3_->Hwnd(), px(kPanelDerecho));
  Mover(btnCerrar_, px(kCerrar));
  Mover(cxImage1_, px(kImagen));
  Mover(lblVersion_, px(kLblVersion));
  Mover(cxRdnVersion_, px(kGrupoOpciones));

  // "Continuar" is as large as its text, like a label that sizes itself.
  SIZE texto{};
  {
    DcVentana dc(btnContinuar_);
    // A fresh device context has the system's default font selected; without the button's own the
    // measured width would be wrong.
    Seleccion conFuente(dc.get(), fuenteContinuar_.get());
    GetTextExtentPoint32W(dc.get(), kTextoContinuar,
                          static_cast<int>(std::size(kTextoContinuar) - 1), &texto);
    TEXTMETRICW tm{};
    GetTextMetricsW(dc.get(), &tm);
    texto.cy = tm.tmHeight;
  }
  const int x = Escalar(kContinuar.x, dpi), y = Escalar(kContinuar.y, dpi);
  continuar_ = {x, y, x + texto.cx, y + texto.cy};
  Mover(btnContinuar_, continuar_);

  DisponerOpciones();
  DisponerProgreso();
  RedrawWindow(hwnd_.get(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void VentanaInstalacion::DisponerOpciones() {
  // All the choices are placed again, not just a new one, because the height of a row depends on
  // how many there are.
  const int cantidad = static_cast<int>(opciones_.size());
  for (int i = 0; i < cantidad; ++i)
    Mover(opciones_[static_cast<std::size_t>(i)].hwnd,
            Escalar(RectanguloOpcion(i, cantidad), dpi_));
}

void VentanaInstalacion::DisponerProgreso() {
  // The control itself holds the text, so a change of DPI can lay it out again without the caller
  // passing it a second time.
  const std::wstring texto = TextoDeVentana(lblProgreso_);
  RECT obstaculo = continuar_;
  const int margen = Escalar(kMargenContinuar, dpi_);
  InflateRect(&obstaculo, margen, margen);
  // Measured in the window's font at each height it may take.
  DcVentana dc(lblProgreso_);
  // One slot for each height from 10 to 13, filled on first use: height 13 goes to slot 3.
  // Wrapping measures the same font many times, and this saves creating it for each call.
  Fuente fuentes[kAlturaVentana - kAlturaMinimaProgreso + 1];
  const auto fuenteDe = [&](int altura) -> HFONT {
    Fuente& f = fuentes[std::clamp(altura, kAlturaMinimaProgreso, kAlturaVentana) -
                        kAlturaMinimaProgreso];
    if (!f) {
      TFuente t = kFuenteVentana;
      t.altura = altura;
      f = CrearFuente(t, dpi_);
    }
    return f.get();
  };
  const auto medir = [&](std::wstring_view t, int altura) {
    Seleccion conFuente(dc.get(), fuenteDe(altura));
    SIZE s{};
    GetTextExtentPoint32W(dc.get(), t.data(), static_cast<int>(t.size()), &s);
    TEXTMETRICW tm{};
    GetTextMetricsW(dc.get(), &tm);
    s.cy = tm.tmHeight;
    return s;
  };
  // The rectangles are scaled here but the heights stay in design pixels, since CrearFuente gets
  // the DPI along with them.
  progreso_ = DisponerTexto(texto, Escalar(kProgreso, dpi_), Escalar(kSitioTexto, dpi_), obstaculo,
                            kFuenteVentana.altura, kAlturaMinimaProgreso, medir);
  // The control must end up with the font the layout was measured in, because Dibujar asks the
  // control for its font when it draws these lines.
  if (progreso_.alturaFuente == kFuenteVentana.altura || progreso_.lineas.empty()) {
    fuenteProgreso_.reset();
    FijarFuente(lblProgreso_, fuenteVentana_);
  } else {
    TFuente t = kFuenteVentana;
    t.altura = progreso_.alturaFuente;
    fuenteProgreso_ = CrearFuente(t, dpi_);
    FijarFuente(lblProgreso_, fuenteProgreso_);
  }
  Mover(lblProgreso_, progreso_.lineas.empty() ? Escalar(kProgreso, dpi_) : progreso_.caja);
}

void VentanaInstalacion::Mostrar() {
  if (!hwnd_ || mostrada_) return;
  mostrada_ = true;
  // Disabled, the window can be seen but takes no mouse or keyboard input until Ejecutar enables
  // it.
  EnableWindow(hwnd_.get(), FALSE);
  ShowWindow(hwnd_.get(), SW_SHOW);
  UpdateWindow(hwnd_.get());
  // What is pending is handled now: the system hands a painted window to the screen once its
  // thread has no message left (Wine does so only then).
  int codigoSalir = 0;
  // A request to quit that was taken from the queue here is posted again; otherwise the loop in
  // Ejecutar would never see it.
  if (AtenderMensajesPendientes(codigoSalir)) PostQuitMessage(codigoSalir);
}

int VentanaInstalacion::Ejecutar() {
  Mostrar();
  // The messages handled while showing may already have destroyed the window.
  if (!hwnd_) return 1;
  EnableWindow(hwnd_.get(), TRUE);
  MSG msg;
  // GetMessageW gives 0 for WM_QUIT and -1 for an error, and the comparison ends the loop on both.
  while (!terminar_ && hwnd_ && GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}

// A case that returns has finished with its message; one that breaks leaves DefWindowProcW to act
// as well, as after a change of colours.
LRESULT VentanaInstalacion::Procedimiento(UINT mensaje, WPARAM w, LPARAM l) {
  HWND v = hwnd_.get();
  switch (mensaje) {
    case WM_KEYDOWN:
      // Only while the window itself holds the focus: the controls keep their keys.
      if (w == VK_TAB) Tabular(v, GetKeyState(VK_SHIFT) < 0);
      // Tab is reported to the handler too, after Tabular has dealt with it.
      if (manejadores_.FormKeyDown)
        Atender([&] { manejadores_.FormKeyDown(static_cast<unsigned>(w)); });
      return 0;
    case WM_COMMAND:
      Comando(LOWORD(w), HIWORD(w));
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(fuenteVentana_.get());
    case WM_DRAWITEM:
      if (Dibujar(*reinterpret_cast<const DRAWITEMSTRUCT*>(l))) return TRUE;
      break;
    case WM_CTLCOLORSTATIC: {
      // The label.
      HDC dc = reinterpret_cast<HDC>(w);
      SetTextColor(dc, paleta_.etiqueta);
      SetBkColor(dc, paleta_.fondo);
      // The system paints with the returned brush but does not delete it, so the member can be
      // handed out each time.
      return reinterpret_cast<LRESULT>(pincelFondo_.get());
    }
    case WM_SYSCOLORCHANGE:
    case WM_SETTINGCHANGE:
    case WM_THEMECHANGED:
      // High contrast turned on or off, or its colours changed.
      AplicarPaleta();
      break;
    case WM_ERASEBKGND: {
      RECT r{};
      GetClientRect(v, &r);
      FillRect(reinterpret_cast<HDC>(w), &r, pincelFondo_.get());
      return 1;
    }
    // The position comes as two signed 16-bit halves in screen coordinates, and the casts to short
    // keep places left of or above the main monitor negative: 0xFFF6 has to read as -10, not
    // 65526.
    case WM_CONTEXTMENU: {
      // The picture's menu is PopupMenu1, which is empty: nothing shows.
      POINT p{static_cast<short>(LOWORD(l)), static_cast<short>(HIWORD(l))};
      RECT r{};
      GetWindowRect(cxImage1_, &r);
      if (PtInRect(&r, p)) {
        if (GetMenuItemCount(popupMenu1_.get()) > 0)
          TrackPopupMenu(popupMenu1_.get(), TPM_RIGHTBUTTON, p.x, p.y, 0, v, nullptr);
        return 0;
      }
      break;
    }
    case WM_ACTIVATE:
      // Coming back (after a message box, say), the focus returns to where it was.
      if (LOWORD(w) == WA_INACTIVE) {
        HWND foco = GetFocus();
        // Only a control of this window is remembered; if the focus was elsewhere, the old value
        // is cleared.
        focoGuardado_ = foco && IsChild(v, foco) ? foco : nullptr;
      } else if (focoGuardado_ && IsChild(v, focoGuardado_)) {
        SetFocus(focoGuardado_);
        // Returning here matters: DefWindowProcW would set the focus to the window itself.
        return 0;
      }
      break;
    case WM_DPICHANGED: {
      // Another monitor: the same rule there, the window kept near where the system puts it.
      const RECT* sugerido = reinterpret_cast<const RECT*>(l);
      const POINT esquina{sugerido->left, sugerido->top};
      // The suggested size is not used: Colocar works out its own for the new monitor and gets
      // only the corner.
      Colocar(MonitorDeRectangulo(*sugerido, LOWORD(w)), &esquina);
      return 0;
    }
    case WM_TIMER:
      if (w != kTemporizadorCerrar) break;
      // A timer keeps firing until it is killed, so it is stopped at its first tick.
      // FormCloseQuery can still refuse the close that follows.
      KillTimer(v, kTemporizadorCerrar);
      Cerrar();
      return 0;
    case WM_CLOSE: {
      // Starts as true, so the window also closes when there is no handler or when the handler
      // throws and Atender has shown its message.
      bool cerrar = true;
      if (manejadores_.FormCloseQuery) Atender([&] { cerrar = manejadores_.FormCloseQuery(); });
      if (cerrar) DestroyWindow(v);
      return 0;
    }
    default:
      break;
  }
  return DefWindowProcW(v, mensaje, w, l);
}

bool VentanaInstalacion::Dibujar(const DRAWITEMSTRUCT& di) {
  const RECT& r = di.rcItem;
  if (di.CtlID == static_cast<UINT>(ids::kImagen)) {
    FillRect(di.hDC, &r, pincelFondo_.get());
    if (!imagen_) return true;
    DcMemoria origen(CreateCompatibleDC(di.hDC));
    Seleccion conMapa(origen.get(), imagen_.get());
    // imagen_ was rendered at exactly this size, so it is copied pixel for pixel and centred in
    // the control.
    BitBlt(di.hDC, r.left + (r.right - r.left - tamanioImagen_.cx) / 2,
           r.top + (r.bottom - r.top - tamanioImagen_.cy) / 2, tamanioImagen_.cx,
           tamanioImagen_.cy, origen.get(), 0, 0, SRCCOPY);
    return true;
  }
  if (di.CtlID == static_cast<UINT>(ids::kGrupoOpciones)) {
    // A flat frame: white inside, a thin medium-grey border.
    Pincel borde(CreateSolidBrush(paleta_.marcoGrupo));
    // The border is what remains of a full fill once the inside is painted over it; it is at least
    // one pixel thick.
    FillRect(di.hDC, &r, borde.get());
    const int grosor = std::max(1, Escalar(1, dpi_));
    RECT dentro{r.left + grosor, r.top + grosor, r.right - grosor, r.bottom - grosor};
    FillRect(di.hDC, &dentro, pincelFondo_.get());
    return true;
  }
  if (di.CtlID == static_cast<UINT>(ids::kProgreso)) {
    FillRect(di.hDC, &r, pincelFondo_.get());
    RECT ventana{};
    GetWindowRect(di.hwndItem, &ventana);
    // The laid-out lines are in the window's client coordinates, while drawing uses the control's
    // own. With the control's left edge at 30, a line at 40 is drawn at 10. The rectangle is
    // converted as two points.
    MapWindowPoints(nullptr, hwnd_.get(), reinterpret_cast<POINT*>(&ventana), 2);
    const LRESULT fuente = SendMessageW(di.hwndItem, WM_GETFONT, 0, 0);
    Seleccion conFuente(di.hDC, reinterpret_cast<HGDIOBJ>(fuente));
    SetBkMode(di.hDC, TRANSPARENT);
    SetTextColor(di.hDC, paleta_.texto);
    for (const LineaDispuesta& linea : progreso_.lineas)
      TextOutW(di.hDC, linea.caja.left - ventana.left, linea.caja.top - ventana.top,
               linea.texto.c_str(), static_cast<int>(linea.texto.size()));
    return true;
  }
  return false;
}

void VentanaInstalacion::Comando(int id, int notificacion) {
  if (notificacion != BN_CLICKED) return;
  if (id == ids::kContinuar && manejadores_.BtnContinuarClick)
    Atender(manejadores_.BtnContinuarClick);
  else if (id == ids::kCerrar && manejadores_.BtnCerrarClick)
    Atender(manejadores_.BtnCerrarClick);
}

// Keeps a handler's std::exception from unwinding through the window procedure into the system's
// code.
void VentanaInstalacion::Atender(const std::function<void()>& manejador) {
  try {
    manejador();
  } catch (const std::exception& e) {
    MostrarError(e.what());
  }
}

void VentanaInstalacion::FijarTitulo(const std::string& titulo) {
  SetWindowTextW(hwnd_.get(), AmplioParaMostrar(titulo).c_str());
}

void VentanaInstalacion::Cerrar() {
  // Posted, not sent, so a handler that calls this can return before the window is destroyed. It
  // takes the same path as a close by the user, FormCloseQuery included.
  if (hwnd_) PostMessageW(hwnd_.get(), WM_CLOSE, 0, 0);
}

void VentanaInstalacion::CerrarEn(unsigned milisegundos) {
  // Setting the same timer again restarts the wait; it does not add a second one.
  if (hwnd_) SetTimer(hwnd_.get(), kTemporizadorCerrar, milisegundos, nullptr);
}

void VentanaInstalacion::TerminarAplicacion() {
  // Ends the loop without destroying the window and without asking FormCloseQuery.
  terminar_ = true;
  // Wakes the message loop so that it sees the request.
  if (hwnd_) PostMessageW(hwnd_.get(), WM_NULL, 0, 0);
}

void VentanaInstalacion::MostrarError(const std::string& texto) {
  // Given a name so that it lives until the message box has closed.
  const ConControlesComunes temaComun;
  MessageBoxW(hwnd_.get(), AmplioParaMostrar(texto).c_str(), Amplio(kTituloAplicacion).c_str(),
              MB_OK | MB_ICONERROR);
}

void VentanaInstalacion::MensajeSimple(const std::string& texto) {
  const ConControlesComunes temaComun;
  MessageBoxW(hwnd_.get(), AmplioParaMostrar(texto).c_str(), Amplio(kTituloAplicacion).c_str(),
              MB_OK);
}

ResultadoModal VentanaInstalacion::MostrarMensaje(const std::string& texto, TipoDialogo tipo,
                                                  Botones botones) {
  // The qualified name reaches the free function; unqualified, the call would find this method.
  return vqx::MostrarMensaje(hwnd_.get(), texto, tipo, botones, 0);
}

void VentanaInstalacion::MostrarProgreso(const std::string& texto) {
  // The text goes in first, because DisponerProgreso reads it back from the control.
  SetWindowTextW(lblProgreso_, AmplioParaMostrar(texto).c_str());
  DisponerProgreso();
  InvalidateRect(lblProgreso_, nullptr, TRUE);
  ShowWindow(lblProgreso_, texto.empty() ? SW_HIDE : SW_SHOW);
  // A screen reader reads the new text.
  NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, lblProgreso_, OBJID_CLIENT, CHILDID_SELF);
  UpdateWindow(hwnd_.get());
}

void VentanaInstalacion::AgregarOpcion(const std::string& titulo, int etiqueta) {
  const int indice = static_cast<int>(opciones_.size());
  // The first choice starts the group; "Continuar" ends it.
  const DWORD estilo = kHijo | (indice == 0 ? WS_GROUP : 0);
  HWND h = CrearOpcion(hwnd_.get(), ids::kPrimeraOpcion + indice,
                       AmplioParaMostrar(titulo).c_str(), estilo,
                       estiloOpcion_, instancia_);
  FijarFuente(h, fuenteOpciones_);
  SendMessageW(h, kMensajeFijarDpi, static_cast<WPARAM>(dpi_), 0);
  // Tab follows the z-order: the first choice goes on top and each later one right behind the one
  // before it, which puts them ahead of "Continuar". The new choice is stored only afterwards, so
  // back() is still the previous one here.
  SetWindowPos(h, indice == 0 ? HWND_TOP : opciones_.back().hwnd, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  opciones_.push_back({h, etiqueta});
  DisponerOpciones();
  ActualizarTabulador();
}

// An index outside the list, such as -1, leaves no choice selected.
void VentanaInstalacion::SeleccionarOpcion(int indice) {
  for (int i = 0; i < static_cast<int>(opciones_.size()); ++i)
    SendMessageW(opciones_[static_cast<std::size_t>(i)].hwnd, BM_SETCHECK,
                 i == indice ? BST_CHECKED : BST_UNCHECKED, 0);
  ActualizarTabulador();
}

void VentanaInstalacion::ActualizarTabulador() {
  // Tab reaches the group at its selected choice, or at the first while none is selected.
  const bool algunaMarcada = EtiquetaSeleccionada().has_value();
  for (std::size_t i = 0; i < opciones_.size(); ++i) {
    HWND h = opciones_[i].hwnd;
    // With three choices and the second one checked, only the second keeps the tab stop; with none
    // checked, only the first does.
    const bool parada = algunaMarcada ? SendMessageW(h, BM_GETCHECK, 0, 0) == BST_CHECKED : i == 0;
    LONG_PTR estilo = GetWindowLongPtrW(h, GWL_STYLE);
    estilo = parada ? (estilo | WS_TABSTOP) : (estilo & ~static_cast<LONG_PTR>(WS_TABSTOP));
    SetWindowLongPtrW(h, GWL_STYLE, estilo);
  }
}

int VentanaInstalacion::CantidadOpciones() const { return static_cast<int>(opciones_.size()); }

std::optional<int> VentanaInstalacion::EtiquetaSeleccionada() const {
  // The controls are asked directly, so no copy of the selection has to be kept in step with them.
  // The result is the `etiqueta` given to AgregarOpcion, not the position in the list.
  for (const Opcion& o : opciones_)
    if (SendMessageW(o.hwnd, BM_GETCHECK, 0, 0) == BST_CHECKED) return o.etiqueta;
  return std::nullopt;
}

}  // namespace vqx
