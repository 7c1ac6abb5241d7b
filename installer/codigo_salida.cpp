/*
 * Puts an exit code into words for the log's last line, according to what the run was doing.
 * LineaCodigoSalida builds the line around DescripcionCodigo, which first asks DescripcionPropia
 * for the mode's own wording and otherwise uses the installation's. The descriptions are string
 * literals, so the returned pointers stay valid and nobody frees them.
 */
#include "installer/codigo_salida.hpp"

namespace vqx {
namespace {

// What the code means where a mode gives it a meaning of its own; null: the installation's.
const char* DescripcionPropia(CodigoSalida codigo, Modo modo) {
  switch (modo) {
    case Modo::Instalar: return nullptr;
    case Modo::Uso:
      // Only code 0 reads differently here; LineaComandos, for one, keeps the general wording.
      return codigo == CodigoSalida::Instalado ? "se mostró el uso; no se hizo nada" : nullptr;
    case Modo::Comprobar:
      switch (codigo) {
        case CodigoSalida::Instalado: return "instalado; la comprobación no encontró problemas";
        case CodigoSalida::ConProblemas: return "instalado; la comprobación encontró problemas";
        case CodigoSalida::NoCompletado: return "no completado: un error detuvo la comprobación";
        case CodigoSalida::SinAplicativo: return "Tributa 2023 no está instalado";
        // Null sends the caller to the general wording: OtraEjecucion in this mode still reads "ya
        // hay otra instalación en curso".
        default: return nullptr;
      }
    case Modo::Desinstalar:
      switch (codigo) {
        case CodigoSalida::Instalado: return "desinstalado, o no estaba instalado";
        case CodigoSalida::NoCompletado: return "no completado: un error detuvo la desinstalación";
        case CodigoSalida::CerradoPorUsuario: return "el usuario no confirmó la desinstalación";
        default: return nullptr;
      }
  }
  // Reached only by a mode value outside the enumerators.
  return nullptr;
}

}  // namespace

const char* DescripcionCodigo(CodigoSalida codigo, Modo modo) {
  // The mode's wording must be tried first: SinAplicativo in a check speaks of the module itself,
  // in an installation of the host application.
  if (const char* propia = DescripcionPropia(codigo, modo)) return propia;
  switch (codigo) {
    case CodigoSalida::Instalado: return "instalado, nada que informar";
    case CodigoSalida::ConProblemas: return "instalado con problemas";
    case CodigoSalida::NoCompletado: return "no completado: un error detuvo la instalación";
    case CodigoSalida::VersionRechazada:
      return "la versión del servidor Firebird local no es compatible";
    case CodigoSalida::SinAplicativo:
      return "no hay un aplicativo compatible instalado, o no está el indicado";
    case CodigoSalida::LineaComandos:
      return "línea de comandos no reconocida, o el archivo de /LOG no se pudo crear o no se "
             "acepta";
    case CodigoSalida::OtraEjecucion: return "ya hay otra instalación en curso";
    case CodigoSalida::CerradoPorUsuario: return "cerrado por el usuario antes de instalar";
    case CodigoSalida::ReinicioPendiente:
      return "instalado, nada que informar; hay que reiniciar Windows";
  }
  // Reached by a number cast to CodigoSalida that matches no enumerator.
  return "desconocido";
}

std::string LineaCodigoSalida(CodigoSalida codigo, Modo modo) {
  // The enum class needs the cast to become a number. Code 0 in Modo::Desinstalar gives "Código de
  // salida: 0 (desinstalado, o no estaba instalado)."
  return "Código de salida: " + std::to_string(static_cast<int>(codigo)) + " (" +
         DescripcionCodigo(codigo, modo) + ").";
}

}  // namespace vqx
