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
constexpr DWORD kHijo = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;

// The fonts of the window's parts (heights in pixels at 96 dpi).
const TFuente kFuenteVentana{L"VQX Font SM8", 13, FW_NORMAL, RGB(0, 0, 0), ANSI_CHARSET};
const TFuente kFuenteEtiqueta{L"Roboto", 16, FW_BOLD, kGris, DEFAULT_CHARSET};
const TFuente kFuenteOpciones{L"Roboto Light", 16, FW_LIGHT, kGris, DEFAULT_CHARSET};
const TFuente kFuenteContinuar{L"Roboto Light", 20, FW_LIGHT, kTeal, DEFAULT_CHARSET};
const TFuente kFuenteGuia{L"Tahoma", 11, FW_NORMAL, RGB(0, 0, 0), DEFAULT_CHARSET};

constexpr SIZE kCabecera{310, 242};
constexpr SIZE kGlifo{20, 21};
// The group's inside, where the choices go.
constexpr int kMargenOpcionesX = 12;
constexpr int kMargenOpcionesY = 4;

// The look is not worth stopping the installer for: what cannot be loaded is left out.
template <typename T, typename... Argumentos>
std::optional<T> SiSePuede(Argumentos&&... argumentos) {
  try {
    return std::optional<T>(std::in_place, std::forward<Argumentos>(argumentos)...);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// A picture that cannot be rendered at this size leaves a plain area, as a missing one does.
MapaBits Renderizar(const std::optional<Imagen>& imagen, SIZE tamanio) {
  if (!imagen) return MapaBits();
  try {
    return imagen->Renderizar(tamanio.cx, tamanio.cy, kBlanco);
  } catch (const std::exception&) {
    return MapaBits();
  }
}

HMENU IdHijo(int id) { return reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)); }

HWND Estatico(HWND padre, int id, const wchar_t* texto, DWORD estilo, HINSTANCE instancia) {
  HWND h = CreateWindowExW(0, ids::kClaseTextoSistema, texto, kHijo | estilo, 0, 0, 0, 0, padre,
                           IdHijo(id), instancia, nullptr);
  if (!h) {
    const DWORD error = GetLastError();
    throw ErrorSistema(TextoControlVentanaNoCreado(id), "CreateWindowExW", error);
  }
  return h;
}

void Colocar(HWND hwnd, const RECT& r) {
  SetWindowPos(hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

void FijarFuente(HWND hwnd, const Fuente& f) {
  SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(f.get()), FALSE);
}

}  // namespace

RECT RectanguloOpcion(int indice, int cantidad) {
  const RECT g = kGrupoOpciones;
  const int arriba = g.top + kMargenOpcionesY;
  const int alto = (g.bottom - kMargenOpcionesY - arriba) / std::max(1, cantidad);
  return {g.left + kMargenOpcionesX, arriba + indice * alto, g.right - kMargenOpcionesX,
          arriba + (indice + 1) * alto};
}

VentanaInstalacion::VentanaInstalacion(HINSTANCE instancia)
    : instancia_(instancia),
      fuentes_(SiSePuede<FuentesIncrustadas>(instancia)),
      cabecera_(SiSePuede<Imagen>(instancia, recurso::kCabecera)),
      cerrarNormal_(SiSePuede<Imagen>(instancia, recurso::kCerrarNormal)),
      cerrarEncima_(SiSePuede<Imagen>(instancia, recurso::kCerrarEncima)),
      cerrarDeshabilitado_(SiSePuede<Imagen>(instancia, recurso::kCerrarDeshabilitado)),
      popupMenu1_(CreatePopupMenu()) {
  estiloOpcion_ = {kFuenteOpciones.color, kVerde, kGrisMedio, kBlanco};
  estiloContinuar_ = {true, nullptr, kFuenteContinuar.color, kBlanco};
  estiloCerrar_ = {false, &glifosCerrar_, kGris, kBlanco};

  RegistrarClaseVentana(instancia, ids::kClaseVentana, &ProcedimientoDeObjeto<VentanaInstalacion>,
                        MAKEINTRESOURCEW(32512),  // IDC_ARROW
                        static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));

  // Sized for the system's DPI and centred on the desktop; Disponer corrects the DPI.
  dpi_ = DpiDelSistema();
  const RECT r = RectanguloDeVentana({0, 0, Escalar(kCliente.cx, dpi_), Escalar(kCliente.cy, dpi_)},
                                     kEstilo, kEstiloExtendido, dpi_);
  const int ancho = r.right - r.left, alto = r.bottom - r.top;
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
  lblProgreso_ = Estatico(v, ids::kProgreso, L"", SS_CENTER | SS_NOPREFIX, instancia);
  ShowWindow(lblProgreso_, SW_HIDE);
  lblVersion_ = Estatico(v, ids::kLblVersion, kTextoLblVersion, SS_CENTER | SS_NOPREFIX,
                         instancia);
  cxImage1_ = Estatico(v, ids::kImagen, L"", SS_OWNERDRAW | WS_DISABLED, instancia);
  cxRdnVersion_ = Estatico(v, ids::kGrupoOpciones, L"", SS_OWNERDRAW, instancia);
  panelVantra3_ = std::make_unique<TPanelVantra>(v, ids::kPanelDerecho, RECT{}, instancia);
  panelVantra8_ = std::make_unique<TPanelVantra>(v, ids::kPanelFondo, RECT{}, instancia);
  // The panels lie under everything, the group's frame under its choices.
  for (HWND abajo : {cxRdnVersion_, panelVantra3_->Hwnd(), panelVantra8_->Hwnd()})
    SetWindowPos(abajo, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);

  for (TPanelVantra* p : {panelVantra8_.get(), panelVantra3_.get()}) {
    p->Color(kBlanco);
    p->Guia(false);
    p->GuiaColor(RGB(0, 0, 0));
    p->GuiaFont(kFuenteGuia);
  }

  Disponer(DpiDeVentana(v));
}

