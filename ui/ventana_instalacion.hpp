#pragma once
#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "installer/controlador.hpp"
#include "installer/ventana.hpp"
#include "ui/UntControlesEditor.hpp"
#include "ui/clase_ventana.hpp"
#include "ui/controles.hpp"
#include "ui/dpi.hpp"
#include "ui/gdi.hpp"
#include "ui/paleta.hpp"
#include "ui/recursos_ventana.hpp"

namespace vqx {

// What the window's events run; the handlers of its adapter (TFrmInstalacion), or a test's.
struct ManejadoresVentana {
  std::function<void(unsigned tecla)> FormKeyDown;
  std::function<void()> BtnCerrarClick;
  std::function<void()> BtnContinuarClick;
  std::function<bool()> FormCloseQuery;
};

// Where the window's parts go, in client pixels at 96 dpi.
namespace disenio {
inline constexpr SIZE kCliente{790, 601};
inline constexpr RECT kPanelDerecho{754, 0, 790, 601};
inline constexpr RECT kCerrar{754, 0, 790, 29};
inline constexpr RECT kImagen{228, 12, 576, 288};
inline constexpr RECT kLblVersion{242, 299, 560, 319};
inline constexpr RECT kGrupoOpciones{208, 322, 609, 458};
inline constexpr RECT kProgreso{208, 470, 609, 494};
inline constexpr POINT kContinuar{472, 537};
// What the layout leaves free below the choices, for a progress text too long for its line (a
// passive run's outcome): "Continuar", with a margin kMargenContinuar around it, stays clear.
inline constexpr RECT kSitioTexto{12, 462, 742, 597};
inline constexpr int kMargenContinuar = 6;

inline constexpr COLORREF kBlanco = RGB(255, 255, 255);
inline constexpr COLORREF kGris = RGB(153, 153, 153);
inline constexpr COLORREF kGrisMedio = RGB(160, 160, 164);
inline constexpr COLORREF kVerde = RGB(84, 151, 127);
inline constexpr COLORREF kTeal = RGB(0, 128, 128);
}  // namespace disenio

// The rectangle of choice `indice` of `cantidad` in the radio group (96-dpi client pixels):
// the group's inside shared evenly, one under the other.
RECT RectanguloOpcion(int indice, int cantidad);

// A text of the progress line laid out for the room it is given (client pixels).
struct LineaDispuesta {
  std::wstring texto;
  RECT caja{};  // where it is drawn: as wide as the text, as high as a line
};
struct TextoDispuesto {
  int alturaFuente = 0;  // the window font's height (pixels at 96 dpi) it is drawn in
  std::vector<LineaDispuesta> lineas;
  RECT caja{};           // the whole text, the progress line included when it is on one line
  bool entero = true;    // every line inside the room
};
// The width and the height of one line of text in the window's font of that height (pixels at
// 96 dpi): a reference to a callable that outlives the call.
class MedirLinea {
 public:
  template <typename F>
  MedirLinea(const F& medir)  // implicit: a callable is passed as it is
      : objeto_(&medir), llamar_([](const void* o, std::wstring_view t, int altura) {
          return (*static_cast<const F*>(o))(t, altura);
        }) {}
  SIZE operator()(std::wstring_view texto, int alturaFuente) const {
    return llamar_(objeto_, texto, alturaFuente);
  }

 private:
  const void* objeto_;
  SIZE (*llamar_)(const void*, std::wstring_view, int);
};
// A text that fits on `linea` goes there, centred on it as before. A longer one, or one of
// several lines, flows from the top-left corner of `sitio` down, each line as long as the room
// beside `obstaculo` lets it be, broken between words (inside a word that is longer than a line,
// after a "\" where it can: a path), a blank line as high as any. Where it does not fit, the font
// goes down a pixel at a time from `alturaFuente` to `alturaMinima`.
TextoDispuesto DisponerTexto(std::wstring_view texto, const RECT& linea, const RECT& sitio,
                             const RECT& obstaculo, int alturaFuente, int alturaMinima,
                             const MedirLinea& medir);

// The installer window (TFrmInstalacion's face): forwards its events to its adapter and offers
// the adapter the window, the radio group and the dialogs.
class VentanaInstalacion final : public Ventana, public GrupoOpciones {
 public:
  // `altoContraste` says whether the user has high contrast on (the system's answer by default).
  explicit VentanaInstalacion(HINSTANCE instancia, bool (*altoContraste)() = AltoContrasteActivo);
  ~VentanaInstalacion() override;
  VentanaInstalacion(const VentanaInstalacion&) = delete;
  VentanaInstalacion& operator=(const VentanaInstalacion&) = delete;

