#pragma once
#include <memory>
#include <optional>
#include <string>

#include "platform/bitacora.hpp"
#include "platform/funciones_sistema.hpp"
#include "platform/manejador_win32.hpp"

namespace vqx {

// Where the open file `archivo` (a HANDLE) really is, as a plain path ("C:\\...", "\\\\servidor\\...")
// with every link on the way resolved; nullopt when the system does not say.
std::optional<std::wstring> RutaFinal(void* archivo);
// The path with each short (8.3) name of an existing part written in full; as it is otherwise.
std::wstring RutaLarga(const std::wstring& ruta);

// A new file for a log at `ruta` (a full path), or at the next free name after it
// (CandidatoBitacora): a name already taken, by anything, a link included, is left alone. It is
// created new and judged by its handle as the administrator's log is (one name, no reparse point,
// its final path the one asked for), then opened again with `acceso`, shared for `compartir`.
// Throws ErrorInstalador with why; a file that was refused is gone again.
struct ArchivoNuevo {
  HandleArchivo archivo;
  std::string ruta;
};
ArchivoNuevo CrearArchivoBitacora(const std::string& ruta, DWORD acceso, DWORD compartir);

// The log file: UTF-8 with a byte-order mark, CRLF, each line with the local time. A note that
// cannot be written is lost; the run goes on.
class BitacoraArchivo final : public Bitacora {
 public:
  // The file the administrator named, resolved to a full path (its folder must exist: it is not
  // created). The file is opened as it is and judged by its handle, never by its name before
  // (that would leave a race): refused when it has other names or is a reparse point
  // (RechazoArchivoBitacora), when a folder on the way leads elsewhere (RechazoRutaFinalBitacora)
  // or when it holds something that is not a log of the installer (RechazoContenidoBitacora);
  // only then emptied. Throws ErrorInstalador with the reason; nothing was written, and a file
  // that the opening created is gone again.
  static std::unique_ptr<BitacoraArchivo> Abrir(const std::string& ruta);
  // A new file InstalarTributa-<fecha>-<hora>-<proceso>.log in the run's temporary folder:
  // GetTempPath2W's where the system has it (a run as SYSTEM then gets a folder closed to
  // standard users), else GetTempPathW's. That folder may be shared, so the file is always
  // created new (CrearArchivoBitacora). Throws ErrorInstalador when none can be created.
  static std::unique_ptr<BitacoraArchivo> CrearEnTemporal(
      const FuncionesSistema& funciones = FuncionesDelSistema());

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