VentanaInstalacion::~VentanaInstalacion() = default;

void VentanaInstalacion::Conectar(TFrmInstalacion& c) {
  manejadores_.FormKeyDown = [&c](unsigned tecla) { c.FormKeyDown(tecla); };
  manejadores_.BtnCerrarClick = [&c] { c.BtnCerrarClick(); };
  manejadores_.BtnContinuarClick = [&c] { c.BtnContinuarClick(); };
  manejadores_.FormCloseQuery = [&c] { return c.FormCloseQuery(); };
}

void VentanaInstalacion::Disponer(int dpi) {
  dpi_ = dpi;
  const auto px = [dpi](const RECT& r) { return Escalar(r, dpi); };

  // The client area is the design's, whatever frame the system draws around it.
  RECT w{}, c{};
  GetWindowRect(hwnd_.get(), &w);
  GetClientRect(hwnd_.get(), &c);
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
  imagen_ = Renderizar(cabecera_, tamanioImagen_);
  glifosCerrar_.tamanio = {Escalar(kGlifo.cx, dpi), Escalar(kGlifo.cy, dpi)};
  glifosCerrar_.normal = Renderizar(cerrarNormal_, glifosCerrar_.tamanio);
  glifosCerrar_.encima = Renderizar(cerrarEncima_, glifosCerrar_.tamanio);
  glifosCerrar_.deshabilitado = Renderizar(cerrarDeshabilitado_, glifosCerrar_.tamanio);

  Colocar(panelVantra8_->Hwnd(), px({0, 0, kCliente.cx, kCliente.cy}));
  Colocar(panelVantra3_->Hwnd(), px(kPanelDerecho));
  Colocar(btnCerrar_, px(kCerrar));
  Colocar(cxImage1_, px(kImagen));
  Colocar(lblVersion_, px(kLblVersion));
  Colocar(cxRdnVersion_, px(kGrupoOpciones));
  Colocar(lblProgreso_, px(kProgreso));

  // "Continuar" is as large as its text, like a label that sizes itself.
  SIZE texto{};
  {
    DcVentana dc(btnContinuar_);
    Seleccion conFuente(dc.get(), fuenteContinuar_.get());
    GetTextExtentPoint32W(dc.get(), kTextoContinuar,
                          static_cast<int>(std::size(kTextoContinuar) - 1), &texto);
    TEXTMETRICW tm{};
    GetTextMetricsW(dc.get(), &tm);
    texto.cy = tm.tmHeight;
  }
  const int x = Escalar(kContinuar.x, dpi), y = Escalar(kContinuar.y, dpi);
  Colocar(btnContinuar_, {x, y, x + texto.cx, y + texto.cy});

  DisponerOpciones();
  RedrawWindow(hwnd_.get(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void VentanaInstalacion::DisponerOpciones() {
  const int cantidad = static_cast<int>(opciones_.size());
  for (int i = 0; i < cantidad; ++i)
    Colocar(opciones_[static_cast<std::size_t>(i)].hwnd,
            Escalar(RectanguloOpcion(i, cantidad), dpi_));
}

void VentanaInstalacion::Mostrar() {
  if (!hwnd_ || mostrada_) return;
  mostrada_ = true;
  EnableWindow(hwnd_.get(), FALSE);
  ShowWindow(hwnd_.get(), SW_SHOW);
  UpdateWindow(hwnd_.get());
  // What is pending is handled now: the system hands a painted window to the screen once its
  // thread has no message left (Wine does so only then).
  int codigoSalir = 0;
  if (AtenderMensajesPendientes(codigoSalir)) PostQuitMessage(codigoSalir);
}

int VentanaInstalacion::Ejecutar() {
  Mostrar();
  if (!hwnd_) return 1;
  EnableWindow(hwnd_.get(), TRUE);
  MSG msg;
  while (!terminar_ && hwnd_ && GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}

LRESULT VentanaInstalacion::Procedimiento(UINT mensaje, WPARAM w, LPARAM l) {
  HWND v = hwnd_.get();
  switch (mensaje) {
    case WM_KEYDOWN:
      // Only while the window itself holds the focus: the controls keep their keys.
      if (w == VK_TAB) Tabular(v, GetKeyState(VK_SHIFT) < 0);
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
      // The label is grey; the progress line has the window's font and its text colour.
      HDC dc = reinterpret_cast<HDC>(w);
      SetTextColor(dc, reinterpret_cast<HWND>(l) == lblProgreso_ ? GetSysColor(COLOR_WINDOWTEXT)
                                                                 : kGris);
      SetBkColor(dc, kBlanco);
      return reinterpret_cast<LRESULT>(GetStockObject(WHITE_BRUSH));
    }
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
        focoGuardado_ = foco && IsChild(v, foco) ? foco : nullptr;
      } else if (focoGuardado_ && IsChild(v, focoGuardado_)) {
        SetFocus(focoGuardado_);
        return 0;
      }
      break;
    case WM_DPICHANGED: {
      const RECT* sugerido = reinterpret_cast<const RECT*>(l);
      SetWindowPos(v, nullptr, sugerido->left, sugerido->top, sugerido->right - sugerido->left,
                   sugerido->bottom - sugerido->top, SWP_NOZORDER | SWP_NOACTIVATE);
      Disponer(HIWORD(w));
      return 0;
    }
    case WM_TIMER:
      if (w != kTemporizadorCerrar) break;
      KillTimer(v, kTemporizadorCerrar);
      Cerrar();
      return 0;
    case WM_CLOSE: {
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
    FillRect(di.hDC, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    if (!imagen_) return true;
    DcMemoria origen(CreateCompatibleDC(di.hDC));
    Seleccion conMapa(origen.get(), imagen_.get());
    BitBlt(di.hDC, r.left + (r.right - r.left - tamanioImagen_.cx) / 2,
           r.top + (r.bottom - r.top - tamanioImagen_.cy) / 2, tamanioImagen_.cx,
           tamanioImagen_.cy, origen.get(), 0, 0, SRCCOPY);
    return true;
  }
  if (di.CtlID == static_cast<UINT>(ids::kGrupoOpciones)) {
    // A flat frame: white inside, a thin medium-grey border.
    Pincel borde(CreateSolidBrush(kGrisMedio));
    FillRect(di.hDC, &r, borde.get());
    const int grosor = std::max(1, Escalar(1, dpi_));
    RECT dentro{r.left + grosor, r.top + grosor, r.right - grosor, r.bottom - grosor};
    FillRect(di.hDC, &dentro, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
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
  if (hwnd_) PostMessageW(hwnd_.get(), WM_CLOSE, 0, 0);
}

void VentanaInstalacion::CerrarEn(unsigned milisegundos) {
  if (hwnd_) SetTimer(hwnd_.get(), kTemporizadorCerrar, milisegundos, nullptr);
}

void VentanaInstalacion::TerminarAplicacion() {
  terminar_ = true;
  // Wakes the message loop so that it sees the request.
  if (hwnd_) PostMessageW(hwnd_.get(), WM_NULL, 0, 0);
}

void VentanaInstalacion::MostrarError(const std::string& texto) {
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
  return vqx::MostrarMensaje(hwnd_.get(), texto, tipo, botones, 0);
}

void VentanaInstalacion::MostrarProgreso(const std::string& texto) {
  SetWindowTextW(lblProgreso_, AmplioParaMostrar(texto).c_str());
  ShowWindow(lblProgreso_, texto.empty() ? SW_HIDE : SW_SHOW);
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
  SetWindowPos(h, indice == 0 ? HWND_TOP : opciones_.back().hwnd, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  opciones_.push_back({h, etiqueta});
  DisponerOpciones();
  ActualizarTabulador();
}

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
    const bool parada = algunaMarcada ? SendMessageW(h, BM_GETCHECK, 0, 0) == BST_CHECKED : i == 0;
    LONG_PTR estilo = GetWindowLongPtrW(h, GWL_STYLE);
    estilo = parada ? (estilo | WS_TABSTOP) : (estilo & ~static_cast<LONG_PTR>(WS_TABSTOP));
    SetWindowLongPtrW(h, GWL_STYLE, estilo);
  }
}

int VentanaInstalacion::CantidadOpciones() const { return static_cast<int>(opciones_.size()); }

std::optional<int> VentanaInstalacion::EtiquetaSeleccionada() const {
  for (const Opcion& o : opciones_)
    if (SendMessageW(o.hwnd, BM_GETCHECK, 0, 0) == BST_CHECKED) return o.etiqueta;
  return std::nullopt;
}

}  // namespace vqx