  void Conectar(TFrmInstalacion& controlador);
  void Conectar(ManejadoresVentana manejadores) { manejadores_ = std::move(manejadores); }
  HWND Hwnd() const { return hwnd_.get(); }
  // The DPI the window is laid out for: its monitor's, or less where that would not fit.
  int Dpi() const { return dpi_; }
  // Places the window on a monitor: at the largest DPI up to the monitor's at which it fits the
  // work area, centred, or kept near `esquina` (a move to another monitor). The window does so
  // itself when it is made and when its DPI changes.
  void Colocar(const Monitor& monitor, const POINT* esquina = nullptr);
  const Paleta& ColoresActuales() const { return paleta_; }
  // The progress line's text as laid out now (no lines while it is hidden).
  const TextoDispuesto& ProgresoDispuesto() const { return progreso_; }
  // Shows the window painted but disabled, its picture on the screen: what runs next may keep
  // the thread busy (the version gate waits on a server), and no click can come meanwhile.
  void Mostrar();
  // Shows the window (Mostrar, when not done yet), enables it and runs the message loop until
  // the window is gone or the program's end was requested; returns the exit code.
  int Ejecutar();

  // The parts of the window, for whoever inspects it.
  TPanelVantra& PanelVantra8() { return *panelVantra8_; }
  TPanelVantra& PanelVantra3() { return *panelVantra3_; }
  HMENU PopupMenu1() const { return popupMenu1_.get(); }
  int FuentesRegistradas() const { return fuentes_ ? fuentes_->Cantidad() : 0; }

  // Ventana
  void FijarTitulo(const std::string& titulo) override;
  void Cerrar() override;
  void CerrarEn(unsigned milisegundos) override;
  void TerminarAplicacion() override;
  void MostrarError(const std::string& texto) override;
  void MensajeSimple(const std::string& texto) override;
  ResultadoModal MostrarMensaje(const std::string& texto, TipoDialogo tipo,
                                Botones botones) override;
  void MostrarProgreso(const std::string& texto) override;

  // GrupoOpciones
  void AgregarOpcion(const std::string& titulo, int etiqueta) override;
  void SeleccionarOpcion(int indice) override;
  int CantidadOpciones() const override;
  std::optional<int> EtiquetaSeleccionada() const override;

 private:
  template <typename T>
  friend LRESULT CALLBACK ProcedimientoDeObjeto(HWND, UINT, WPARAM, LPARAM);
  void Enlazar(HWND hwnd) { hwnd_.reset(hwnd); }
  void Soltar() { (void)hwnd_.release(); }
  LRESULT Procedimiento(UINT mensaje, WPARAM w, LPARAM l);
  void Comando(int id, int notificacion);
  bool Dibujar(const DRAWITEMSTRUCT& di);
  // Places every part and makes fonts and pictures for a DPI.
  void Disponer(int dpi);
  void DisponerOpciones();
  void DisponerProgreso();
  // The pictures for the DPI and the colours.
  void RenderizarArte();
  // Colours from the system's settings: the design's, or the system's in high contrast.
  void AplicarPaleta();
  void ActualizarTabulador();
  // Runs an event handler; what escapes it is shown as the application would.
  void Atender(const std::function<void()>& manejador);

  struct Opcion {
    HWND hwnd;
    int etiqueta;
  };

  HINSTANCE instancia_;
  // The look's resources live longer than the window that uses them. Without one of them the
  // window still works, only without that picture or font.
  std::optional<FuentesIncrustadas> fuentes_;
  std::optional<Imagen> cabecera_;
  std::optional<Imagen> cerrarNormal_;
  std::optional<Imagen> cerrarEncima_;
  std::optional<Imagen> cerrarDeshabilitado_;
  Menu popupMenu1_;
  int dpi_ = 96;
  Fuente fuenteVentana_;
  Fuente fuenteEtiqueta_;
  Fuente fuenteOpciones_;
  Fuente fuenteContinuar_;
  MapaBits imagen_;
  SIZE tamanioImagen_{0, 0};
  Glifos glifosCerrar_;
  EstiloOpcion estiloOpcion_;
  EstiloBoton estiloContinuar_;
  EstiloBoton estiloCerrar_;
  bool (*altoContraste_)();
  Paleta paleta_;
  Pincel pincelFondo_;
  Fuente fuenteProgreso_;  // the progress line's, when a long text needs it smaller
  TextoDispuesto progreso_;
  RECT continuar_{};  // where "Continuar" is, in client pixels

  ManejadoresVentana manejadores_;
  bool mostrada_ = false;
  bool terminar_ = false;
  HWND focoGuardado_ = nullptr;

  // Last: the windows go before the resources they draw with.
  VentanaPropia hwnd_;
  std::unique_ptr<TPanelVantra> panelVantra8_;
  std::unique_ptr<TPanelVantra> panelVantra3_;
  HWND cxImage1_ = nullptr;
  HWND lblVersion_ = nullptr;
  HWND cxRdnVersion_ = nullptr;
  HWND btnContinuar_ = nullptr;
  HWND btnCerrar_ = nullptr;
  HWND lblProgreso_ = nullptr;
  std::vector<Opcion> opciones_;
};

}  // namespace vqx
