#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/proceso.hpp"

namespace vqx {

// Where a long step reports what it waits for (empty text: it is over). The core reports;
// a front end shows it or notes it.
using Avance = std::function<void(const std::string& texto)>;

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

struct ResultadoProceso {
  bool iniciado = false;
  std::uint32_t codigoSalida = 0;
  std::uint32_t error = 0;  // the system's error code when it did not start or the wait failed
  bool esperaFallida = false;  // started, but whether it ended is unknown: it may still run
  bool sigueCorriendo = false;  // started and still running when the wait's limit came: left so
  std::uint32_t pid = 0;        // the process's id, once started
};

// A running process: its id, the full path of its image (empty when it cannot be read) and what
// its token says (nothing when it cannot be read).
struct ProcesoEnCurso {
  std::uint32_t pid = 0;
  std::string imagen;
  std::optional<TokenProceso> token;
};

// Why the run does not write below `ruta`: it is a link (a junction any user can make) that may
// lead anywhere, the system's folders included.
inline std::string TextoVinculoEnRuta(const std::string& ruta) {
  return "La carpeta " + ruta +
         " es un vínculo simbólico o un punto de unión, o lleva a otra carpeta: la instalación no "
         "escribe a través de ella. Reemplácela por una carpeta común y ejecute nuevamente la "
         "instalación.";
}

enum class ComparacionArchivos { Iguales, Distintos, SinOrigen, SinDestino };

// File, process and OS services.
class Sistema {
 public:
  virtual ~Sistema() = default;
  // Creates the folder with every missing level; true when it exists afterwards.
  virtual bool CrearCarpetas(const std::string& ruta) = 0;
  // Creates `debajo` ("\\Ravozo QX\\2023") below `base` (the host's folder, created with every
  // missing level when missing). Each level of `debajo` must be a real folder: one that is a
  // symbolic link or a junction, or leads elsewhere, throws ErrorInstalador with
  // TextoVinculoEnRuta, and nothing is created below it. True when the folder exists afterwards.
  virtual bool CrearCarpetasSinVinculos(const std::string& base, const std::string& debajo) = 0;
  // Copies `origen` to a new file `base` + `debajo` (...\\2023\\vantraxx.mqx), created only where
  // no file of that name is, through its handle: a level below `base` that is a link, or a new
  // file whose final path leads elsewhere, throws ErrorInstalador (the new file is deleted
  // again). True when copied.
  virtual bool CopiarArchivoNuevo(const std::string& origen, const std::string& base,
                                  const std::string& debajo) = 0;
  // Plain file copy that replaces an existing target; true on success.
  virtual bool CopiarArchivo(const std::string& origen, const std::string& destino) = 0;
  // The shell's copy operation (FO_COPY, silent, no confirmation, undo kept); its result code.
  virtual int CopiarArchivoShell(const std::string& origen, const std::string& destino) = 0;
  // Starts `programa` (a full path, never searched for) with `lineaComando` and waits for it,
  // keeping the window painted meanwhile: without a limit, or up to `plazo`, after which it is
  // left running (never ended) and reported so.
  virtual ResultadoProceso EjecutarYEsperar(const std::string& programa,
                                            const std::string& lineaComando,
                                            std::optional<std::chrono::milliseconds> plazo) = 0;
  ResultadoProceso EjecutarYEsperar(const std::string& programa,
                                    const std::string& lineaComando) {
    return EjecutarYEsperar(programa, lineaComando, std::nullopt);
  }
  // The running processes whose image file is named `nombre` (no folder; without case), in
  // any folder.
  virtual std::vector<ProcesoEnCurso> ProcesosConImagen(const std::string& nombre) = 0;
  virtual bool EsWindows64() = 0;
  // The folder of the running installer, without a trailing backslash.
  virtual std::string CarpetaInstalador() = 0;
  virtual bool ExisteArchivo(const std::string& ruta) = 0;
  virtual bool ExisteCarpeta(const std::string& ruta) = 0;
  // Whether `destino` holds the same bytes as `origen`.
  virtual ComparacionArchivos CompararArchivos(const std::string& origen,
                                               const std::string& destino) = 0;
};

}  // namespace vqx
