#pragma once
#include <memory>
#include <string>

#include "platform/bitacora.hpp"
#include "platform/manejador_win32.hpp"

namespace vqx {

// The log file: UTF-8 with a byte-order mark, CRLF, each line with the local time. A note that
// cannot be written is lost; the run goes on.
class BitacoraArchivo final : public Bitacora {
 public:
  // The file the administrator named, resolved to a full path (its folder must exist: it is not
  // created). An existing file is opened as it is, refused when it has other names or is a
  // reparse point (RechazoArchivoBitacora), and only then emptied: checking the path before
  // opening it would leave a race. Throws ErrorInstalador with the reason; nothing was written.
  static std::unique_ptr<BitacoraArchivo> Abrir(const std::string& ruta);
  // A new file %TEMP%\InstalarTributa-<fecha>-<hora>-<proceso>.log. The temporary folder of a
  // run as SYSTEM is shared, so the file is always created new, never opened through a file or
  // link that is already there. Null when none could be created.
  static std::unique_ptr<BitacoraArchivo> CrearEnTemporal();

  BitacoraArchivo(const BitacoraArchivo&) = delete;
  BitacoraArchivo& operator=(const BitacoraArchivo&) = delete;

  const std::string& Ruta() const { return ruta_; }
  void Anotar(std::string_view texto) override;

 private:
  BitacoraArchivo(HandleArchivo archivo, std::string ruta);
  void Escribir(std::string_view bytes);

  HandleArchivo archivo_;
  std::string ruta_;
};

}  // namespace vqx
