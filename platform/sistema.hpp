#pragma once
// What the core asks of the file system, the processes and the OS, and where a long step
// reports.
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

// What a name on the disk is. A symbolic link or a junction (any reparse point) is a link,
// wherever it leads and whether or not that exists.
enum class Entrada { Nada, Archivo, Carpeta, Vinculo };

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
  // Creates the empty file `ruta` for another program's log, or the next free name after it
  // (CandidatoBitacora) when that one is taken, under the rules of the run's own log: created
  // new, one name on the disk, no reparse point, its final path the one asked for (no folder on
  // the way is a link). Answers the name the file got; throws ErrorInstalador with why when it
  // cannot.
  virtual std::string CrearBitacora(const std::string& ruta) = 0;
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
  // What `ruta` names, a link at its last level not followed; nothing also when it cannot be
  // asked.
  virtual Entrada QueHay(const std::string& ruta) = 0;
  virtual bool ExisteCarpeta(const std::string& ruta) = 0;
  // Whether `destino` holds the same bytes as `origen`.
  virtual ComparacionArchivos CompararArchivos(const std::string& origen,
                                               const std::string& destino) = 0;
};

}  // namespace vqx
