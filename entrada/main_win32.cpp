// Program entry, above every layer: reads the command line, takes the machine-wide lock, opens
// the log, loads the cipher library, then runs the installer window (passive with /PASIVO), the
// run without a window (/S, which wins over /PASIVO), the check (/COMPROBAR) or the uninstall.
#include <windows.h>

#include <memory>
#include <optional>

#include "firebird/biblioteca_cliente.hpp"
#include "firebird/cliente_fbclient.hpp"
#include "firebird/servicios_con_plazo.hpp"
#include "firebird/instalacion_firebird.hpp"
#include "installer/controlador.hpp"
#include "installer/linea_comandos.hpp"
#include "installer/presentacion.hpp"
#include "entrada/textos.hpp"
#include "installer/silenciosa.hpp"
#include "platform/bitacora_win32.hpp"
#include "platform/cifrado_win32.hpp"
#include "platform/funciones_sistema.hpp"
#include "platform/proceso_win32.hpp"
#include "platform/red_win32.hpp"
#include "platform/registro_win32.hpp"
#include "platform/sistema_win32.hpp"
#include "platform/texto_win32.hpp"
#include "ui/controles_comunes.hpp"
#include "ui/mensaje.hpp"
#include "ui/ventana_instalacion.hpp"

namespace {

// What is shown never fails on its characters: an error's text may come from outside.
void Caja(const std::string& texto, UINT icono) {
  const vqx::ConControlesComunes temaComun;
  MessageBoxW(nullptr, vqx::AmplioParaMostrar(texto).c_str(),
              vqx::Amplio(vqx::kTituloAplicacion).c_str(), MB_OK | icono);
}

std::string Argumentos(const std::vector<std::string>& args) {
  std::string r;
  for (const std::string& a : args)
    r += (r.empty() ? "" : " ") +
         (a.find(' ') != std::string::npos || a.empty() ? "\"" + a + "\"" : a);
  return r;
}

// The first lines of every log file: what runs, how it was started, where it writes and as whom.
void Encabezado(vqx::BitacoraArchivo& log, const std::vector<std::string>& args) {
  log.Anotar(
      vqx::TextoVersionInstalador(sizeof(void*) == 8 ? "64" : "32", vqx::VersionWindows()));
  log.Anotar(vqx::TextoArgumentos(Argumentos(args)));
  log.Anotar(vqx::TextoArchivoBitacora(log.Ruta()));
  log.Anotar(vqx::LineaCuentaDelProceso());
}

// What one run of the program knows once its command line is read.
struct Ejecucion {
  std::vector<std::string> args;
  vqx::OpcionesLinea opciones;
  // What the run does, for the meaning of its exit code in the log's last line.
  vqx::Modo Modo() const {
    return opciones.ayuda         ? vqx::Modo::Uso
           : opciones.comprobar   ? vqx::Modo::Comprobar
           : opciones.desinstalar ? vqx::Modo::Desinstalar
                                  : vqx::Modo::Instalar;
  }
  // Silent or passive: nobody may be at the screen, so no end shows a box.
  bool desatendida = false;
  // Why the safe library search could not be set; the run then ends as soon as it can say so.
  std::optional<std::string> sinCargaSegura;
};

// The ends that come before the log: the usage, a command line not understood, another run, a
// log that cannot be created. Unless `enCaja`, nothing is shown: a new log in %TEMP% gets the
// text (never /LOG, which is not opened then), when one can be created.
int TerminarAntesDelLog(const Ejecucion& e, bool enCaja, const std::string& nota,
                        const std::string& caja, UINT icono, vqx::CodigoSalida codigo) {
  if (enCaja) {
    Caja(caja, icono);
    return static_cast<int>(codigo);
  }
  try {
    const auto temporal = vqx::BitacoraArchivo::CrearEnTemporal();
    Encabezado(*temporal, e.args);
    temporal->Anotar(nota);
    temporal->Anotar(vqx::LineaCodigoSalida(codigo, e.Modo()));
  } catch (const std::exception&) {
    // Nowhere to say it: the code alone tells.
  }
  return static_cast<int>(codigo);
}

// The log: /LOG when given; else a new one in %TEMP%, so that support can ask any user for it.
// One that cannot be created throws: a run that went on without it would leave the administrator
// with nothing.
std::unique_ptr<vqx::BitacoraArchivo> AbrirBitacora(const vqx::OpcionesLinea& opciones) {
  return opciones.log ? vqx::BitacoraArchivo::Abrir(*opciones.log)
                      : vqx::BitacoraArchivo::CrearEnTemporal();
}

// The maker's cipher library, before anything is read or written: without it the installer can
// neither read a host's password nor store the module's. Throws when it cannot be loaded.
vqx::CifradoConPlazo CargarCifrado(vqx::Bitacora& log, bool desatendida) {
  // Outlives a cipher worker stuck past its deadline.
  static const vqx::PaginaAnsiSistema paginaAnsi;
  const vqx::BibliotecaCifrado biblioteca = vqx::CargarBibliotecaCifrado(
      vqx::SistemaWin32().CarpetaInstalador(), vqx::CarpetaSistema());
  log.Anotar(vqx::TextoBibliotecaCifrado(biblioteca.ruta));
  // A library that never answers ends the run with 2 at the deadline, nothing written after.
  return vqx::CifradoConPlazo(
      std::make_shared<vqx::CifradoBiblioteca>(biblioteca.encriptar, biblioteca.desencriptar,
                                               paginaAnsi),
      [desatendida](const std::string& texto) {
        if (!desatendida) Caja(texto, MB_ICONERROR);
        vqx::TerminarAnormal(texto);
      });
}

// The installer window (passive with /PASIVO) over the real parts, until it closes.
vqx::CodigoSalida MostrarVentana(HINSTANCE instancia, const vqx::OpcionesLinea& opciones,
                                 vqx::Entorno& entorno, vqx::SistemaWin32& sistema,
                                 vqx::RedWin32& red, vqx::ServiciosConPlazo& servicios,
                                 vqx::Bitacora& log, const std::string& rutaLog) {
  vqx::VentanaInstalacion ventana(instancia);
  vqx::TFrmInstalacion frm(ventana, ventana, entorno);
  frm.FijarBitacora(log);
  frm.FijarRutaBitacora(rutaLog);
  frm.FijarAplicativoPedido(opciones.aplicativo);
  frm.FijarPasivo(opciones.pasivo);
  ventana.Conectar(frm);
  sistema.FijarVentana(ventana.Hwnd());
  red.FijarVentana(ventana.Hwnd());
  // A services call waited for on the window's thread keeps the window painted.
  servicios.FijarEspera([hwnd = ventana.Hwnd()](std::chrono::milliseconds plazo,
                                                const std::function<bool()>& listo) {
    return vqx::EsperarConVentanaPintada(hwnd, plazo, listo);
  });
  // Filled, then painted, then the gate: the user sees the window while the server is asked.
  frm.FormCreate();
  ventana.Mostrar();
  frm.FormShow();
  ventana.Ejecutar();
  return frm.CodigoDeSalida();
}

// The check and the uninstall show only the message dialog, and nothing when silent.
vqx::MostrarDialogo DialogoDeMensaje(const Ejecucion& e) {
  if (e.opciones.silencioso) return {};
  return [](const std::string& texto, vqx::TipoDialogo tipo, vqx::Botones botones) {
    const vqx::ConControlesComunes temaComun;
    return vqx::MostrarMensaje(nullptr, texto, tipo, botones, 0);
  };
}

// The real parts, then the front end the command line asks for: the check, the run without a
// window, or the window.
vqx::CodigoSalida Atender(HINSTANCE instancia, const Ejecucion& e, vqx::Cifrado& cifrado,
                          vqx::Bitacora& log, const std::string& rutaLog) {
  // Outlive everything below: a services worker stuck past its deadline may still load the
  // client library, which it looks for in the reader's last reading.
  static vqx::RegistroWin32 registro;
  static vqx::RedWin32 red;
  static vqx::LectorFirebird lector(registro, red);
  vqx::SistemaWin32 sistema;
  // Each services call has its deadline; a client stuck past it is kept loaded to the end.
  // The library comes from the step's reading, taken before any services call.
  vqx::ServiciosConPlazo servicios(std::make_shared<vqx::ClienteFbClient>([] {
    return vqx::CandidatasBibliotecaCliente(lector.Ultima(), vqx::CarpetaSistema());
  }));
  vqx::Entorno entorno{registro, cifrado, sistema, servicios, red, lector};
  const vqx::OpcionesLinea& opciones = e.opciones;
  // Only a check: its findings in the log, and in the message dialog unless silent.
  if (opciones.comprobar)
    return vqx::EjecutarComprobacion(entorno, log, opciones.aplicativo, DialogoDeMensaje(e),
                                     rutaLog);
  // No window and no dialog: what the window would show goes to the log.
  if (opciones.silencioso)
    return vqx::EjecutarSilencioso(entorno, log, opciones.aplicativo, rutaLog);
  return MostrarVentana(instancia, opciones, entorno, sistema, red, servicios, log, rutaLog);
}

// From the log on: every end is logged with its code, and an error is shown too unless nobody
// watches the run.
int CorrerConBitacora(HINSTANCE instancia, const Ejecucion& e, bool candadoGlobal,
                      vqx::BitacoraArchivo& log) {
  Encabezado(log, e.args);
  // Named by every message that reports problems or an error.
  const std::string& rutaLog = log.Ruta();
  // An abnormal end says why in the log, and how it ended; no longer once the log is gone.
  vqx::FijarNotaFinAnormal([&log, modo = e.Modo()](const std::string& texto) {
    log.Anotar(vqx::TextoLineaError(texto));
    log.Anotar(vqx::LineaCodigoSalida(vqx::CodigoSalida::NoCompletado, modo));
  });
  struct SinNota {
    ~SinNota() { vqx::FijarNotaFinAnormal(nullptr); }
  } sinNota;

  vqx::CodigoSalida codigo = vqx::CodigoSalida::NoCompletado;
  std::optional<std::string> error = e.sinCargaSegura;
  if (!error) {
    if (candadoGlobal) log.Anotar(vqx::kCandadoGlobal);
    try {
      if (e.opciones.desinstalar) {
        // The uninstall only removes values: it needs no cipher library, which a deployment
        // tool's cache may no longer hold beside the exe. Asked first and told in the message
        // dialog unless silent.
        vqx::RegistroWin32 registro;
        codigo = vqx::EjecutarDesinstalacion(registro, log, DialogoDeMensaje(e), rutaLog);
      } else {
        vqx::CifradoConPlazo cifrado = CargarCifrado(log, e.desatendida);
        codigo = Atender(instancia, e, cifrado, log, rutaLog);
      }
    } catch (const std::exception& ex) {
      error = ex.what();
    }
  }
  // An error that stops the run before anything was done: told, then code 2.
  if (error) {
    log.Anotar(vqx::TextoLineaError(*error));
    if (!e.desatendida) Caja(vqx::ConBitacora(*error, rutaLog), MB_ICONERROR);
    codigo = vqx::CodigoSalida::NoCompletado;
  }
  log.Anotar(vqx::LineaCodigoSalida(codigo, e.Modo()));
  return static_cast<int>(codigo);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instancia, HINSTANCE, PWSTR, int) {
  using vqx::CodigoSalida;
  Ejecucion e;
  // The command line first (the C runtime has split it already): a silent run must not show
  // the message of a system without the safe library search.
  e.args = vqx::ArgumentosDelProceso();
  // Two /LOG spellings of one file are one log: compared as full paths, as Windows does.
  e.opciones = vqx::AnalizarLineaComandos(e.args, [](const std::string& ruta) {
    return vqx::RutaCompleta(ruta).value_or(ruta);
  });
  e.desatendida = e.opciones.silencioso || e.opciones.pasivo;
  // A silent run shows nothing: the window's libraries are never loaded then.
  if (!e.opciones.silencioso) vqx::DesactivarMetodoDeEntrada();
  // Before anything can load a library.
  try {
    vqx::RestringirBusquedaDeBibliotecas(vqx::FuncionesDelSistema());
  } catch (const std::exception& ex) {
    e.sinCargaSegura = ex.what();
  }
  // A fault nobody handles (inside the cipher library, say) ends the run with 2, noted in the
  // log once there is one; an unattended run never shows the system's crash dialog.
  vqx::PrepararFinAnormal(e.desatendida);

  // The usage and a command line not understood show in a box unless silent, as they always
  // did: /PASIVO promises nothing of a line that is not understood.
  const bool cajaDeLinea = !e.opciones.silencioso;
  if (e.opciones.ayuda)
    return TerminarAntesDelLog(e, cajaDeLinea, vqx::kTextoUso, vqx::kTextoUso,
                               MB_ICONINFORMATION, CodigoSalida::Instalado);
  if (e.opciones.error)
    return TerminarAntesDelLog(e, cajaDeLinea,
                               vqx::TextoLineaNoReconocida(*e.opciones.error, vqx::kTextoUso),
                               *e.opciones.error + "\n\n" + vqx::kTextoUso, MB_ICONERROR,
                               CodigoSalida::LineaComandos);

  // The command line is sound: now the lock, before the log. A second run with the same /LOG
  // must say "another run" (6, which a deployment tool retries), not stumble on the file the
  // first one holds open. Its note goes where a run without /LOG would write it.
  const vqx::CandadoInstalador candado(vqx::FuncionesDelSistema());
  if (candado.Estado() != vqx::EstadoCandado::Tomado)
    return TerminarAntesDelLog(
        e, !e.desatendida,
        candado.EnEspacioPrivado() ? vqx::kOtraEjecucion
                                   : std::string(vqx::kCandadoGlobal) + "\n" + vqx::kOtraEjecucion,
        vqx::kOtraEjecucion, MB_ICONWARNING, CodigoSalida::OtraEjecucion);

  std::unique_ptr<vqx::BitacoraArchivo> archivo;
  try {
    archivo = AbrirBitacora(e.opciones);
  } catch (const std::exception& ex) {
    return TerminarAntesDelLog(e, !e.desatendida, vqx::TextoLineaError(ex.what()), ex.what(),
                               MB_ICONERROR, CodigoSalida::LineaComandos);
  }
  return CorrerConBitacora(instancia, e, !candado.EnEspacioPrivado(), *archivo);
}
