/*
 * Builds and runs a modal message box from an empty dialog template. The constructor chooses the
 * default and cancel buttons, creates the hidden dialog and its children once, then measures and
 * places them; a DPI change repeats only the measuring and placing. One table supplies the
 * buttons' order, captions and results, and a button's control id is the result it yields.
 * MostrarModal disables the owner and pumps messages until a button or the close command sets the
 * result, then lets the window go. Copying reads the text back from the live child windows.
 */
#include "ui/dialogo_mensaje.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "platform/producto.hpp"
#include "platform/error.hpp"
#include "platform/texto_win32.hpp"
#include "ui/controles_comunes.hpp"
#include "ui/dpi.hpp"
#include "ui/frontera.hpp"
#include "ui/textos.hpp"
#include "ui/identificadores.hpp"

namespace vqx {
namespace {

// The order here is the order in the row, left to right, and also the last resort when choosing
// the default button.
constexpr std::array<BotonEstandar, 11> kBotonesEstandar{{
    {Boton::Si, ResultadoModal::Si, L"&Yes"},
    {Boton::No, ResultadoModal::No, L"&No"},
    {Boton::Aceptar, ResultadoModal::Aceptar, L"OK"},
    {Boton::Cancelar, ResultadoModal::Cancelar, L"Cancel"},
    {Boton::Abortar, ResultadoModal::Abortar, L"&Abort"},
    {Boton::Reintentar, ResultadoModal::Reintentar, L"&Retry"},
    {Boton::Ignorar, ResultadoModal::Ignorar, L"&Ignore"},
    {Boton::Todo, ResultadoModal::Todo, L"&All"},
    {Boton::NoATodo, ResultadoModal::NoATodo, L"N&o to All"},
    {Boton::SiATodo, ResultadoModal::SiATodo, L"Yes to &All"},
    {Boton::Ayuda, ResultadoModal::Ayuda, L"&Help"},
}};

// Gives 0 for a flag outside the table; Comando treats 0 as no button.
int IdDe(Boton b) {
  for (const BotonEstandar& e : kBotonesEstandar)
    if (e.boton == b) return static_cast<int>(e.resultado);
  return 0;
}

// Layout in 96-dpi pixels.
constexpr int kMargen = 16;
constexpr int kIcono = 32;
constexpr int kEntreIconoYTexto = 12;
constexpr int kEntreTextoYBotones = 20;
// A minimum: a wider caption widens all the buttons of the row.
constexpr int kAnchoBoton = 75;
constexpr int kAltoBoton = 25;
constexpr int kEntreBotones = 8;
// Added to a caption's width once, for both sides together.
constexpr int kRellenoBoton = 16;

// Without WS_VISIBLE the dialog stays hidden until MostrarModal, so it is laid out before it
// shows. Colocar uses the same two constants to work out the frame, so they must match the
// template.
constexpr DWORD kEstilo = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
constexpr DWORD kEstiloExtendido = WS_EX_DLGMODALFRAME;

// Null means no icon: no icon control is made and no room is kept for one.
const wchar_t* IconoDe(TipoDialogo tipo) {
  switch (tipo) {
    case TipoDialogo::Advertencia: return MAKEINTRESOURCEW(32515);   // IDI_WARNING
    case TipoDialogo::Error: return MAKEINTRESOURCEW(32513);         // IDI_ERROR
    case TipoDialogo::Informacion: return MAKEINTRESOURCEW(32516);   // IDI_INFORMATION
    case TipoDialogo::Confirmacion: return MAKEINTRESOURCEW(32514);  // IDI_QUESTION
    case TipoDialogo::Personalizado: break;
  }
  return nullptr;
}

// The callers here pass an empty rectangle and no font; Disponer supplies both later.
HWND Hijo(HWND padre, const wchar_t* clase, const wchar_t* texto, DWORD estilo, int id,
          const RECT& r, HFONT fuente) {
  HWND h = CreateWindowExW(0, clase, texto, WS_CHILD | WS_VISIBLE | estilo, r.left, r.top,
                           r.right - r.left, r.bottom - r.top, padre,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
  if (!h)
    throw ErrorSistema(kControlDialogoNoCreado, "CreateWindowExW", GetLastError());
  SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(fuente), FALSE);
  return h;
}

// DT_CALCRECT draws nothing and fits `r` to the text. The width given is where DT_WORDBREAK wraps;
// with DT_SINGLELINE it sets no limit, so the buttons can pass 0.
SIZE MedirTexto(HDC dc, const std::wstring& texto, int anchoMaximo, UINT formato) {
  RECT r{0, 0, anchoMaximo, 0};
  DrawTextW(dc, texto.c_str(), static_cast<int>(texto.size()), &r, formato | DT_CALCRECT);
  return {r.right - r.left, r.bottom - r.top};
}

// Ctrl+C or Ctrl+Insert, as the system's message boxes take them.
bool EsCopiar(const MSG& msg) {
  // Alt must be up, because AltGr registers as Ctrl and Alt together.
  return msg.message == WM_KEYDOWN && (msg.wParam == 'C' || msg.wParam == VK_INSERT) &&
         GetKeyState(VK_CONTROL) < 0 && GetKeyState(VK_MENU) >= 0;
}

void PonerEnPortapapeles(HWND dueno, const std::wstring& texto) {
  // Another program may hold the clipboard open; the copy is then dropped silently.
  if (!OpenClipboard(dueno)) return;
  EmptyClipboard();
  // Includes the terminating null that CF_UNICODETEXT requires: five characters take 12 bytes.
  const std::size_t bytes = (texto.size() + 1) * sizeof(wchar_t);
  // The clipboard takes only movable memory, which has to be locked to be written.
  if (HGLOBAL memoria = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
    if (void* p = GlobalLock(memoria)) {
      std::memcpy(p, texto.c_str(), bytes);
      GlobalUnlock(memoria);
      // The clipboard owns the memory once it took it.
      if (!SetClipboardData(CF_UNICODETEXT, memoria)) GlobalFree(memoria);
    } else {
      GlobalFree(memoria);
    }
  }
  CloseClipboard();
}

// The dialog's children as they show now: the message's text and the buttons, left to right.
struct Contenido {
  std::wstring texto;
  std::vector<std::wstring> botones;
};

// Reads the windows rather than the stored message, walking the children in z-order and sorting
// the buttons by their left edge afterwards.
Contenido LeerContenido(HWND dialogo) {
  Contenido c;
  std::vector<std::pair<LONG, std::wstring>> botones;
  for (HWND h = GetWindow(dialogo, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
    wchar_t clase[16] = {};
    GetClassNameW(h, clase, 16);
    const auto es = [&clase](const wchar_t* otra) {
      // Window class names ignore case, so the comparison does too.
      return CompareStringOrdinal(clase, -1, otra, -1, TRUE) == CSTR_EQUAL;
    };
    if (es(ids::kClaseBotonSistema)) {
      RECT r{};
      GetWindowRect(h, &r);
      botones.emplace_back(r.left, TextoDeVentana(h));
    } else if (es(ids::kClaseTextoSistema) &&
               (GetWindowLongW(h, GWL_STYLE) & SS_TYPEMASK) != SS_ICON) {
      // The icon is a static control as well; its SS_ICON type keeps it from being taken for the
      // message.
      c.texto = TextoDeVentana(h);
    }
  }
  std::sort(botones.begin(), botones.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& b : botones) c.botones.push_back(std::move(b.second));
  return c;
}

}  // namespace

std::span<const BotonEstandar> BotonesEstandar() { return kBotonesEstandar; }

std::wstring TituloEstandar(TipoDialogo tipo) {
  switch (tipo) {
    case TipoDialogo::Advertencia: return L"Warning";
    case TipoDialogo::Error: return L"Error";
    case TipoDialogo::Informacion: return L"Information";
    case TipoDialogo::Confirmacion: return L"Confirmation";
    case TipoDialogo::Personalizado: break;
  }
  // A custom dialog carries the application's title.
  return Amplio(kTituloAplicacion);
}

// Prefers OK, then Yes, then Retry, and otherwise the first button in table order. Yes with No
// gives Yes; Abort, Retry and Ignore give Retry; All with Help gives All.
Boton BotonPorDefecto(Botones botones) {
  for (Boton b : {Boton::Aceptar, Boton::Si, Boton::Reintentar})
    if (Contiene(botones, b)) return b;
  for (const BotonEstandar& e : kBotonesEstandar)
    if (Contiene(botones, e.boton)) return e.boton;
  return Boton::Aceptar;
}

// The button that Escape stands for: Yes with No gives No, and OK alone gives OK. Abort, Retry and
// Ignore give nothing, as none of them is a plain way out.
std::optional<Boton> BotonDeCancelar(Botones botones) {
  for (Boton b : {Boton::Cancelar, Boton::No, Boton::Aceptar})
    if (Contiene(botones, b)) return b;
  return std::nullopt;
}

std::wstring TextoParaCopiar(std::wstring_view titulo, std::wstring_view texto,
                             const std::vector<std::wstring>& botones) {
  constexpr std::wstring_view kRaya = L"---------------------------\r\n";
  std::wstring r(kRaya);
  r.append(titulo).append(L"\r\n").append(kRaya);
  // The text's line ends (CR, LF or CR LF) as CR LF, as the clipboard's text expects.
  for (std::size_t i = 0; i < texto.size(); ++i) {
    if (texto[i] == L'\r' || texto[i] == L'\n') {
      // Takes CR LF as one line end, so "a\r\nb" gives a single break, while "\n\r" counts as two.
      if (texto[i] == L'\r' && i + 1 < texto.size() && texto[i + 1] == L'\n') ++i;
      r += L"\r\n";
    } else {
      r += texto[i];
    }
  }
  r.append(L"\r\n").append(kRaya);
  for (const std::wstring& boton : botones) {
    // "&" marks the access key; "&&" is a shown "&".
    for (std::size_t i = 0; i < boton.size(); ++i) {
      // Steps over the "&" and copies what follows: "N&o to All" gives "No to All" and "A&&B"
      // gives "A&B". A lone "&" at the end is dropped.
      if (boton[i] == L'&' && ++i == boton.size()) break;
      r += boton[i];
    }
    r += L"   ";
  }
  r.append(L"\r\n").append(kRaya);
  return r;
}

DialogoMensaje::DialogoMensaje(HWND propietario, const std::wstring& texto, TipoDialogo tipo,
                               Botones botones, int contextoAyuda)
    : propietario_(propietario), contextoAyuda_(contextoAyuda) {
  // No flags at all means an OK button, so the dialog can be answered.
  if (botones == 0) botones = static_cast<Botones>(Boton::Aceptar);
  idDefecto_ = IdDe(BotonPorDefecto(botones));
  if (const std::optional<Boton> c = BotonDeCancelar(botones)) idCancelar_ = IdDe(*c);

  // An empty dialog template; the controls are laid out below in pixels for the DPI.
  struct alignas(4) Plantilla {
    // The three zero words after the template say no menu, the default dialog class and no title.
    // The system requires the template on a 4-byte boundary, hence the alignas.
    DLGTEMPLATE t;
    WORD menu, clase, titulo;
  } plantilla{};
  plantilla.t.style = kEstilo;
  plantilla.t.dwExtendedStyle = kEstiloExtendido;
  // The dialog and its buttons are the themed ones, as in the system's message boxes.
  const ConControlesComunes temaComun;
  // WM_INITDIALOG arrives inside this call and stores the handle in hwnd_ through the `this`
  // passed along, which is why hwnd_ is tested below.
  CreateDialogIndirectParamW(nullptr, &plantilla.t, propietario, &DialogoMensaje::Procedimiento,
                             reinterpret_cast<LPARAM>(this));
  if (!hwnd_)
    throw ErrorSistema(kDialogoNoCreado, "CreateDialogIndirectParamW", GetLastError());
  SetWindowTextW(hwnd_.get(), TituloEstandar(tipo).c_str());

  // Must come before Colocar, which sends fonts to these children and moves them.
  Crear(texto, tipo, botones);
  // On its owner's monitor; without one, where the system put it (the primary).
  Colocar(MonitorDeVentana(propietario_ ? propietario_ : hwnd_.get()));
}

namespace {

// The buttons that show, in their order, each as wide as the widest caption needs.
struct FilaBotones {
  // Points into the constant table, so the pointers stay valid.
  std::vector<const BotonEstandar*> visibles;
  int anchoBoton = 0;
  int ancho = 0;  // the whole row
};

FilaBotones MedirBotones(HDC dc, Botones botones, int dpi) {
  FilaBotones fila;
  fila.anchoBoton = Escalar(kAnchoBoton, dpi);
  for (const BotonEstandar& e : kBotonesEstandar) {
    if (!Contiene(botones, e.boton)) continue;
    fila.visibles.push_back(&e);
    fila.anchoBoton = std::max<int>(fila.anchoBoton, MedirTexto(dc, e.titulo, 0, DT_SINGLELINE).cx +
                                                         Escalar(kRellenoBoton, dpi));
  }
  const int cantidad = static_cast<int>(fila.visibles.size());
  // Gaps lie only between buttons: three of 75 pixels at 96 DPI take 3 * 75 + 2 * 8 = 241.
  fila.ancho = cantidad * fila.anchoBoton + (cantidad - 1) * Escalar(kEntreBotones, dpi);
  return fila;
}

}  // namespace

namespace {

// What the dialog measures and places at one DPI.
struct Medidas {
  // The font the texts were measured with; Disponer gives this same one to the controls, so the
  // sizes fit.
  Fuente fuente;
  SIZE texto{};
  FilaBotones fila;
  bool conIcono = false;
  int anchoIcono = 0;
  int altoContenido = 0;
  int yBotones = 0;
  SIZE cliente{};
};

// Touches no child window, so it can be run for a DPI that is only being considered. At 96 DPI, an
// icon beside a text of 200 by 16 with one OK button gives 44 for the icon and its gap, content 32
// high, buttons at 16 + 32 + 20 = 68, and a client area of 276 by 109.
Medidas Medir(HWND dialogo, const std::wstring& texto, TipoDialogo tipo, Botones botones, int dpi,
              LONG anchoTrabajo) {
  const auto px = [dpi](int v) { return Escalar(v, dpi); };
  Medidas m;
  const LOGFONTW lf = FuenteDeMensajes(dpi);
  m.fuente.reset(CreateFontIndirectW(&lf));
  DcVentana dc(dialogo);
  Seleccion conFuente(dc.get(), m.fuente.get());
  // At least 1, so that the wrap width is never zero.
  m.texto = MedirTexto(dc.get(), texto, std::max<LONG>(1, anchoTrabajo / 2),
                       DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
  m.fila = MedirBotones(dc.get(), botones, dpi);
  m.conIcono = IconoDe(tipo) != nullptr;
  m.anchoIcono = m.conIcono ? px(kIcono) + px(kEntreIconoYTexto) : 0;
  m.altoContenido = std::max<int>(m.conIcono ? px(kIcono) : 0, m.texto.cy);
  m.yBotones = px(kMargen) + m.altoContenido + px(kEntreTextoYBotones);
  m.cliente = {std::max<int>(m.anchoIcono + m.texto.cx, m.fila.ancho) + 2 * px(kMargen),
               m.yBotones + px(kAltoBoton) + px(kMargen)};
  return m;
}

// Keeps the z-order, which is also the tab order, and does not activate the window.
void Mover(HWND h, const RECT& r) {
  SetWindowPos(h, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

// The icon, the message and the buttons, made once; Colocar places them.
void DialogoMensaje::Crear(const std::wstring& texto, TipoDialogo tipo, Botones botones) {
  // Kept because each later layout measures the message and the buttons again.
  texto_ = texto;
  tipo_ = tipo;
  botones_ = botones;
  if (IconoDe(tipo))
    icono_hwnd_ = Hijo(hwnd_.get(), ids::kClaseTextoSistema, L"", SS_ICON, -1, {}, nullptr);
  // SS_NOPREFIX shows an "&" as it is, matching the DT_NOPREFIX used in measuring.
  texto_hwnd_ = Hijo(hwnd_.get(), ids::kClaseTextoSistema, texto.c_str(), SS_LEFT | SS_NOPREFIX, -1,
                     {}, nullptr);
  bool primero = true;
  for (const BotonEstandar& e : kBotonesEstandar) {
    if (!Contiene(botones, e.boton)) continue;
    const int id = static_cast<int>(e.resultado);
    DWORD estilo = WS_TABSTOP | (id == idDefecto_ ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
    // Only the first button starts a group, so the arrow keys move among all the buttons.
    if (primero) estilo |= WS_GROUP;
    primero = false;
    Hijo(hwnd_.get(), ids::kClaseBotonSistema, e.titulo, estilo, id, {}, nullptr);
  }
  // Tells the dialog manager which button Enter presses; the button's style alone only gives it
  // the look.
  SendMessageW(hwnd_.get(), DM_SETDEFID, static_cast<WPARAM>(idDefecto_), 0);
}

SIZE DialogoMensaje::MedirCliente(int dpi, LONG anchoTrabajo) const {
  return Medir(hwnd_.get(), texto_, tipo_, botones_, dpi, anchoTrabajo).cliente;
}

// The icon, the message and the buttons in pixels for a DPI, the message wrapped at half the
// work area as the system's boxes do.
void DialogoMensaje::Disponer(int dpi, LONG anchoTrabajo) {
  dpi_ = dpi;
  const auto px = [dpi](int v) { return Escalar(v, dpi); };
  Medidas m = Medir(hwnd_.get(), texto_, tipo_, botones_, dpi, anchoTrabajo);
  const HFONT fuente = m.fuente.get();
  if (icono_hwnd_) {
    Icono nuevo(static_cast<HICON>(
        LoadImageW(nullptr, IconoDe(tipo_), IMAGE_ICON, px(kIcono), px(kIcono), 0)));
    // The control switches to the new icon before the assignment below replaces the one it was
    // showing.
    SendMessageW(icono_hwnd_, STM_SETICON, reinterpret_cast<WPARAM>(nuevo.get()), 0);
    Mover(icono_hwnd_,
          {px(kMargen), px(kMargen), px(kMargen) + px(kIcono), px(kMargen) + px(kIcono)});
    icono_ = std::move(nuevo);
  }
  const int xTexto = px(kMargen) + m.anchoIcono;
  // The shorter of icon and text sits centred on the taller: a text 16 high beside an icon of 32
  // starts 8 below the margin. The icon itself stays at the top.
  const int yTexto = px(kMargen) + (m.altoContenido - m.texto.cy) / 2;
  SendMessageW(texto_hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(fuente), FALSE);
  Mover(texto_hwnd_, {xTexto, yTexto, xTexto + m.texto.cx, yTexto + m.texto.cy});

  int x = (m.cliente.cx - m.fila.ancho) / 2;
  for (const BotonEstandar* e : m.fila.visibles) {
    HWND b = GetDlgItem(hwnd_.get(), static_cast<int>(e->resultado));
    SendMessageW(b, WM_SETFONT, reinterpret_cast<WPARAM>(fuente), FALSE);
    Mover(b, {x, m.yBotones, x + m.fila.anchoBoton, m.yBotones + px(kAltoBoton)});
    x += m.fila.anchoBoton + px(kEntreBotones);
  }
  // The controls draw with the new font from here; the old one can go.
  fuente_ = std::move(m.fuente);
  // The fonts were set without asking for a repaint, so everything is redrawn here at once.
  RedrawWindow(hwnd_.get(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

// ElegirColocacion gets a callback that tells it the outer window size for a DPI; the DPI it
// returns lays out the contents, and its rectangle then places the window.
void DialogoMensaje::Colocar(const Monitor& monitor, const POINT* esquina) {
  const LONG anchoTrabajo = monitor.trabajo.right - monitor.trabajo.left;
  const Colocacion c = ElegirColocacion(
      monitor,
      [&](int dpi) {
        const SIZE cliente = MedirCliente(dpi, anchoTrabajo);
        // The contents are measured for the DPI being tried, but the frame is worked out for the
        // monitor's own.
        const RECT r = RectanguloDeVentana({0, 0, cliente.cx, cliente.cy}, kEstilo,
                                           kEstiloExtendido, monitor.dpi);
        return SIZE{r.right - r.left, r.bottom - r.top};
      },
      esquina);
  Disponer(c.dpi, anchoTrabajo);
  Mover(hwnd_.get(), c.ventana);
}

DialogoMensaje::~DialogoMensaje() = default;

ResultadoModal DialogoMensaje::MostrarModal() {
  // An object shows once: hwnd_ is empty after the first run, and a second call ends here.
  if (!hwnd_) return ResultadoModal::Ninguno;
  // An owner that was already disabled is left alone, so it is not enabled by mistake at the end.
  const bool deshabilitar = propietario_ && IsWindowEnabled(propietario_);
  if (deshabilitar) EnableWindow(propietario_, FALSE);
  ShowWindow(hwnd_.get(), SW_SHOW);
  SetForegroundWindow(hwnd_.get());
  // WM_NEXTDLGCTL, unlike a bare SetFocus, keeps the dialog manager's default button in step with
  // the focus.
  SendMessageW(hwnd_.get(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(hwnd_.get(), idDefecto_)),
               TRUE);
  MSG msg;
  // The window can also be destroyed from outside; WM_NCDESTROY then empties hwnd_ and the loop
  // ends.
  while (!terminado_ && hwnd_) {
    const BOOL r = GetMessageW(&msg, nullptr, 0, 0);
    if (r == 0) {
      // The program is ending: the message loop outside must see it too.
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (r < 0) break;
    // Checked before the dialog manager sees the key, because the focus is usually on a button,
    // which would not copy.
    if (EsCopiar(msg) && (msg.hwnd == hwnd_.get() || IsChild(hwnd_.get(), msg.hwnd))) {
      SendMessageW(hwnd_.get(), WM_COPY, 0, 0);
      continue;
    }
    if (!IsDialogMessageW(hwnd_.get(), &msg)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  // The owner comes back before the dialog goes, so that it gets the activation.
  if (deshabilitar) EnableWindow(propietario_, TRUE);
  hwnd_.reset();
  return resultado_;
}

void DialogoMensaje::Copiar() const {
  if (!hwnd_) return;
  const Contenido c = LeerContenido(hwnd_.get());
  PonerEnPortapapeles(hwnd_.get(),
                      TextoParaCopiar(TextoDeVentana(hwnd_.get()), c.texto, c.botones));
}

// Only records the answer; the loop in MostrarModal notices it, and the window goes afterwards.
void DialogoMensaje::Terminar(ResultadoModal resultado) {
  resultado_ = resultado;
  terminado_ = true;
}

bool DialogoMensaje::Comando(int id) {
  // Escape arrives as IDCANCEL whether or not there is a Cancel button.
  if (id == IDCANCEL && !GetDlgItem(hwnd_.get(), IDCANCEL)) id = idCancelar_;
  // Refuses an id without a button. With Yes and No, Escape has become the id of No by now and is
  // accepted; where no button stands for cancelling, the dialog stays open.
  if (id == 0 || !GetDlgItem(hwnd_.get(), id)) return false;
  Terminar(static_cast<ResultadoModal>(id));
  return true;
}

INT_PTR CALLBACK DialogoMensaje::Procedimiento(HWND hwnd, UINT mensaje, WPARAM w, LPARAM l) {
  INT_PTR resultado = FALSE;
  if (SinEscapar([&] { resultado = Atender(hwnd, mensaje, w, l); })) return resultado;
  return FALSE;  // not handled: the dialog manager's default
}

INT_PTR DialogoMensaje::Atender(HWND hwnd, UINT mensaje, WPARAM w, LPARAM l) {
  if (mensaje == WM_INITDIALOG) {
    auto* self = reinterpret_cast<DialogoMensaje*>(l);
    self->hwnd_.reset(hwnd);
    SetWindowLongPtrW(hwnd, DWLP_USER, l);
    // FALSE tells the dialog manager not to set the focus; MostrarModal does that later.
    return FALSE;
  }
  auto* self = reinterpret_cast<DialogoMensaje*>(GetWindowLongPtrW(hwnd, DWLP_USER));
  // Some messages arrive before WM_INITDIALOG, when no object is attached yet.
  if (!self) return FALSE;
  switch (mensaje) {
    case WM_COMMAND:
      if (HIWORD(w) == BN_CLICKED) self->Comando(LOWORD(w));
      return TRUE;
    case WM_CLOSE:
      // Closing from the title bar gives Ninguno, not the cancel button's result.
      self->Terminar(ResultadoModal::Ninguno);
      return TRUE;
    case WM_COPY:
      self->Copiar();
      return TRUE;
    case WM_DPICHANGED: {
      // Another monitor: the same rule there, the dialog kept near where the system puts it.
      const RECT* sugerido = reinterpret_cast<const RECT*>(l);
      const POINT esquina{sugerido->left, sugerido->top};
      self->Colocar(MonitorDeRectangulo(*sugerido, LOWORD(w)), &esquina);
      return TRUE;
    }
    case WM_NCDESTROY:
      // The window is already being destroyed, so the handle is released, not reset, which would
      // destroy it a second time.
      SetWindowLongPtrW(hwnd, DWLP_USER, 0);
      (void)self->hwnd_.release();
      return FALSE;
    default:
      return FALSE;
  }
}

}  // namespace vqx
