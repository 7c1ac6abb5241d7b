// The Firebird layer's texts built around names, paths and codes.
#include "firebird/textos.hpp"

#include "platform/texto.hpp"

namespace vqx {

// For the log only: the program goes unquoted here, while InstalarFirebird quotes it in the
// command line it runs.
std::string TextoProgramaFirebird(std::string_view programa, std::string_view argumentos) {
  return Unir({"Programa de instalación de Firebird: ", programa, " ", argumentos});
}

// Used when the log that was created did not get the name asked for; both names are given so that
// the reader can find it.
std::string TextoBitacoraSetupOtroNombre(std::string_view pedida, std::string_view usada) {
  return Unir({"El archivo ", pedida, " ya existe: el programa de instalación de Firebird "
               "escribe su bitácora en ", usada, "."});
}

// `motivo` closes the sentence as it comes: no full stop is added after it.
std::string TextoSetupSinBitacora(std::string_view motivo) {
  return Unir({"El programa de instalación de Firebird se ejecuta sin su bitácora propia: ",
               motivo});
}

// InstalarFirebird stores this as `problema`, not `error`, so the run goes on without the setup.
std::string TextoSetupNoEncontrado(std::string_view programa) {
  return Unir({"No se encontró el programa de instalación de Firebird ", programa, "."});
}

std::string TextoSetupNoIniciado(std::string_view programa, std::uint32_t codigo) {
  return Unir({"No se pudo iniciar el programa de instalación de Firebird ", programa,
               " (código ", std::to_string(codigo), ")."});
}

// Stored as `error`, which stops the run. The process number lets the user find the setup that was
// left running.
std::string TextoSetupSigueAlPlazo(std::uint32_t proceso) {
  return Unir({"El programa de instalación de Firebird (proceso ", std::to_string(proceso),
               ") sigue en curso al cumplirse el plazo de espera: se lo deja terminar y no se "
               "copiaron los archivos del servidor. Cuando termine, ejecute nuevamente la "
               "instalación."});
}

// Differs from the missed deadline: here the wait itself failed, so whether the setup ended is
// unknown. `codigo` is the error of the wait, not an exit code of the setup.
std::string TextoSetupEsperaFallida(std::uint32_t codigo) {
  return Unir({"No se pudo esperar a que terminara el programa de instalación de Firebird "
               "(código ",
               std::to_string(codigo),
               "); no se copiaron los archivos del servidor porque la instalación podría seguir "
               "en curso."});
}

// Reached for exit codes other than 0, kSetupReiniciar and kSetupSinReinicio, which
// InstalarFirebird handles apart.
std::string TextoSetupTermino(std::uint32_t codigo) {
  return Unir({"El programa de instalación de Firebird terminó con el código ",
               std::to_string(codigo), "."});
}

// `procesos` is one or more TextoProcesoEnCurso pieces run together. They bring their own leading
// space, so none is written before them: "en curso (proceso 12) (proceso 15): espere...".
std::string TextoSetupEnCurso(std::string_view procesos) {
  return Unir({"Hay un programa de instalación de Firebird en curso", procesos,
               ": espere a que termine y ejecute nuevamente la instalación."});
}

// A piece for TextoSetupEnCurso, not a whole sentence. SetupFirebirdEnCurso takes an empty list as
// nothing running, so this must never return an empty text. An unknown image drops the comma too:
// process 12 gives " (proceso 12)".
std::string TextoProcesoEnCurso(std::uint32_t proceso, std::string_view imagen) {
  return Unir({" (proceso ", std::to_string(proceso), imagen.empty() ? "" : ", ", imagen, ")"});
}

// `conocido` tells two cases apart: true when the process's token was read and is not privileged,
// false when there was no token to judge by. Both branches close the parenthesis opened before the
// process number.
std::string TextoSetupNoContado(std::uint32_t proceso, std::string_view imagen,
                                bool conocido) {
  // The program's name is written out here; kProgramaFirebird holds the same name, so a rename
  // must change both.
  return Unir({"Hay un programa llamado Instalar_Firebird_2.5.exe en curso (proceso ",
               std::to_string(proceso), imagen.empty() ? "" : ", ", imagen,
               conocido ? ") que no se ejecuta como administrador ni como SYSTEM"
                        : ") del que no se pudo saber con qué permisos se ejecuta",
               ": no se lo toma por el programa de instalación de Firebird."});
}

std::string TextoCopiaFallida(std::string_view origen, std::string_view destino,
                              std::optional<int> codigo) {
  // Only a missing code shortens the text; a code of 0 is still shown.
  if (!codigo) return Unir({"No se pudo copiar ", origen, " a ", destino, "."});
  return Unir({"No se pudo copiar ", origen, " a ", destino, " (código ",
               std::to_string(*codigo), ")."});
}

// `que` opens the sentence, so it comes capitalized and says what kind of file `ruta` is.
std::string TextoNoEsArchivoComun(std::string_view que, std::string_view ruta) {
  return Unir({que, " ", ruta,
               " no es un archivo común: es un vínculo simbólico, un punto de unión o una "
               "carpeta, y la instalación no escribe a través de él. Reemplácelo por un archivo "
               "común y ejecute nuevamente la instalación."});
}

namespace {

// Opening shared by the two texts about a bad registry value. It ends without a space or full stop
// because the callers continue the sentence.
constexpr char kValorInstanciaCompleto[] =
    "El valor \"DefaultInstance\" de HKEY_LOCAL_MACHINE\\SOFTWARE\\Firebird Project\\Firebird "
    "Server\\Instances";
// Starts with a space because it follows a finished sentence.
constexpr char kCorregirInstancia[] =
    " Instale Firebird nuevamente, o registre su carpeta en el valor \"DefaultInstance\" de "
    "HKEY_LOCAL_MACHINE\\SOFTWARE\\Firebird Project\\Firebird Server\\Instances como una ruta "
    "completa de tipo REG_SZ, y ejecute nuevamente la instalación.";

}  // namespace

std::string TextoInstanciaNoExiste(std::string_view carpeta) {
  return Unir({"La carpeta ", carpeta,
               " de la instancia de Firebird registrada no existe: la instalación no la crea ni "
               "copia en ella los archivos del servidor.",
               kCorregirInstancia});
}

// The accepted server programs are fixed text here, not passed in: a change in which ones count
// must be repeated in this list.
std::string TextoInstanciaSinServidor(std::string_view carpeta) {
  return Unir({"La carpeta ", carpeta,
               " de la instancia de Firebird registrada no tiene un programa servidor de Firebird "
               "(bin\\fbserver.exe, bin\\fb_inet_server.exe o firebird.exe): la instalación no "
               "copia en ella los archivos del servidor.",
               kCorregirInstancia});
}

// A REG_EXPAND_SZ value may hold variables such as %ProgramFiles%, so it is shown as given and not
// as a usable folder.
std::string TextoInstanciaExpandible(std::string_view valor) {
  return Unir({kValorInstanciaCompleto, " es de tipo REG_EXPAND_SZ (\"", valor,
               "\"): la instalación no expande variables en la carpeta de Firebird, y no usa ni "
               "comprueba esa carpeta.",
               kCorregirInstancia});
}

// Two forms count as complete here, a drive path and a network path; TextoBaseNoLocal is stricter
// and speaks of local paths only.
std::string TextoInstanciaNoCompleta(std::string_view valor) {
  return Unir({kValorInstanciaCompleto, " (\"", valor,
               "\") no es una ruta completa (C:\\... o \\\\servidor\\...): la instalación no usa ni "
               "comprueba esa carpeta.",
               kCorregirInstancia});
}

// Thrown by RutaBaseFirebird when the answer was well formed but lacked the base folder item.
std::string TextoSinCarpetaBase(std::string_view servidor) {
  return Unir({"El servidor Firebird de ", servidor, " no informó su carpeta base."});
}

namespace {

// Leaves the sentence open after a comma, with the folder as its subject: the callers must go on
// with a verb, as in "no es...".
std::string BaseRechazada(std::string_view informada) {
  return Unir({"No se copiaron los archivos del servidor Firebird: la carpeta base que informó "
               "el servidor, \"",
               informada, "\", "});
}

}  // namespace

// `nombres` arrives from AceptarCarpetaBase already quoted and joined, as in "C:\A" o "C:\B", so
// no quotes are added here.
std::string TextoBaseNoLocal(std::string_view informada, std::string_view nombres) {
  return Unir({BaseRechazada(informada),
               "no es una ruta local completa (la instancia registrada es ", nombres, ")."});
}

std::string TextoBaseAjena(std::string_view informada, std::string_view nombres) {
  return Unir({BaseRechazada(informada), "no es la de la instancia registrada, ", nombres, "."});
}

// The length measured includes the trailing separator that AceptarCarpetaBase adds, while
// `informada` is shown without it. With a capacity of 255, a folder of 255 characters with no
// separator counts as 256 and is refused.
std::string TextoBaseLarga(std::string_view informada, std::size_t capacidad,
                           std::string_view nombres) {
  return Unir({BaseRechazada(informada), "tiene más de ", std::to_string(capacidad),
               " caracteres (la instancia registrada es ", nombres, ")."});
}

std::string TextoNoAtiende(std::string_view servidor, std::uint16_t puerto,
                           std::string_view servicio) {
  // The temporary strings built inside the braces live until the whole return expression ends, so
  // they are still there while Unir joins them. An empty `servicio` gives the general advice
  // without a service name.
  return Unir({"El servidor Firebird no está atendiendo en ", servidor, ", puerto ",
               std::to_string(puerto), ": Tributa 2023 no podrá conectarse a sus bases de datos. ",
               servicio.empty() ? "Inicie el servicio de Firebird"
                                : Unir({"Inicie el servicio de Windows \"", servicio, "\""}),
               " y ejecute nuevamente la instalación."});
}

// `quien` sits in mid-sentence, so it must have no full stop; TextoProcesoNoAbierto,
// TextoImagenAjena and TextoServidorSinServicio return phrases of that shape. The text states that
// no password was sent, so it holds only when used before any attach to that port.
std::string TextoPuertoAjeno(std::uint16_t puerto, std::string_view servidor,
                             std::string_view quien) {
  return Unir({"El puerto ", std::to_string(puerto), " de ", servidor, " lo atiende ", quien,
               "; no se le envió ninguna clave."});
}

std::string TextoProcesoNoAbierto(std::uint32_t proceso) {
  return Unir({"el proceso ", std::to_string(proceso),
               ", que no se pudo abrir para saber qué programa es"});
}

std::string TextoImagenAjena(std::string_view imagen) {
  return Unir({imagen, ", que no es un servidor Firebird registrado en este equipo"});
}

// `error` must bring its own full stop, since a new sentence follows it. The host is fixed text
// here, unlike in TextoPuertoSinDueno.
std::string TextoSinTablaTcp(std::uint16_t puerto, std::string_view error) {
  return Unir({"No se pudo saber qué programa atiende el puerto ", std::to_string(puerto),
               " de LocalHost: ", error, " No se envió ninguna clave."});
}

// `conocida` false means the account could not be found out, which is not the same as knowing that
// it is no service.
std::string TextoServidorSinServicio(std::string_view imagen, std::uint32_t proceso,
                                     bool conocida) {
  return Unir({imagen, " (proceso ", std::to_string(proceso),
               conocida ? "), que no se ejecuta como un servicio de Windows"
                        : "), cuya cuenta no se pudo saber"});
}

// For a table that was read but names no owner for the port; TextoSinTablaTcp covers the failed
// reading.
std::string TextoPuertoSinDueno(std::uint16_t puerto, std::string_view servidor) {
  return Unir({"No se pudo saber qué programa atiende el puerto ", std::to_string(puerto), " de ",
               servidor, ": la tabla de conexiones TCP del sistema no lo dice."});
}

std::string TextoSinComprobar(std::string_view porque) {
  return Unir({kSinComprobar, ": ", porque});
}

// The remark stays outside the quotes, so the version between them is exactly what was passed in.
std::string TextoVersionLeida(std::string_view version, bool compatible) {
  return Unir({"\"", version, "\"", compatible ? "" : ", no compatible"});
}

std::string TextoSinVersion(std::string_view servidor) {
  return Unir({"El servidor Firebird de ", servidor, " no informó su versión."});
}

// ServiciosConPlazo gives this both for the call that missed its deadline and for later ones,
// which fail at once without a new wait.
std::string TextoSinRespuesta(std::string_view servidor) {
  return Unir({"El servidor Firebird de ", servidor,
               " no respondió a tiempo. Reinicie el servicio de Firebird y ejecute nuevamente la "
               "instalación."});
}

std::string TextoSinBibliotecaCliente(std::string_view motivos) {
  // Without reasons the separating space goes too, so the text does not end in a blank.
  return Unir({"No se encontró la biblioteca cliente de Firebird.", motivos.empty() ? "" : " ",
               motivos});
}

std::string TextoCampoLargo(std::string_view que) {
  return Unir({"El ", que, " para el servicio de Firebird es demasiado largo."});
}

// The limit is in bytes, as AgregarCampo measures it: a letter that takes two bytes counts twice.
std::string TextoCampoLargoMaximo(std::string_view que, std::size_t maximo) {
  return Unir({"El ", que, " para el servicio de Firebird es demasiado largo (máximo ",
               std::to_string(maximo), " bytes)."});
}

// std::to_string prints the item's code as a number, not as a character. An item at offset 0 with
// three of its four value bytes is reported at position 0.
std::string TextoRespuestaCortada(std::uint8_t elemento, std::size_t posicion) {
  return Unir({"La respuesta del servicio de Firebird termina en medio del elemento ",
               std::to_string(elemento), " (posición ", std::to_string(posicion), ")."});
}

std::string TextoElementoDesconocido(std::uint8_t elemento, std::size_t posicion) {
  return Unir({"La respuesta del servicio de Firebird contiene un elemento desconocido (código ",
               std::to_string(elemento), ", posición ", std::to_string(posicion), ")."});
}

// Concerns the text after conversion, over 65535 bytes, so no position in the received answer is
// given.
std::string TextoRespuestaTextoLargo(std::uint8_t elemento) {
  return Unir({"Un texto de la respuesta del servicio de Firebird es demasiado largo (elemento ",
               std::to_string(elemento), ")."});
}

}  // namespace vqx
