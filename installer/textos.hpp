#pragma once
// The installer's own texts for the user, together so that they can be read and reviewed as
// one. Texts built around a name or a code stay where they are built.

namespace vqx {

// The usage, with the exit codes (/? and a command line that is not understood).
inline constexpr char kTextoUso[] =
    "Uso: InstalarTributa.exe [/S] [/APLICATIVO=CONTABLE|INMOBILIARIO] [/LOG=<ruta>] [/?]\n"
    "\n"
    "/S o /SILENCIOSO: instala sin ventana ni mensajes, con el aplicativo indicado o, sin él, "
    "con VANTRA Cobalto o VANTRA QX si está instalado, si no con el único aplicativo "
    "instalado.\n"
    "/APLICATIVO=CONTABLE: instala para VANTRA Cobalto o VANTRA QX.\n"
    "/APLICATIVO=INMOBILIARIO: instala para Capulin/Aulas.\n"
    "/LOG=<ruta>: escribe la bitácora de la instalación en ese archivo (su carpeta debe "
    "existir). "
    "Sin /LOG, una instalación silenciosa la escribe en un archivo nuevo "
    "%TEMP%\\InstalarTributa-<fecha>-<hora>-<proceso>.log.\n"
    "/? o /AYUDA: muestra esta ayuda.\n"
    "Los modificadores se escriben con / o -, en mayúsculas o minúsculas.\n"
    "\n"
    "Códigos de salida:\n"
    "0: instalado, nada que informar.\n"
    "1: instalado con problemas (la lista está en la bitácora y en el mensaje final).\n"
    "2: no completado: un error detuvo la instalación.\n"
    "3: la versión del servidor Firebird local no es compatible.\n"
    "4: no hay un aplicativo compatible instalado, o no está el indicado.\n"
    "5: línea de comandos no reconocida.\n"
    "6: ya hay otra instalación en curso.\n"
    "7: cerrado por el usuario antes de instalar.";

// The run's outcome.
inline constexpr char kInstalacionExitosa[] = "Instalación realizada exitosamente.";
inline constexpr char kInstalacionConProblemas[] = "La instalación terminó con problemas:";
inline constexpr char kInstalacionNoCompletada[] = "La instalación no se completó: ";

// The hosts.
inline constexpr char kSinAplicativos[] =
    "No se encontró ningún aplicativo compatible instalado (VANTRA Cobalto o VANTRA QX, "
    "Capulin/Aulas). Instale uno de ellos y ejecute nuevamente la instalación de Tributa 2023.";
inline constexpr char kDeteccionFallida[] =
    "La instalación no puede continuar porque falló la detección de los aplicativos "
    "instalados: ";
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
