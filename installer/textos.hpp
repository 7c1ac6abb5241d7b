#pragma once
// The installer's own texts for the user and for the log that support reads, together so that
// they can be read and reviewed as one. A text built around a name, a path or a code is a
// function here; the code that uses it only calls it.
#include <string>
#include <string_view>

namespace vqx {

// The usage, with the build's version and the exit codes.
extern const char kTextoUso[];

// The run's outcome.
inline constexpr char kInstalacionExitosa[] = "Instalación realizada exitosamente.";
inline constexpr char kInstalacionConProblemas[] = "La instalación terminó con problemas:";
inline constexpr char kInstalacionNoCompletada[] = "La instalación no se completó: ";
// When the Firebird setup asked for a restart, the outcome asks the user for it: the installer
// never restarts Windows itself. (After a list of problems, on a line of its own.)
#define VQX_REINICIAR_WINDOWS "Reinicie Windows para terminar la instalación de Firebird."
inline constexpr char kInstalacionExitosaReiniciar[] =
    "Instalación realizada exitosamente. " VQX_REINICIAR_WINDOWS;
inline constexpr char kReiniciarWindows[] = "\n" VQX_REINICIAR_WINDOWS;
#undef VQX_REINICIAR_WINDOWS

// The last line of a message that reports problems or an error: where the run's log is, for
// the user to send to support.
inline constexpr char kLineaBitacora[] = "\n\nDetalles en la bitácora: ";

// The check-only mode (/COMPROBAR).
inline constexpr char kComprobacionSinProblemas[] =
    "Tributa 2023 está instalado en este equipo y la comprobación no encontró problemas.";
inline constexpr char kComprobacionConProblemas[] =
    "La comprobación de Tributa 2023 encontró estos problemas:";
inline constexpr char kComprobacionNoCompletada[] = "La comprobación no se completó: ";
inline constexpr char kServidorRechazaClaveModulo[] =
    "El servidor Firebird local no acepta la clave SYSDBA guardada para Tributa 2023 (valor "
    "\"Clave SysDba\"): Tributa 2023 no podrá conectarse a sus bases de datos. Ejecute "
    "nuevamente la instalación con el aplicativo que usa este servidor.";

// The uninstall (/DESINSTALAR).
inline constexpr char kConfirmarDesinstalacion[] =
    "¿Desinstalar Tributa 2023 de este equipo?\n\nSe quitan de su registro los valores que "
    "escribe el instalador. Se conservan la carpeta y el archivo de datos, Firebird y los archivos "
    "del servidor.";
inline constexpr char kDesinstalacionNoConfirmada[] =
    "La desinstalación no se confirmó: no se quitó nada.";
// Also when there was nothing to remove: a repeated uninstall is no failure.
inline constexpr char kDesinstalado[] =
    "Tributa 2023 ya no está instalado en este equipo. Se conservaron la carpeta y el archivo de "
    "datos, Firebird y los archivos del servidor.";
inline constexpr char kDesinstalacionNoCompletada[] = "La desinstalación no se completó: ";

// The hosts.
inline constexpr char kSinAplicativos[] =
    "No se encontró ningún aplicativo compatible instalado (VANTRA Cobalto o VANTRA QX, "
    "Capulin/Aulas). Instale uno de ellos y ejecute nuevamente la instalación de Tributa 2023.";
inline constexpr char kDeteccionFallida[] =
    "La instalación no puede continuar porque falló la detección de los aplicativos "
    "instalados: ";
// After a detection that failed part way, as a problem of the run on a host it found.
inline constexpr char kDeteccionIncompleta[] =
    "La detección de los aplicativos instalados no terminó: ";
inline constexpr char kElijaAplicativo[] =
    "Seleccione el aplicativo con el que trabajará Tributa 2023 y presione Continuar.";
inline constexpr char kAplicativoPedidoAusente[] =
    "El aplicativo indicado en la línea de comandos no está instalado: ";

// Firebird, as the installer tells it.
inline constexpr char kProgresoPuerta[] =
    "Comprobando la versión del servidor Firebird local, por favor espere...";
inline constexpr char kSinFirebird[] =
    "No se detectó registro de instalación del complemento Firebird. Se instalará a continuación";
// "\r" is one carriage return, with no line feed: the box breaks the line there.
inline constexpr char kMensajeVersionIncompatible[] =
    "La versión de Firebird no es compatible con esta aplicación, por favor desinstale "
    "Firebird 1.5 \ry luego ejecute nuevamente la instalación de Tributa 2023.";

// Texts built around names, paths and codes (installer/textos.cpp).

// Start-up and the hosts.
std::string TextoAplicativoEncontrado(std::string_view titulo, std::string_view archivos,
                                      std::string_view baseDatos, bool esCliente,
                                      std::string_view servidor);
std::string TextoConfiguracionAnterior(std::string_view servidor, std::string_view programa);
inline constexpr char kNingunAplicativo[] = "No se encontró ningún aplicativo compatible.";
// Why the gate did not ask (after "sin comprobar: ").
inline constexpr char kNingunServidorAtiende[] = "ningún servidor Firebird local atiende";
// The gate's reading, ended with a full stop unless it has one.
std::string TextoServidorLocal(std::string_view detalle);
std::string TextoAplicativoIndicado(std::string_view titulo);
std::string TextoAplicativoPedidoAusente(std::string_view titulo);
std::string TextoAplicativoElegido(std::string_view titulo);
std::string TextoOpcionSinAplicativo(int etiqueta);

// The command line.
std::string TextoArgumentoNoReconocido(std::string_view argumento);
std::string TextoFaltaValorArgumento(std::string_view argumento);
std::string TextoAplicativoNoReconocido(std::string_view argumento);
inline constexpr char kDosAplicativos[] = "Se indicaron dos aplicativos distintos.";
inline constexpr char kDosBitacoras[] = "Se indicaron dos archivos de bitácora distintos.";
inline constexpr char kComprobarConPasivo[] =
    "/COMPROBAR y /PASIVO no se combinan: /COMPROBAR no instala.";
inline constexpr char kDesinstalarConComprobarOPasivo[] =
    "/DESINSTALAR no se combina con /COMPROBAR ni con /PASIVO.";
inline constexpr char kDesinstalarConAplicativo[] =
    "/DESINSTALAR no se combina con /APLICATIVO: quita el registro de Tributa 2023 sea cual sea "
    "su aplicativo.";

// The host's folders, as the run derives the module's from them. `que` names the folder:
// "datos" or "base de datos".
std::string TextoCarpetaNoCompleta(std::string_view titulo, std::string_view que,
                                   std::string_view valor);
std::string TextoValorExcedido(std::string_view nombre, std::string_view titulo,
                               std::size_t caracteres, std::size_t capacidad);

// The data folder and the data file.
std::string TextoCarpetaDatos(std::string_view carpeta);
std::string TextoCarpetaDatosNoCreada(std::string_view carpeta);
std::string TextoProgramaNoRegistrado(std::string_view programa, std::string_view destino);
std::string TextoArchivoDatosConservado(std::string_view destino);
std::string TextoArchivoInicialCopiado(std::string_view origen, std::string_view destino);
std::string TextoArchivoInicialNoCopiado(std::string_view origen, std::string_view destino);

// Firebird and its server files, as the run goes.
std::string TextoFirebirdRegistrado(bool registrado);
std::string TextoDuracionSetup(std::string_view segundos);
std::string TextoFinSetup(bool reiniciar, std::string_view segundos);
inline constexpr char kSetupPideReiniciar[] =
    "El programa de instalación de Firebird pide reiniciar Windows; el instalador no lo "
    "reinicia.";
std::string TextoCarpetaBaseFirebird(std::string_view carpeta);
std::string TextoArchivoServidorCopiado(std::string_view origen, std::string_view destino);
std::string TextoArchivoServidorConservado(std::string_view destino);

// The module's record. `clave` is the key's full name.
std::string TextoClaveNoCreada(std::string_view clave);
// The check found no module record; `clave` is its key as shown (RegistroModulo::Nombre), there
// without any value of the installer's when `claveExiste`.
std::string TextoSinRegistroModulo(std::string_view clave, bool claveExiste = false);
std::string TextoErrorAlGuardar(std::string_view error, std::string_view clave);
std::string TextoErrorAlQuitar(std::string_view error, std::string_view clave);
std::string TextoValorNoRestituido(std::string_view nombre, std::string_view error);
std::string TextoClaveBorradaNueva(std::string_view clave);
std::string TextoClaveBorradaVacia(std::string_view clave);
std::string TextoClaveQueda(std::string_view clave, std::string_view error);
// A value written, for the log: the password only as "(cifrada)".
std::string TextoValorEscrito(std::string_view clave, std::string_view nombre,
                              std::string_view valor, bool cifrada);
std::string TextoValorBorrado(std::string_view clave, std::string_view nombre);
std::string TextoComprobadoEscrito(std::string_view fecha);
std::string TextoComprobadoBorrado();
std::string TextoNadaQueQuitar(std::string_view clave);
std::string TextoClaveNoLeida(std::string_view clave, long codigo);
std::string TextoClaveNoAbierta(std::string_view clave, long codigo);

// The check: each value of the record, and the reason a value breaks its rule.
inline constexpr char kReglaRutaCompleta[] =
    "debe ser una ruta completa (C:\\... o \\\\servidor\\...), sin partes \".\" ni \"..\"";
inline constexpr char kReglaTipo[] = "debe ser S o C";
inline constexpr char kReglaServidor[] = "está vacío";
inline constexpr char kReglaVersion[] = "debe ser 2 o 4";
inline constexpr char kReglaPrograma[] =
    "debe estar vacío o ser una ruta completa, sin partes \".\" ni \"..\"";
std::string TextoComprobacionRegistro(std::string_view clave);
std::string TextoFaltaValor(std::string_view nombre, std::string_view clave);
std::string TextoValorNoEsTexto(std::string_view nombre, std::string_view clave);
std::string TextoValorCambiado(std::string_view nombre, std::string_view clave,
                               std::string_view leido, std::string_view escrito);
std::string TextoValorNoValido(std::string_view nombre, std::string_view clave,
                               std::string_view leido, std::string_view regla);
std::string TextoValorBien(std::string_view nombre, std::string_view leido);
std::string TextoClaveSeDescifra();
std::string TextoClaveNoSeDescifra(std::string_view clave, std::string_view error);
// The host's title, or empty when the check does not know it.
std::string TextoClaveCorresponde(std::string_view titulo);
std::string TextoClaveNoCorresponde(std::string_view clave, std::string_view titulo);

// The check: the files. `que` names the file: kArchivoInicial or the Firebird layer's
// kArchivoDelServidor.
inline constexpr char kComprobacionInstalado[] = "Comprobación de lo instalado.";
inline constexpr char kArchivoInicial[] = "El archivo inicial";
// The data file, where a link or a folder stands in its place (TextoNoEsArchivoComun).
inline constexpr char kArchivoDeDatos[] = "El archivo de datos";
std::string TextoArchivoConservadoEsta(std::string_view ruta);
std::string TextoArchivoConservadoNoEsta(std::string_view ruta);
std::string TextoArchivoEsta(std::string_view que, std::string_view ruta);
std::string TextoArchivoNoEsta(std::string_view que, std::string_view ruta);
std::string TextoArchivoIgual(std::string_view que, std::string_view destino,
                              std::string_view origen);
std::string TextoArchivoDistinto(std::string_view que, std::string_view destino,
                                 std::string_view origen);
std::string TextoOrigenNoEncontrado(std::string_view origen, std::string_view destino);
std::string TextoCarpetaDatosEsta(std::string_view carpeta);
std::string TextoCarpetaDatosNoExiste(std::string_view carpeta);
std::string TextoArchivosNoComprobados(std::string_view error);
std::string TextoRegistroNoEncontrado(std::string_view clave);

// The check: the server's login with the module's password.
inline constexpr char kSinInstanciaNoSeComprueba[] =
    "No hay ninguna instancia de Firebird registrada: no se comprobará la clave SYSDBA en el "
    "servidor local.";
inline constexpr char kServidorAceptaClave[] =
    "el servidor Firebird local acepta la clave SYSDBA del aplicativo.";
std::string TextoClaveServidorNoComprobada(std::string_view porque);
std::string TextoServidorRechazaClaveAplicativo(std::string_view titulo);

// Lines of the log.
std::string TextoLineaComprobacion(std::string_view texto);
std::string TextoYaFiguraEntreProblemas(std::string_view cual);
std::string TextoLineaProblema(std::string_view texto);
std::string TextoLineaError(std::string_view texto);

}  // namespace vqx
