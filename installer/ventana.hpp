#pragma once
// What the front ends ask of the window that shows a run: the host choices, the message dialog,
// the progress line. The engine and the layers below it never see a window.
#include <cstdint>
#include <optional>
#include <string>

namespace vqx {

// The radio group of host choices (cxRdnVersion): items with a caption and a tag.
class GrupoOpciones {
 public:
  virtual ~GrupoOpciones() = default;
  virtual void AgregarOpcion(const std::string& titulo, int etiqueta) = 0;
  virtual void SeleccionarOpcion(int indice) = 0;
  virtual int CantidadOpciones() const = 0;
  // The tag of the selected item, or nullopt when none is selected.
  virtual std::optional<int> EtiquetaSeleccionada() const = 0;
};

enum class TipoDialogo { Advertencia = 0, Error = 1, Informacion = 2, Confirmacion = 3,
                         Personalizado = 4 };

// Buttons of the message dialog, in the dialog's fixed order.
enum class Boton : std::uint16_t {
  Si = 1 << 0, No = 1 << 1, Aceptar = 1 << 2, Cancelar = 1 << 3, Abortar = 1 << 4,
  Reintentar = 1 << 5, Ignorar = 1 << 6, Todo = 1 << 7, NoATodo = 1 << 8, SiATodo = 1 << 9,
  Ayuda = 1 << 10,
};
using Botones = std::uint16_t;
constexpr Botones operator|(Boton a, Boton b) {
  return static_cast<Botones>(static_cast<Botones>(a) | static_cast<Botones>(b));
}
constexpr Botones operator|(Botones a, Boton b) {
  return static_cast<Botones>(a | static_cast<Botones>(b));
}
constexpr bool Contiene(Botones botones, Boton b) {
  return (botones & static_cast<Botones>(b)) != 0;
}

// Which button closed a modal dialog; 0 when it was closed otherwise.
enum class ResultadoModal { Ninguno = 0, Aceptar = 1, Cancelar = 2, Abortar = 3, Reintentar = 4,
                            Ignorar = 5, Si = 6, No = 7, Todo = 8, NoATodo = 9, SiATodo = 10,
                            Ayuda = 11 };

// What the window's adapter asks of its window and of the application around it.
class Ventana {
 public:
  virtual ~Ventana() = default;
  virtual void FijarTitulo(const std::string& titulo) = 0;
  // Closes (and so frees) the main window, which ends the program.
  virtual void Cerrar() = 0;
  // The same after this many milliseconds, the window shown and answering meanwhile.
  virtual void CerrarEn(unsigned milisegundos) = 0;
  // Requests the program's end; it happens as soon as the message loop runs.
  virtual void TerminarAplicacion() = 0;
  // The application's default error box for an error nobody caught.
  virtual void MostrarError(const std::string& texto) = 0;
  // A plain message box with one OK button, captioned with the application title.
  virtual void MensajeSimple(const std::string& texto) = 0;
  // The Spanish message dialog.
  virtual ResultadoModal MostrarMensaje(const std::string& texto, TipoDialogo tipo,
                                        Botones botones) = 0;
  // Shown while a long step blocks the window (empty text: hide it).
  virtual void MostrarProgreso(const std::string& texto) = 0;
};

}  // namespace vqx
