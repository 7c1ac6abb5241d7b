// The installer's texts built around names, paths and codes.
#include "installer/textos.hpp"

#include "installer/registro_modulo.hpp"
#include "platform/texto.hpp"

#include "version_producto.hpp"

namespace vqx {

// Paths and the server's name stand between quotes, so an empty one shows as "" instead of
// vanishing from the sentence. `esCliente` picks one word: true gives "instalación cliente", false
// "instalación servidor".
std::string TextoAplicativoEncontrado(std::string_view titulo, std::string_view archivos,
                                      std::string_view baseDatos, bool esCliente,
                                      std::string_view servidor) {
  return Unir({"Aplicativo encontrado: ", titulo, ": Archivos = \"", archivos,
               "\", Base de datos = \"", baseDatos, "\", instalación ",
               esCliente ? "cliente" : "servidor", ", Servidor = \"", servidor, "\"."});
}

// Both values are quoted for the same reason: with nothing recorded the line still reads Servidor
// = "", Programa = "".
std::string TextoConfiguracionAnterior(std::string_view servidor, std::string_view programa) {
  return Unir({"Configuración anterior: Servidor = \"", servidor, "\", Programa = \"", programa,
               "\"."});
}

std::string TextoServidorLocal(std::string_view detalle) {
  // The emptiness test must come first, since back() on an empty view is undefined. "versión 2.5"
  // gains a full stop, "No responde." keeps its own, and an empty detail gives "Servidor Firebird
  // local: .".
  const bool conPunto = !detalle.empty() && detalle.back() == '.';
  return Unir({"Servidor Firebird local: ", detalle, conPunto ? "" : "."});
}

std::string TextoAplicativoIndicado(std::string_view titulo) {
  return Unir({"Aplicativo indicado en la línea de comandos: ", titulo, "."});
}

std::string TextoAplicativoPedidoAusente(std::string_view titulo) {
  // The constant already ends in a colon and a space, so the title follows it directly. A change
  // to its ending in the header changes this sentence too.
  return Unir({kAplicativoPedidoAusente, titulo, "."});
}

std::string TextoAplicativoElegido(std::string_view titulo) {
  return Unir({"Aplicativo elegido: ", titulo, "."});
}

std::string TextoOpcionSinAplicativo(int etiqueta) {
  // The string made by std::to_string is a temporary that lives until the end of the full
  // expression, so it is still there while Unir reads it. Keeping only a view of it in a variable
  // beforehand would leave that view dangling.
  return Unir({"La opción elegida no corresponde a ningún aplicativo (etiqueta ",
               std::to_string(etiqueta), ")."});
}

// The argument is shown as received, between quotes, so that stray spaces or an empty argument can
// be seen.
std::string TextoArgumentoNoReconocido(std::string_view argumento) {
  return Unir({"Argumento no reconocido: \"", argumento, "\"."});
}

std::string TextoFaltaValorArgumento(std::string_view argumento) {
  return Unir({"Falta el valor en \"", argumento, "\"."});
}

// `argumento` fills the place of the whole argument, not of its value alone: /APLICATIVO=OTRO
// reads as Valor no reconocido en "/APLICATIVO=OTRO". The two names offered here are also in the
// usage below, and both places have to change together.
std::string TextoAplicativoNoReconocido(std::string_view argumento) {
  return Unir({"Valor no reconocido en \"", argumento, "\": use CONTABLE o INMOBILIARIO."});
}

// `que` completes "su carpeta de ", so it has to be a lower-case noun without an article: "datos"
// gives "su carpeta de datos". This differs from the `que` of the file checks below, which opens
// the sentence.
std::string TextoCarpetaNoCompleta(std::string_view titulo, std::string_view que,
                                   std::string_view valor) {
  return Unir({"El aplicativo ", titulo, " no tiene registrada su carpeta de ", que,
               " como una ruta completa, con su unidad o en la red y sin partes \".\" ni \"..\" "
               "(\"", valor, "\"). Corríjala en ese aplicativo y ejecute nuevamente la "
               "instalación."});
}

// `caracteres` is the length found and `capacidad` the most that fits. Both are std::size_t, so
// swapping them compiles without complaint: 300 and 255 must read "tiene 300 caracteres" and "con
// 255 como máximo".
std::string TextoValorExcedido(std::string_view nombre, std::string_view titulo,
                               std::size_t caracteres, std::size_t capacidad) {
  return Unir({"El valor \"", nombre, "\" del aplicativo ", titulo, " tiene ",
               std::to_string(caracteres), " caracteres y Tributa 2023 lo guarda con ",
               std::to_string(capacidad),
               " como máximo: cortado nombraría otra cosa. Corríjalo en ese aplicativo y ejecute "
               "nuevamente la instalación."});
}

std::string TextoCarpetaDatos(std::string_view carpeta) {
  return Unir({"Carpeta de datos: ", carpeta, "."});
}

std::string TextoCarpetaDatosNoCreada(std::string_view carpeta) {
  return Unir({"No se pudo crear la carpeta de datos ", carpeta, "."});
}

// The registered value is quoted beside its name, so the reader can tell an empty value from one
// that is present but was not accepted. `destino` is the file that was not copied as a result.
std::string TextoProgramaNoRegistrado(std::string_view programa, std::string_view destino) {
  return Unir({"La carpeta del programa de Tributa 2023 no está registrada (valor \"",
               kValorPrograma, "\" = \"", programa, "\"): no se copió el archivo inicial ",
               destino, "."});
}

std::string TextoArchivoDatosConservado(std::string_view destino) {
  return Unir({"Archivo de datos conservado: ", destino,
               " ya existe; no se copió el archivo inicial."});
}

// Source first, destination second, as in the other texts about copying. The comparison texts
// further down take them the other way round, and as both are string views the compiler won't
// notice a swap.
std::string TextoArchivoInicialCopiado(std::string_view origen, std::string_view destino) {
  return Unir({"Archivo inicial copiado: ", origen, " a ", destino, "."});
}

std::string TextoArchivoInicialNoCopiado(std::string_view origen, std::string_view destino) {
  return Unir({"No se pudo copiar el archivo inicial ", origen, " a ", destino, "."});
}

std::string TextoFirebirdRegistrado(bool registrado) {
  return registrado ? "Firebird está registrado en este equipo."
                    : "Firebird no está registrado en este equipo.";
}

// `segundos` arrives already formatted, so the number of decimals is the caller's choice; only the
// unit is added here.
std::string TextoDuracionSetup(std::string_view segundos) {
  return Unir({"El programa de instalación de Firebird duró ", segundos, " s."});
}

// The flag can express just two results, 3010 (success, restart needed) and 0, so this text suits
// only a setup that succeeded. Any other code would be reported here as one of those two.
std::string TextoFinSetup(bool reiniciar, std::string_view segundos) {
  return Unir({"El programa de instalación de Firebird terminó con el código ",
               reiniciar ? "3010" : "0", " en ", segundos, " s."});
}

std::string TextoCarpetaBaseFirebird(std::string_view carpeta) {
  return Unir({"Carpeta base de Firebird: ", carpeta, "."});
}

std::string TextoArchivoServidorCopiado(std::string_view origen, std::string_view destino) {
  return Unir({"Archivo del servidor copiado: ", origen, " a ", destino, "."});
}

std::string TextoArchivoServidorConservado(std::string_view destino) {
  return Unir({"Archivo del servidor conservado: ", destino, " ya existe."});
}

// `error` is followed by another sentence with no full stop in between, so it must bring its own.
std::string TextoClaveQueda(std::string_view clave, std::string_view error) {
  return Unir({"La clave ", clave, " queda sin los valores del instalador, pero no se pudo "
               "borrar: ", error, " Se deja así."});
}

std::string TextoSinRegistroModulo(std::string_view clave, bool claveExiste) {
  // Two different states get the same opening: the key is there but holds none of the installer's
  // values, or there is no key at all. Callers that leave out the flag get the second wording.
  if (claveExiste)
    return Unir({"Tributa 2023 no está instalado en este equipo: la clave ", clave,
                 " no tiene ninguno de los valores que escribe el instalador."});
  return Unir({"Tributa 2023 no está instalado en este equipo: no existe la clave ", clave, "."});
}

std::string TextoClaveNoCreada(std::string_view clave) {
  return Unir({"No se pudo abrir ni crear la clave ", clave, " para guardar la configuración."});
}

// `error` comes before `clave` here, while TextoClaveQueda takes them in the opposite order. The
// error needs its own full stop, because the sentence about restoring the values follows it at
// once.
std::string TextoErrorAlGuardar(std::string_view error, std::string_view clave) {
  return Unir({"Error al guardar la configuración: ", error,
               " Se restituyen los valores anteriores de ", clave, "."});
}

// Same argument order and same need for a full stop in `error` as in TextoErrorAlGuardar; only the
// operation named differs.
std::string TextoErrorAlQuitar(std::string_view error, std::string_view clave) {
  return Unir({"Error al quitar la configuración: ", error, " Se restituyen los valores de ",
               clave, "."});
}

// Nothing is added after `error`, so the line ends exactly as the error's own text does.
std::string TextoValorNoRestituido(std::string_view nombre, std::string_view error) {
  return Unir({"No se pudo restituir el valor \"", nombre, "\": ", error});
}

std::string TextoClaveBorradaNueva(std::string_view clave) {
  return Unir({"Clave ", clave, " borrada: la creó este guardado."});
}

std::string TextoClaveBorradaVacia(std::string_view clave) {
  return Unir({"Clave ", clave, " borrada: quedó vacía."});
}

// The key comes first and the value's name second, as in TextoValorBorrado. The check's texts
// below, such as TextoFaltaValor, take the name first.
std::string TextoValorEscrito(std::string_view clave, std::string_view nombre,
                              std::string_view valor, bool cifrada) {
  // With `cifrada` set, `valor` is left out entirely, whatever it holds. The function doesn't look
  // at the name to decide, so the caller has to set the flag for a password; with false the value
  // is printed in full.
  if (cifrada) return Unir({"Registro: ", clave, " \"", nombre, "\" = (cifrada)."});
  return Unir({"Registro: ", clave, " \"", nombre, "\" = \"", valor, "\"."});
}

std::string TextoValorBorrado(std::string_view clave, std::string_view nombre) {
  return Unir({"Registro: ", clave, " \"", nombre, "\" borrado."});
}

// The value's name comes from the shared constant, not from a literal, so this text and
// TextoComprobadoBorrado follow a change of name.
std::string TextoComprobadoEscrito(std::string_view fecha) {
  return Unir({"Valor \"", kValorComprobado, "\" = \"", fecha, "\"."});
}

std::string TextoComprobadoBorrado() { return Unir({"Valor \"", kValorComprobado, "\" borrado."}); }

std::string TextoNadaQueQuitar(std::string_view clave) {
  return Unir({"No había nada de Tributa 2023 que quitar en ", clave, "."});
}

// The code is written in decimal: 5 gives "(código 5)". It is not turned into a message.
std::string TextoClaveNoLeida(std::string_view clave, long codigo) {
  return Unir({"No se pudo leer la clave ", clave, " (código ", std::to_string(codigo), ")."});
}

std::string TextoClaveNoAbierta(std::string_view clave, long codigo) {
  return Unir({"No se pudo abrir la clave ", clave, " (código ", std::to_string(codigo), ")."});
}

std::string TextoComprobacionRegistro(std::string_view clave) {
  return Unir({"Comprobación del registro ", clave, "."});
}

std::string TextoFaltaValor(std::string_view nombre, std::string_view clave) {
  return Unir({"Falta el valor \"", nombre, "\" en ", clave, "."});
}

std::string TextoValorNoEsTexto(std::string_view nombre, std::string_view clave) {
  return Unir({"El valor \"", nombre, "\" de ", clave, " no es de texto."});
}

// `leido` is what the check found and `escrito` what was expected there. Swapped, the message
// would still read well but say the opposite.
std::string TextoValorCambiado(std::string_view nombre, std::string_view clave,
                               std::string_view leido, std::string_view escrito) {
  return Unir({"El valor \"", nombre, "\" de ", clave, " quedó con \"", leido,
               "\" en lugar de \"", escrito, "\"."});
}

// `regla` is set between a colon and a full stop, so it must start in lower case and carry no full
// stop, as the kRegla constants do. An empty server with kReglaServidor ends in: es "": está
// vacío.
std::string TextoValorNoValido(std::string_view nombre, std::string_view clave,
                               std::string_view leido, std::string_view regla) {
  return Unir({"El valor \"", nombre, "\" de ", clave, " es \"", leido, "\": ", regla, "."});
}

// It starts in lower case because it is a continuation: passed through TextoLineaComprobacion it
// reads "Comprobación: valor ...". The texts that report a fault start with a capital, as
// sentences that can stand alone in a list.
std::string TextoValorBien(std::string_view nombre, std::string_view leido) {
  return Unir({"valor \"", nombre, "\" = \"", leido, "\"."});
}

std::string TextoClaveSeDescifra() {
  return Unir({"valor \"", kValorClaveSysDba, "\" = (cifrada), se descifra."});
}

// Only the key and the error are shown, never the stored value. The error closes the text, and no
// full stop is added to it.
std::string TextoClaveNoSeDescifra(std::string_view clave, std::string_view error) {
  return Unir({"El valor \"", kValorClaveSysDba, "\" de ", clave, " no se puede descifrar: ",
               error});
}

std::string TextoClaveCorresponde(std::string_view titulo) {
  // With a title the sentence ends "la clave SYSDBA de Capulin/Aulas."; without one it ends "la
  // clave SYSDBA del aplicativo.", since the empty title then adds nothing before the full stop.
  return Unir({"valor \"", kValorClaveSysDba, "\" = (cifrada), corresponde a la clave SYSDBA ",
               titulo.empty() ? "del aplicativo" : "de ", titulo, "."});
}

std::string TextoClaveNoCorresponde(std::string_view clave, std::string_view titulo) {
  // Here "del aplicativo" stays in both cases, and the conditional piece is just the space before
  // the title. Without it an empty title would leave a gap before the full stop.
  return Unir({"El valor \"", kValorClaveSysDba, "\" de ", clave,
               " no corresponde a la clave SYSDBA del aplicativo", titulo.empty() ? "" : " ",
               titulo, "."});
}

std::string TextoArchivoConservadoEsta(std::string_view ruta) {
  return Unir({"el archivo de datos ", ruta, " existe y se conservó."});
}

std::string TextoArchivoConservadoNoEsta(std::string_view ruta) {
  return Unir({"El archivo de datos ", ruta, " no está."});
}

// `que` opens the sentence, so it needs its article and capital, as in kArchivoInicial: "El
// archivo inicial <ruta> está."
std::string TextoArchivoEsta(std::string_view que, std::string_view ruta) {
  return Unir({que, " ", ruta, " está."});
}

std::string TextoArchivoNoEsta(std::string_view que, std::string_view ruta) {
  return Unir({que, " ", ruta, " no está."});
}

// The copy under check goes first and its source second, the reverse of TextoArchivoInicialCopiado
// and TextoArchivoServidorCopiado. TextoArchivoDistinto keeps this same order.
std::string TextoArchivoIgual(std::string_view que, std::string_view destino,
                              std::string_view origen) {
  return Unir({que, " ", destino, " es igual a su origen ", origen, "."});
}

std::string TextoArchivoDistinto(std::string_view que, std::string_view destino,
                                 std::string_view origen) {
  return Unir({que, " ", destino, " no es igual a su origen ", origen, "."});
}

// The source is first again, because it is the file not found; `destino` is the copy that
// therefore could not be compared.
std::string TextoOrigenNoEncontrado(std::string_view origen, std::string_view destino) {
  return Unir({"No se encontró ", origen, " para comparar ", destino, "."});
}

std::string TextoCarpetaDatosEsta(std::string_view carpeta) {
  return Unir({"carpeta de datos ", carpeta, "."});
}

std::string TextoCarpetaDatosNoExiste(std::string_view carpeta) {
  return Unir({"La carpeta de datos ", carpeta, " no existe."});
}

// The error ends the text as it comes, so its punctuation is the caller's concern.
std::string TextoArchivosNoComprobados(std::string_view error) {
  return Unir({"No se pudieron comprobar los archivos: ", error});
}

std::string TextoRegistroNoEncontrado(std::string_view clave) {
  return Unir({"No se encontró la clave ", clave, " al comprobarla."});
}

// `porque` follows the colon and closes the text; a reason without a full stop leaves the line
// without one.
std::string TextoClaveServidorNoComprobada(std::string_view porque) {
  return Unir({"No se pudo comprobar la clave SYSDBA en el servidor Firebird local: ", porque});
}

std::string TextoServidorRechazaClaveAplicativo(std::string_view titulo) {
  return Unir({"El servidor Firebird local no acepta la clave SYSDBA del aplicativo ", titulo,
               ": Tributa 2023 no podrá conectarse a sus bases de datos. Iguale la clave SYSDBA "
               "del servidor con la de ese aplicativo y ejecute nuevamente la instalación."});
}

// Only the prefix is added. The text passed in should carry its own full stop and, to read on
// after the colon, start in lower case.
std::string TextoLineaComprobacion(std::string_view texto) {
  return Unir({"Comprobación: ", texto});
}

// This already carries the "Comprobación: " prefix, so passing it through TextoLineaComprobacion
// would print the prefix twice.
std::string TextoYaFiguraEntreProblemas(std::string_view cual) {
  return Unir({"Comprobación: ", cual, " ya figura entre los problemas."});
}

std::string TextoLineaProblema(std::string_view texto) { return Unir({"Problema: ", texto}); }

std::string TextoLineaError(std::string_view texto) { return Unir({"Error: ", texto}); }

// A const array at namespace scope is local to its source unless declared extern before; the
// declaration in the included header is what lets other sources link to it. The adjacent literals
// join with nothing between them, so a line breaks only where \n is written and a sentence split
// over two literals must keep its space. VQX_VERSION has to be a string literal for the joining to
// work. The switches and exit codes are plain text here: nothing ties them to the code that
// handles them, so both must be changed together.
const char kTextoUso[] =
    "Instalador de Tributa 2023, versión " VQX_VERSION ".\n"
    "\n"
    "Uso: InstalarTributa.exe [/S | /PASIVO] [/COMPROBAR] [/DESINSTALAR] "
    "[/APLICATIVO=CONTABLE|INMOBILIARIO] [/LOG[=<ruta>]] [/?]\n"
    "\n"
    "/S, /SILENCIOSO, /QUIET, /Q, /QN, /SILENT o /VERYSILENT:\n"
    "instala sin ventana ni mensajes, con el aplicativo indicado o, si no, con VANTRA Cobalto o "
    "VANTRA QX, o con el único instalado. Esta ayuda y los errores de la línea de comandos van "
    "entonces a un archivo nuevo en %TEMP%.\n"
    "/NORESTART, /NOREINICIAR, /SUPPRESSMSGBOXES, /SP- y /NOCANCEL se aceptan y no cambian "
    "nada.\n"
    "/PASIVO o /PASSIVE: instala con la ventana y sin preguntar nada, con el aplicativo indicado "
    "o el que tomaría /S: Continuar se pulsa solo y el resultado se muestra 5 segundos en la "
    "ventana, que luego se cierra. Con /S, /S manda.\n"
    "/COMPROBAR: no instala ni escribe nada: comprueba el registro de Tributa 2023, su carpeta y "
    "su archivo de datos, los archivos del servidor Firebird y, en una instalación servidor, que "
    "el servidor local atienda y acepte la clave; con /APLICATIVO, también que sea la de ese aplicativo. "
    "Muestra lo que encontró (con /S, solo en la bitácora) y termina con 0 si no hay problemas, "
    "1 si los hay y 4 si Tributa 2023 no está instalado.\n"
    "/DESINSTALAR o /UNINSTALL: quita Tributa 2023 del registro (conserva \"Programa\", los "
    "datos y Firebird); en la ventana, tras confirmarlo.\n"
    "/APLICATIVO=CONTABLE: instala para VANTRA Cobalto o VANTRA QX.\n"
    "/APLICATIVO=INMOBILIARIO: instala para Capulin/Aulas.\n"
    "/LOG=<ruta>: escribe la bitácora de la instalación en ese archivo (su carpeta debe "
    "existir; no se acepta un vínculo). "
    "Sin /LOG, o con /LOG solo, cada ejecución la escribe en un archivo nuevo "
    "%TEMP%\\InstalarTributa-<fecha>-<hora>-<proceso>.log; la del programa de instalación de "
    "Firebird va al lado, con \"-firebird\".\n"
    "/? o /AYUDA: muestra esta ayuda.\n"
    "Los modificadores se escriben con / o -, en mayúsculas o minúsculas.\n"
    "\n"
    "Códigos de salida:\n"
    "0: instalado, nada que informar (con /DESINSTALAR: desinstalado, o no estaba instalado).\n"
    "1: instalado con problemas (la lista está en la bitácora y en el mensaje final).\n"
    "2: no completado: un error detuvo la instalación, la comprobación o la desinstalación.\n"
    "3: la versión del servidor Firebird local no es compatible.\n"
    "4: no hay un aplicativo compatible instalado, o no está el indicado (con /COMPROBAR: "
    "Tributa 2023 no está instalado).\n"
    "5: línea de comandos no reconocida, o el archivo de /LOG no se pudo crear o no se "
    "acepta.\n"
    "6: ya hay otra instalación en curso, o un programa de instalación de Firebird que "
    "sigue en curso.\n"
    "7: cerrado por el usuario antes de instalar.\n"
    "3010: instalado, nada que informar; el programa de instalación de Firebird pide "
    "reiniciar Windows (el instalador no lo reinicia).";

}  // namespace vqx
