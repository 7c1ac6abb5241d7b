// Program entry, above every layer: reads the command line, opens the log, takes the
// machine-wide lock, then runs the installer window (passive with /PASIVO), the run without a
// window (/S, which wins over /PASIVO) or the check (/COMPROBAR).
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

}  // namespace

int WINAPI wWinMain(HINSTANCE instancia, HINSTANCE, PWSTR, int) {
  using vqx::CodigoSalida;
  // The command line first (the C runtime has split it already): a silent run must not show
  // the message of a system without the safe library search.
  const std::vector<std::string> args = vqx::ArgumentosDelProceso();
  vqx::DesactivarMetodoDeEntrada();
  // Two /LOG spellings of one file are one log: compared as full paths, as Windows does.
  const vqx::OpcionesLinea opciones =
      vqx::AnalizarLineaComandos(args, [](const std::string& ruta) {
        return vqx::RutaCompleta(ruta).value_or(ruta);
      });
  // Before anything can load a library; without the safe search the installer ends here.
  std::optional<std::string> sinCargaSegura;
  try {
    vqx::RestringirBusquedaDeBibliotecas(vqx::FuncionesDelSistema());
  } catch (const std::exception& e) {
    sinCargaSegura = e.what();
  }
  const bool silencioso = opciones.silencioso;
  // A fault nobody handles (inside the cipher library, say) ends the run with 2, noted in the
  // log once there is one; an unattended run never shows the system's crash dialog.
  vqx::PrepararFinAnormal(silencioso || opciones.pasivo);

  // The ends that come before the log: the usage, a command line not understood, a /LOG that
  // cannot be used. With a silent switch nothing is shown: a new log in %TEMP% gets the text
  // (never /LOG, which is not opened then).
  const auto antesDelLog = [&](const std::string& nota, const std::string& caja, UINT icono,
                               CodigoSalida codigo) {
    if (!silencioso) {
      Caja(caja, icono);
    } else if (auto temporal = vqx::BitacoraArchivo::CrearEnTemporal()) {
      Encabezado(*temporal, args);
      temporal->Anotar(nota);
      temporal->Anotar(vqx::LineaCodigoSalida(codigo));
    }
    return static_cast<int>(codigo);
  };
  if (opciones.ayuda)
    return antesDelLog(vqx::kTextoUso, vqx::kTextoUso, MB_ICONINFORMATION,
                       CodigoSalida::Instalado);
  if (opciones.error)
    return antesDelLog(vqx::TextoLineaNoReconocida(*opciones.error, vqx::kTextoUso),
                       *opciones.error + "\n\n" + vqx::kTextoUso, MB_ICONERROR,
                       CodigoSalida::LineaComandos);

  // The command line is sound: now the lock, before the log. A second run with the same /LOG
  // must say "another run" (6, which a deployment tool retries), not stumble on the file the
  // first one holds open. Its note goes where a run without /LOG would write it.
  const vqx::CandadoInstalador candado(vqx::FuncionesDelSistema());
  if (candado.Estado() != vqx::EstadoCandado::Tomado)
    return antesDelLog(
        candado.EnEspacioPrivado() ? vqx::kOtraEjecucion
                                   : std::string(vqx::kCandadoGlobal) + "\n" + vqx::kOtraEjecucion,
        vqx::kOtraEjecucion, MB_ICONWARNING, CodigoSalida::OtraEjecucion);

  // Now the log. A /LOG that cannot be used stops the run, as an explicit log that silently did
  // not exist would leave the administrator with nothing. Without /LOG every run writes a new
  // one in %TEMP%: support can ask any user for it.
  std::unique_ptr<vqx::BitacoraArchivo> archivo;
  try {
    if (opciones.log)
      archivo = vqx::BitacoraArchivo::Abrir(*opciones.log);
    else
      archivo = vqx::BitacoraArchivo::CrearEnTemporal();
  } catch (const std::exception& e) {
    return antesDelLog(vqx::TextoLineaError(e.what()), e.what(), MB_ICONERROR,
                       CodigoSalida::LineaComandos);
  }
  vqx::BitacoraNula sinArchivo;
  vqx::Bitacora& log = archivo ? static_cast<vqx::Bitacora&>(*archivo) : sinArchivo;
  // Asked only when written: who the account is may take a call to the system's authority.
  if (archivo) Encabezado(*archivo, args);
  // Named by every message that reports problems or an error.
  const std::string rutaLog = archivo ? archivo->Ruta() : std::string();
  const auto terminar = [&log, &opciones](CodigoSalida codigo) {
    log.Anotar(vqx::LineaCodigoSalida(codigo, opciones.desinstalar));
    return static_cast<int>(codigo);
  };
  // An abnormal end says why in the log, and how it ended; no longer once the log is gone.
  vqx::FijarNotaFinAnormal([&log](const std::string& texto) {
    log.Anotar(vqx::TextoLineaError(texto));
    log.Anotar(vqx::LineaCodigoSalida(CodigoSalida::NoCompletado));
  });
  struct SinNota {
    ~SinNota() { vqx::FijarNotaFinAnormal(nullptr); }
  } sinNota;

  // An error that stops the run before anything was done: told, then code 2.
  const auto fallar = [&](const std::string& texto) {
    log.Anotar(vqx::TextoLineaError(texto));
    if (!silencioso) Caja(vqx::ConBitacora(texto, rutaLog), MB_ICONERROR);
    return terminar(CodigoSalida::NoCompletado);
  };

  if (sinCargaSegura) return fallar(*sinCargaSegura);

  if (!candado.EnEspacioPrivado()) log.Anotar(vqx::kCandadoGlobal);

  // The maker's cipher library, before anything is read or written: without it the installer
  // can neither read a host's password nor store the module's.
  // Outlives a cipher worker stuck past its deadline.
  static const vqx::PaginaAnsiSistema paginaAnsi;
  std::optional<vqx::CifradoConPlazo> cifrado;
  try {
    const vqx::BibliotecaCifrado biblioteca =
        vqx::CargarBibliotecaCifrado(vqx::SistemaWin32().CarpetaInstalador(),
                                     vqx::CarpetaSistema());
    log.Anotar(vqx::TextoBibliotecaCifrado(biblioteca.ruta));
    // A library that never answers ends the run with 2 at the deadline, nothing written after.
    cifrado.emplace(std::make_shared<vqx::CifradoBiblioteca>(biblioteca.encriptar,
                                                             biblioteca.desencriptar, paginaAnsi),
                    [silencioso](const std::string& texto) {
                      if (!silencioso) Caja(texto, MB_ICONERROR);
                      vqx::TerminarAnormal(texto);
                    });
  } catch (const std::exception& e) {
    return fallar(e.what());
  }

  // Outlive everything below: a services worker stuck past its deadline may still load the
  // client library, which it looks for in the reader's last reading.
  static vqx::RegistroWin32 registro;
  static vqx::RedWin32 red;
  static vqx::LectorFirebird lector(registro, red);
  try {
    vqx::SistemaWin32 sistema;
    // Each services call has its deadline; a client stuck past it is kept loaded to the end.
    // The library comes from the step's reading, taken before any services call.
    vqx::ServiciosConPlazo servicios(std::make_shared<vqx::ClienteFbClient>([] {
      return vqx::CandidatasBibliotecaCliente(lector.Ultima(), vqx::CarpetaSistema());
    }));
    vqx::Entorno entorno{registro, *cifrado, sistema, servicios, red, lector};
    // The check and the uninstall show only the message dialog, and nothing when silent.
    vqx::MostrarDialogo dialogo;
    if (!silencioso)
      dialogo = [](const std::string& texto, vqx::TipoDialogo tipo, vqx::Botones botones) {
        const vqx::ConControlesComunes temaComun;
        return vqx::MostrarMensaje(nullptr, texto, tipo, botones, 0);
      };
    // Only a check: its findings in the log, and in the message dialog unless silent.
    if (opciones.comprobar) {
      const vqx::Resultado r = vqx::EjecutarComprobacion(entorno, log, opciones.aplicativo);
      const vqx::MensajeFinal m = vqx::MensajeDeLaComprobacion(r);
      log.Anotar(vqx::LineaMensaje(m.texto, m.tipo));
      if (dialogo)
        (void)dialogo(vqx::MensajeDeLaComprobacion(r, rutaLog).texto, m.tipo,
                      static_cast<vqx::Botones>(vqx::Boton::Aceptar));
      return terminar(r.codigo);
    }
    // The uninstall: asked first and told in the message dialog unless silent.
    if (opciones.desinstalar)
      return terminar(vqx::EjecutarDesinstalacion(entorno, log, dialogo, rutaLog));
    // No window and no dialog: what the window would show goes to the log.
    if (silencioso)
      return terminar(vqx::EjecutarSilencioso(entorno, log, opciones.aplicativo, rutaLog));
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
    return terminar(frm.CodigoDeSalida());
  } catch (const std::exception& e) {
    return fallar(e.what());
  }
}
