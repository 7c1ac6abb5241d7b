// The platform layer's texts built around names, paths and codes.
#include "platform/textos.hpp"

#include "platform/cifrado.hpp"
#include "platform/texto.hpp"

namespace vqx {
namespace {

// Callers pass the path below the root key: "Software\X" comes out as
// "HKEY_LOCAL_MACHINE\Software\X".
std::string Clave(std::string_view ruta) { return Unir({"HKEY_LOCAL_MACHINE\\", ruta}); }

// `que` is the opening with its verb, such as "No se pudo leer". No period is added, so the result
// can still be given a cause by TextoConCausa.
std::string ArchivoBitacora(std::string_view que, std::string_view ruta) {
  return Unir({que, " el archivo de bitácora \"", ruta, "\""});
}

// `que` completes the sentence and has to bring its own period.
std::string CifradoDevolvio(std::string_view funcion, std::string_view que) {
  return Unir({kBibliotecaCifrado, " devolvió de ", funcion, " ", que});
}

}  // namespace

// Adds the closing period itself, so `que` should come without one. "No se pudo leer X" with the
// cause "código 5" gives "No se pudo leer X (código 5).".
std::string TextoConCausa(std::string_view que, std::string_view causa) {
  return Unir({que, " (", causa, ")."});
}

// The colon appears only when there is a text after it: 5 with "Acceso denegado." gives "código 5:
// Acceso denegado.", and 5 with an empty text gives "código 5". The temporary from to_string lives
// until the whole expression ends, so the view of it stays valid while Unir copies it.
std::string TextoCodigoSistema(unsigned long codigo, std::string_view texto) {
  return Unir({"código ", std::to_string(codigo), texto.empty() ? "" : ": ", texto});
}

// Left without a period, as a `que` for TextoConCausa.
std::string TextoBibliotecaNoCargada(std::string_view ruta) {
  return Unir({"No se pudo cargar ", ruta});
}

// A finished sentence that already states its reason, so it is not meant to be wrapped in
// TextoConCausa.
std::string TextoBibliotecaSinRutaCompleta(std::string_view ruta) {
  return Unir({"No se cargó ", ruta, ": no es una ruta completa."});
}

std::string TextoSinSimbolo(std::string_view biblioteca, std::string_view simbolo) {
  return Unir({"La biblioteca ", biblioteca, " no exporta ", simbolo, "."});
}

std::string TextoTablaTcpNoLeida(std::string_view familia) {
  return Unir({"No se pudo leer la tabla de conexiones TCP (", familia, ") del sistema"});
}

// `tipo` is the registry's numeric type, shown as a number: a REG_DWORD value reads "(tipo 4)".
std::string TextoRegistroValorNoEsTexto(std::string_view nombre, std::string_view ruta,
                                        unsigned long tipo) {
  return Unir({"El valor \"", nombre, "\" de la clave ", Clave(ruta), " no es de tipo texto (tipo ",
               std::to_string(tipo), ")."});
}

// This and the registry texts after it end without a period, leaving room for the system's cause.
std::string TextoRegistroValorNoLeido(std::string_view nombre, std::string_view ruta) {
  return Unir({"No se pudo leer el valor \"", nombre, "\" de ", Clave(ruta)});
}

std::string TextoRegistroValorNoEscrito(std::string_view nombre, std::string_view ruta) {
  return Unir({"No se pudo escribir el valor \"", nombre, "\" en ", Clave(ruta)});
}

std::string TextoRegistroValorNoBorrado(std::string_view nombre, std::string_view ruta) {
  return Unir({"No se pudo borrar el valor \"", nombre, "\" de ", Clave(ruta)});
}

std::string TextoRegistroClaveNoCreada(std::string_view ruta) {
  return Unir({"No se pudo crear la clave ", Clave(ruta)});
}

std::string TextoRegistroClaveNoConsultada(std::string_view ruta) {
  return Unir({"No se pudo consultar la clave ", Clave(ruta)});
}

std::string TextoRegistroClaveNoBorrada(std::string_view ruta) {
  return Unir({"No se pudo borrar la clave ", Clave(ruta)});
}

// Built apart from ArchivoBitacora because the grammar differs: "del archivo" here, "el archivo"
// there.
std::string TextoBitacoraSinRuta(std::string_view ruta) {
  return Unir({"No se pudo resolver la ruta del archivo de bitácora \"", ruta, "\""});
}

std::string TextoBitacoraNoCreada(std::string_view ruta) {
  return ArchivoBitacora("No se pudo crear", ruta);
}

std::string TextoBitacoraNoExaminada(std::string_view ruta) {
  return ArchivoBitacora("No se pudo examinar", ruta);
}

std::string TextoBitacoraNoLeida(std::string_view ruta) {
  return ArchivoBitacora("No se pudo leer", ruta);
}

std::string TextoBitacoraNoVaciada(std::string_view ruta) {
  return ArchivoBitacora("No se pudo vaciar", ruta);
}

// From here on the log texts are refusals, not failed calls: each is a whole sentence with its
// period and says that the file is not written to.
std::string TextoBitacoraReemplazada(std::string_view ruta) {
  return Unir({"El archivo de bitácora \"", ruta,
               "\" fue reemplazado por otro mientras se creaba: no se escribe en él."});
}

std::string TextoBitacoraEsVinculo(std::string_view ruta) {
  return Unir({"El archivo de bitácora \"", ruta,
               "\" es un vínculo simbólico o un punto de unión: no se escribe en él."});
}

// `nombres` is the file's count of hard links. The wording is plural, so it suits counts from 2
// up: 2 gives "tiene 2 nombres en el disco".
std::string TextoBitacoraConVariosNombres(std::string_view ruta, unsigned long nombres) {
  return Unir({"El archivo de bitácora \"", ruta, "\" tiene ", std::to_string(nombres),
               " nombres en el disco (vínculos físicos): no se escribe en él, para no cambiar "
               "otro archivo."});
}

std::string TextoBitacoraAjena(std::string_view ruta) {
  return Unir({"El archivo de bitácora \"", ruta,
               "\" ya existe y no es una bitácora de este instalador: no se escribe en él, para "
               "no cambiar otro archivo."});
}

// Both paths are quoted, the one asked for and the one it really leads to, so that a reader can
// compare them and find the redirected folder.
std::string TextoBitacoraEnOtraRuta(std::string_view ruta, std::string_view final) {
  return Unir({"El archivo de bitácora \"", ruta, "\" es en realidad \"", final,
               "\": una carpeta de la ruta es un vínculo simbólico o un punto de unión. No se "
               "escribe en él."});
}

std::string TextoCifradoNoCargado(std::string_view biblioteca) {
  return Unir({"No se pudo cargar la biblioteca de cifrado ", biblioteca,
               ", con la que se leen y se guardan las claves SYSDBA."});
}

// `que` must be a finished sentence, since " Se buscó" follows it directly; TextoCifradoNoCargado
// and TextoCifradoSinFuncion both end in a period. Nothing is added after `causa`, so the message
// ends just as `causa` does.
std::string TextoCifradoBuscado(std::string_view que, std::string_view carpetaInstalador,
                                std::string_view carpetaSistema, std::string_view causa) {
  return Unir({que, " Se buscó en la carpeta del instalador (", carpetaInstalador,
               ") y en la carpeta del sistema (", carpetaSistema, "). Error del sistema: ", causa});
}

std::string TextoCifradoSinFuncion(std::string_view ruta, std::string_view funcion) {
  return Unir({"La biblioteca de cifrado ", ruta, " no tiene la función ", funcion, "."});
}

// The page is shown by number: 1252 gives "(1252)". The offending character itself is not named.
std::string TextoCaracterSinPagina(std::uint16_t pagina) {
  return Unir({"Un texto para ", kBibliotecaCifrado,
               " tiene un carácter que la página de códigos ANSI del sistema (",
               std::to_string(pagina), ") no puede representar."});
}

// Takes no argument: the message gives neither the text nor its length.
std::string TextoLargoParaCifrado() {
  return Unir({"Texto demasiado largo para ", kBibliotecaCifrado, "."});
}

std::string TextoCifradoResultadoNulo(std::string_view funcion) {
  return CifradoDevolvio(funcion, "un resultado nulo para un texto no vacío.");
}

// `direccion` arrives already formatted. The inner Unir makes a temporary string that outlives the
// call it is passed to, so the view is valid throughout.
std::string TextoCifradoDireccionInvalida(std::string_view funcion, std::string_view direccion) {
  return CifradoDevolvio(funcion, Unir({"un texto en una dirección no válida (", direccion, ")."}));
}

// `cuenta` is signed so that the value can be shown as it came: -1 gives "(-1)".
std::string TextoCifradoLongitudNegativa(std::string_view funcion, std::int32_t cuenta) {
  return CifradoDevolvio(funcion,
                         Unir({"un texto de longitud negativa (", std::to_string(cuenta), ")."}));
}

// Meant for a `cuenta` above `maximo`; the comparison is the caller's. 300 against 255 gives "un
// texto de 300 bytes, más de los 255 que admite una clave.".
std::string TextoCifradoResultadoLargo(std::string_view funcion, std::int32_t cuenta,
                                       std::int32_t maximo) {
  return CifradoDevolvio(funcion,
                         Unir({"un texto de ", std::to_string(cuenta), " bytes, más de los ",
                               std::to_string(maximo), " que admite una clave."}));
}

// Only 1 takes the singular: 1 gives "1 segundo", while 0 and 30 give "0 segundos" and "30
// segundos".
std::string TextoCifradoSinRespuesta(std::string_view funcion, long long segundos) {
  return Unir({"La biblioteca de cifrado ", kBibliotecaCifrado, " no respondió en ",
               std::to_string(segundos), segundos == 1 ? " segundo" : " segundos", " a la llamada ",
               funcion, ": la instalación se detiene sin escribir nada más."});
}

std::string TextoFalloExcepcion(std::string_view codigo, std::string_view modulo,
                                std::string_view direccion) {
  return Unir({"El instalador se detuvo por un fallo (excepción ", codigo, " en ", modulo,
               ", dirección ", direccion, ")."});
}

// The three numbers are joined with dots: 10, 0 and 19045 give "Windows 10.0.19045".
std::string TextoVersionWindows(unsigned long mayor, unsigned long menor,
                                unsigned long compilacion) {
  return Unir({"Windows ", std::to_string(mayor), ".", std::to_string(menor), ".",
               std::to_string(compilacion)});
}

// A whole log line, used in place of TextoLineaCuenta when nothing can be said of the account.
std::string TextoCuentaNoSabida(std::string_view causa) {
  return TextoConCausa("Cuenta: no se pudo saber", causa);
}

std::string TextoNombreCuentaDesconocido(std::string_view causa) {
  return Unir({"desconocida (", causa, ")"});
}

std::string TextoLineaCuenta(std::string_view nombre, std::optional<bool> elevada) {
  // The empty optional is tested first, because reading its value would be undefined behaviour.
  // For the name "ana", no value gives "Cuenta: ana, elevación desconocida.", true gives "Cuenta:
  // ana, elevada." and false gives "Cuenta: ana, sin elevar.".
  return Unir({"Cuenta: ", nombre,
               !elevada   ? ", elevación desconocida."
               : *elevada ? ", elevada."
                          : ", sin elevar."});
}

}  // namespace vqx
