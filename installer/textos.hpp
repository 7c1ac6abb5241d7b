#pragma once
// The installer's own texts for the user, together so that they can be read and reviewed as
// one. Texts built around a name or a code stay where they are built, and the usage, which
// carries the build's version, beside the command line's parser.

namespace vqx {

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
inline constexpr char kSinRegistroModulo[] =
    "Tributa 2023 no está instalado en este equipo: no existe la clave "
    "HKEY_LOCAL_MACHINE\\Software\\Vantra\\Ravozo Qx 2023.";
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

}  // namespace vqx
