#pragma once
#include <windows.h>
#include <shellapi.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "platform/sistema.hpp"
#include "platform/funciones_sistema.hpp"

namespace vqx {

// The shell's copy: no progress window, every question answered yes, undo kept, and none of
// the shell's own error boxes, which would cover the installer's.
inline constexpr FILEOP_FLAGS kBanderasCopiaShell =
    FOF_SILENT | FOF_NOCONFIRMATION | FOF_ALLOWUNDO | FOF_NOERRORUI;

// Dispatches every message waiting for the thread. A request to quit is taken out of the queue
// (true, with its code) for the caller to post again once it is done.
bool AtenderMensajesPendientes(int& codigoSalir);

// The system folder, without a trailing backslash: where system libraries are loaded from by
// full path (SysWOW64 for a 32-bit process on 64-bit Windows). Throws when the system does not
// say.
std::string CarpetaSistema();

// `ruta` made full as the system makes it for a file operation (from the current folder, "."
// and ".." resolved); nothing, with the system's last error set, when the system cannot.
std::optional<std::string> RutaCompleta(const std::string& ruta);
std::optional<std::wstring> RutaCompleta(const std::wstring& ruta);

// Waits until `objeto` is signalled (none: only for the time) or `milisegundos` pass (INFINITE:
// no limit) while the thread's windows keep painting: the messages that arrive meanwhile are
// dispatched, and a request to quit is posted again for the loop that runs afterwards.
// Answers WAIT_OBJECT_0, WAIT_TIMEOUT, or WAIT_FAILED with the system's last error set.
DWORD EsperarAtendiendoMensajes(HANDLE objeto, DWORD milisegundos);

// Waits until `listo()` answers true or `plazo` passes, with `ventana` (if any) disabled and
// painted meanwhile: for a wait on another thread, which signals nothing this one can wait on,
// so `listo` is asked again whenever a message arrives and every few milliseconds. A request to
// quit is posted again afterwards. Answers listo().
bool EsperarConVentanaPintada(void* ventana, std::chrono::milliseconds plazo,
                              const std::function<bool()>& listo);

// Files, processes and OS queries through kernel32 and shell32.
class SistemaWin32 final : public Sistema {
 public:
  explicit SistemaWin32(const FuncionesSistema& funciones = FuncionesDelSistema())
      : funciones_(funciones) {}

  // The window that owns shell operations and is kept painted (and disabled) during waits.
  void FijarVentana(void* hwnd) { hwnd_ = hwnd; }

  bool CrearCarpetas(const std::string& ruta) override;
  bool CrearCarpetasSinVinculos(const std::string& base, const std::string& debajo) override;
  bool CopiarArchivoNuevo(const std::string& origen, const std::string& base,
                          const std::string& debajo) override;
  std::string CrearBitacora(const std::string& ruta) override;
  int CopiarArchivoShell(const std::string& origen, const std::string& destino) override;
  using Sistema::EjecutarYEsperar;
  ResultadoProceso EjecutarYEsperar(const std::string& programa, const std::string& lineaComando,
                                    std::optional<std::chrono::milliseconds> plazo) override;
  std::vector<ProcesoEnCurso> ProcesosConImagen(const std::string& nombre) override;
  bool EsWindows64() override;
  std::string CarpetaInstalador() override;
  bool ExisteArchivo(const std::string& ruta) override;
  Entrada QueHay(const std::string& ruta) override;
  bool ExisteCarpeta(const std::string& ruta) override;
  ComparacionArchivos CompararArchivos(const std::string& origen,
                                       const std::string& destino) override;

 private:
  const FuncionesSistema& funciones_;
  void* hwnd_ = nullptr;
};

}  // namespace vqx
