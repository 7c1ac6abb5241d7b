// Program entry, above every layer: reads the command line, takes the machine-wide lock, opens
// the log, then runs the installer window, or the run without a window (/S).
#include <windows.h>

#include <memory>
#include <optional>

#include "firebird/biblioteca_cliente.hpp"
#include "firebird/cliente_fbclient.hpp"
#include "firebird/servicios_con_plazo.hpp"
#include "installer/controlador.hpp"
#include "installer/linea_comandos.hpp"
#include "installer/ventana_anotada.hpp"
#include "platform/bitacora_win32.hpp"
#include "platform/cifrado_win32.hpp"
#include "platform/funciones_sistema.hpp"
#include "platform/proceso_win32.hpp"
#include "platform/red_win32.hpp"
#include "platform/registro_win32.hpp"
#include "platform/sistema_win32.hpp"
#include "platform/texto_win32.hpp"
#include "ui/controles_comunes.hpp"
#include "ui/ventana_instalacion.hpp"

namespace {

constexpr char kOtraEjecucion[] =
    "La instalación de Tributa 2023 ya se está ejecutando en este equipo. Espere a que termine "
    "y, si hace falta, vuelva a ejecutarla.";

std::string CarpetaSistema() {
  wchar_t buffer[MAX_PATH];
  const UINT n = GetSystemDirectoryW(buffer, MAX_PATH);
  return vqx::Estrecho(std::wstring(buffer, n < MAX_PATH ? n : 0));
}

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
  return r.empty() ? "(ninguno)" : r;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instancia, HINSTANCE, PWSTR, int) {
  using vqx::CodigoSalida;
  // The command line first (the C runtime has split it already): a silent run must not show
  // the message of a system without the safe library search.
  const std::vector<std::string> args = vqx::ArgumentosDelProceso();
  vqx::DesactivarMetodoDeEntrada();
  const vqx::OpcionesLinea opciones = vqx::AnalizarLineaComandos(args);
  // Before anything can load a library; without the safe search the installer ends here.
  std::optional<std::string> sinCargaSegura;
  try {
    vqx::RestringirBusquedaDeBibliotecas(vqx::FuncionesDelSistema());
  } catch (const std::exception& e) {
    sinCargaSegura = e.what();
  }
  if (opciones.ayuda && !sinCargaSegura) {
    Caja(vqx::kTextoUso, MB_ICONINFORMATION);
    return static_cast<int>(CodigoSalida::Instalado);
  }
  const bool silencioso = opciones.silencioso;

  std::unique_ptr<vqx::Bitacora> archivo;
  if (opciones.log)
    archivo = vqx::BitacoraArchivo::Abrir(*opciones.log);
  else if (silencioso)
    archivo = vqx::BitacoraArchivo::CrearEnTemporal();
  vqx::BitacoraNula sinArchivo;
  vqx::Bitacora& log = archivo ? *archivo : sinArchivo;
  log.Anotar(std::string("Instalador de Tributa 2023, versión " VQX_VERSION ", ") +
             (sizeof(void*) == 8 ? "64" : "32") + " bits, en " + vqx::VersionWindows() + ".");
  log.Anotar("Argumentos: " + Argumentos(args));
  const auto terminar = [&log](CodigoSalida codigo) {
    log.Anotar(vqx::LineaCodigoSalida(codigo));
    return static_cast<int>(codigo);
  };

  // An error that stops the run before anything was done: told, then code 2.
  const auto fallar = [&](const std::string& texto) {
    log.Anotar("Error: " + texto);
    if (!silencioso) Caja(texto, MB_ICONERROR);
    return terminar(CodigoSalida::NoCompletado);
  };

  if (sinCargaSegura) return fallar(*sinCargaSegura);

  if (opciones.error) {
    log.Anotar("Línea de comandos no reconocida: " + *opciones.error);
    if (!silencioso) Caja(*opciones.error + "\n\n" + vqx::kTextoUso, MB_ICONERROR);
    return terminar(CodigoSalida::LineaComandos);
  }

  const vqx::CandadoInstalador candado;
  if (candado.Estado() != vqx::EstadoCandado::Tomado) {
    log.Anotar(kOtraEjecucion);
    if (!silencioso) Caja(kOtraEjecucion, MB_ICONWARNING);
    return terminar(CodigoSalida::OtraEjecucion);
  }

  // The maker's cipher library, before anything is read or written: without it the installer
  // can neither read a host's password nor store the module's.
  const vqx::PaginaAnsiSistema paginaAnsi;
  std::optional<vqx::CifradoBiblioteca> cifrado;
  try {
    const vqx::BibliotecaCifrado biblioteca =
        vqx::CargarBibliotecaCifrado(vqx::SistemaWin32().CarpetaInstalador(), CarpetaSistema());
    log.Anotar("Biblioteca de cifrado: " + biblioteca.ruta + ".");
    cifrado.emplace(biblioteca.encriptar, biblioteca.desencriptar, paginaAnsi);
  } catch (const std::exception& e) {
    return fallar(e.what());
  }

  try {
    vqx::RegistroWin32 registro;
    vqx::SistemaWin32 sistema;
    vqx::RedWin32 red;
    // Each services call has its deadline; a client stuck past it is kept loaded to the end.
    vqx::ServiciosConPlazo servicios(std::make_shared<vqx::ClienteFbClient>(
        [&registro] { return vqx::CandidatasBibliotecaCliente(registro, CarpetaSistema()); }));
    if (silencioso) {
      // No window and no dialog: what the window would show goes to the log.
      vqx::VentanaAnotada sinVentana(log, nullptr);
      vqx::OpcionesSinVentana opcionesHost;
      vqx::TFrmInstalacion frm(sinVentana, opcionesHost, registro, *cifrado, sistema, servicios,
                               red);
      frm.FijarBitacora(log);
      frm.FijarAplicativoPedido(opciones.aplicativo);
      return terminar(frm.EjecutarSilencioso());
    }
    vqx::VentanaInstalacion ventana(instancia);
    vqx::VentanaAnotada anotada(log, &ventana);
    vqx::TFrmInstalacion frm(anotada, ventana, registro, *cifrado, sistema, servicios, red);
    frm.FijarBitacora(log);
    frm.FijarAplicativoPedido(opciones.aplicativo);
    ventana.Conectar(frm);
    sistema.FijarVentana(ventana.Hwnd());
    red.FijarVentana(ventana.Hwnd());
    // Filled, then painted, then the gate: the user sees the window while the server is asked.
    frm.FormCreate();
    ventana.Mostrar();
    frm.FormShow();
    ventana.Ejecutar();
    return terminar(frm.FCodigoSalida);
  } catch (const std::exception& e) {
    return fallar(e.what());
  }
}
