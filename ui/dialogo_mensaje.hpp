#pragma once
// The standard message dialog: an icon for its type, the message, and the requested buttons
// in a fixed order with their standard English captions and a default button. It is built
// hidden so that its caption and controls can be changed before it is shown.
#include <windows.h>

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "installer/ventana.hpp"
#include "ui/dpi.hpp"
#include "ui/gdi.hpp"

namespace vqx {

struct BotonEstandar {
  Boton boton;
  ResultadoModal resultado;  // also the button's control ID
  const wchar_t* titulo;
};

// Every button the dialog can show, in the order it shows them.
std::span<const BotonEstandar> BotonesEstandar();
// The standard caption of a dialog type (the application title for the custom type).
std::wstring TituloEstandar(TipoDialogo tipo);
// The button pressed by Enter when no button has the focus: OK, else Yes, else Retry, else
// the first one.
Boton BotonPorDefecto(Botones botones);
// The button Escape presses: Cancel, else No, else OK; none (nullopt) otherwise.
std::optional<Boton> BotonDeCancelar(Botones botones);

// What Ctrl+C copies of a message, laid out as the system's own message boxes copy theirs
// (users paste it into e-mails to support): a line of dashes, the caption, dashes, the text,
// dashes, the buttons' captions without their access-key marks, each followed by three
// spaces, dashes; every line ends with CR LF, the text's own line ends too.
std::wstring TextoParaCopiar(std::wstring_view titulo, std::wstring_view texto,
                             const std::vector<std::wstring>& botones);

class DialogoMensaje {
 public:
  // Builds the dialog, hidden, owned by `propietario` (may be null). At least one button is
  // shown: OK when `botones` is empty.
  DialogoMensaje(HWND propietario, const std::wstring& texto, TipoDialogo tipo, Botones botones,
                 int contextoAyuda);
  ~DialogoMensaje();
  DialogoMensaje(const DialogoMensaje&) = delete;
  DialogoMensaje& operator=(const DialogoMensaje&) = delete;

  HWND Hwnd() const { return hwnd_.get(); }
  int ContextoAyuda() const { return contextoAyuda_; }
  // The DPI the dialog is laid out for: its monitor's, or less where that would not fit.
  int Dpi() const { return dpi_; }
  // Lays the dialog out on a monitor, as the installer window is: at the largest DPI up to the
  // monitor's at which it fits the work area, centred, or kept near `esquina`. It does so itself
  // when it is made (on its owner's monitor) and when its DPI changes.
  void Colocar(const Monitor& monitor, const POINT* esquina = nullptr);
  // Shows the dialog modally (its owner disabled meanwhile) until a button closes it, then
  // destroys it; the button's result, or Ninguno when it was closed otherwise. Once only.
  // Ctrl+C (or Ctrl+Insert) meanwhile copies the dialog as it shows (TextoParaCopiar).
  ResultadoModal MostrarModal();
  // Puts the dialog's caption, text and buttons, as they show now, on the clipboard (WM_COPY).
  void Copiar() const;

 private:
  static INT_PTR CALLBACK Procedimiento(HWND, UINT, WPARAM, LPARAM);
  static INT_PTR Atender(HWND, UINT, WPARAM, LPARAM);
  void Crear(const std::wstring& texto, TipoDialogo tipo, Botones botones);
  // The client size at a DPI, the message wrapped at half the work area's width.
  SIZE MedirCliente(int dpi, LONG anchoTrabajo) const;
  void Disponer(int dpi, LONG anchoTrabajo);
  bool Comando(int id);
  void Terminar(ResultadoModal resultado);

  HWND propietario_;
  int contextoAyuda_;
  int idDefecto_ = 0;
  int idCancelar_ = 0;
  std::wstring texto_;
  TipoDialogo tipo_ = TipoDialogo::Informacion;
  Botones botones_ = 0;
  int dpi_ = kDpiBase;
  HWND icono_hwnd_ = nullptr;
  HWND texto_hwnd_ = nullptr;
  Fuente fuente_;
  Icono icono_;
  bool terminado_ = false;
  ResultadoModal resultado_ = ResultadoModal::Ninguno;
  // Last, so the window goes before the font and icon it shows.
  VentanaPropia hwnd_;
};

}  // namespace vqx
