#include "ui/ventana_instalacion.hpp"

#include "platform/texto_win32.hpp"
#include "ui/identificadores.hpp"
#include "ui/mensaje.hpp"

namespace vqx {
namespace {

constexpr const wchar_t* kClase = ids::kClaseVentana;
constexpr int kIdContinuar = ids::kContinuar;
constexpr int kIdCerrar = ids::kCerrar;
constexpr int kIdOpcion = ids::kPrimeraOpcion;
constexpr int kAncho = 790;
constexpr int kAlto = 601;

}  // namespace

VentanaInstalacion::VentanaInstalacion(HINSTANCE instancia) : instancia_(instancia) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = &VentanaInstalacion::ProcedimientoEstatico;
  wc.hInstance = instancia;
  wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = kClase;
  RegisterClassExW(&wc);

  // Fixed size, caption without title-bar buttons.
  const DWORD estilo = WS_POPUP | WS_CAPTION | WS_CLIPCHILDREN;
  RECT r{0, 0, kAncho, kAlto};
  AdjustWindowRectEx(&r, estilo, FALSE, 0);
  const int ancho = r.right - r.left, alto = r.bottom - r.top;
  const int x = (GetSystemMetrics(SM_CXSCREEN) - ancho) / 2;
  const int y = (GetSystemMetrics(SM_CYSCREEN) - alto) / 2;
  hwnd_ = CreateWindowExW(WS_EX_APPWINDOW, kClase, Amplio(kTituloDisenio).c_str(), estilo, x, y,
                          ancho, alto, nullptr, nullptr, instancia, this);
  lblVersion_ = CreateWindowExW(0, L"STATIC", L"Seleccione el Aplicativo Contable",
                                WS_CHILD | WS_VISIBLE | SS_CENTER, 242, 299, 318, 20, hwnd_,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(ids::kLblVersion)), instancia, nullptr);
  btnContinuar_ = CreateWindowExW(0, L"BUTTON", L"Continuar", WS_CHILD | WS_VISIBLE | WS_TABSTOP,
                                  472, 537, 100, 28, hwnd_,
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(kIdContinuar)),
                                  instancia, nullptr);
  btnCerrar_ = CreateWindowExW(0, L"BUTTON", L"X", WS_CHILD | WS_VISIBLE, kAncho - 36, 0, 36, 29,
                               hwnd_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kIdCerrar)),
                               instancia, nullptr);
  lblProgreso_ = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | SS_CENTER, 208, 470, 401, 40,
                                 hwnd_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(ids::kProgreso)), instancia, nullptr);
}

VentanaInstalacion::~VentanaInstalacion() {
  if (hwnd_) DestroyWindow(hwnd_);
}

int VentanaInstalacion::Ejecutar() {
  if (!hwnd_) return 1;
  ShowWindow(hwnd_, SW_SHOW);
  UpdateWindow(hwnd_);
  MSG msg;
  while (!terminar_ && hwnd_ && GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}

LRESULT CALLBACK VentanaInstalacion::ProcedimientoEstatico(HWND hwnd, UINT mensaje, WPARAM w,
                                                          LPARAM l) {
  if (mensaje == WM_NCCREATE) {
    auto* cs = reinterpret_cast<CREATESTRUCTW*>(l);
    auto* self = static_cast<VentanaInstalacion*>(cs->lpCreateParams);
    self->hwnd_ = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<VentanaInstalacion*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!self) return DefWindowProcW(hwnd, mensaje, w, l);
  if (mensaje == WM_NCDESTROY) {
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    self->hwnd_ = nullptr;
    return DefWindowProcW(hwnd, mensaje, w, l);
  }
  return self->Procedimiento(mensaje, w, l);
}

LRESULT VentanaInstalacion::Procedimiento(UINT mensaje, WPARAM w, LPARAM l) {
  switch (mensaje) {
    case WM_KEYDOWN:
      if (controlador_) controlador_->FormKeyDown(static_cast<unsigned>(w));
      return 0;
    case WM_COMMAND:
      Comando(LOWORD(w), HIWORD(w));
      return 0;
    case WM_CTLCOLORSTATIC:
      SetBkColor(reinterpret_cast<HDC>(w), RGB(255, 255, 255));
      return reinterpret_cast<LRESULT>(GetStockObject(WHITE_BRUSH));
    case WM_CLOSE:
      if (!controlador_ || controlador_->FormCloseQuery()) DestroyWindow(hwnd_);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(hwnd_, mensaje, w, l);
  }
}

void VentanaInstalacion::Comando(int id, int notificacion) {
  if (!controlador_ || notificacion != BN_CLICKED) return;
  if (id == kIdContinuar) controlador_->BtnContinuarClick();
  else if (id == kIdCerrar) controlador_->BtnCerrarClick();
}

void VentanaInstalacion::FijarTitulo(const std::string& titulo) {
  SetWindowTextW(hwnd_, Amplio(titulo).c_str());
}

void VentanaInstalacion::Cerrar() {
  if (hwnd_) PostMessageW(hwnd_, WM_CLOSE, 0, 0);
}

void VentanaInstalacion::TerminarAplicacion() { terminar_ = true; }

void VentanaInstalacion::MostrarError(const std::string& texto) {
  MessageBoxW(hwnd_, Amplio(texto).c_str(), Amplio(kTituloAplicacion).c_str(),
              MB_OK | MB_ICONERROR);
}

void VentanaInstalacion::MensajeSimple(const std::string& texto) {
  MessageBoxW(hwnd_, Amplio(texto).c_str(), Amplio(kTituloAplicacion).c_str(), MB_OK);
}

ResultadoModal VentanaInstalacion::MostrarMensaje(const std::string& texto, TipoDialogo tipo,
                                                  Botones botones) {
  return vqx::MostrarMensaje(hwnd_, texto, tipo, botones, 0);
}

void VentanaInstalacion::MostrarProgreso(const std::string& texto) {
  SetWindowTextW(lblProgreso_, Amplio(texto).c_str());
  ShowWindow(lblProgreso_, texto.empty() ? SW_HIDE : SW_SHOW);
  UpdateWindow(hwnd_);
}

void VentanaInstalacion::AgregarOpcion(const std::string& titulo, int etiqueta) {
  const int indice = static_cast<int>(opciones_.size());
  DWORD estilo = WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON | WS_TABSTOP;
  if (indice == 0) estilo |= WS_GROUP;
  HWND h = CreateWindowExW(0, L"BUTTON", Amplio(titulo).c_str(), estilo, 220, 330 + indice * 30,
                           380, 24, hwnd_,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(kIdOpcion + indice)),
                           instancia_, nullptr);
  opciones_.push_back({h, etiqueta});
}

void VentanaInstalacion::SeleccionarOpcion(int indice) {
  for (int i = 0; i < static_cast<int>(opciones_.size()); ++i)
    SendMessageW(opciones_[static_cast<std::size_t>(i)].hwnd, BM_SETCHECK,
                 i == indice ? BST_CHECKED : BST_UNCHECKED, 0);
}

int VentanaInstalacion::CantidadOpciones() const { return static_cast<int>(opciones_.size()); }

std::optional<int> VentanaInstalacion::EtiquetaSeleccionada() const {
  for (const Opcion& o : opciones_)
    if (SendMessageW(o.hwnd, BM_GETCHECK, 0, 0) == BST_CHECKED) return o.etiqueta;
  return std::nullopt;
}

}  // namespace vqx
