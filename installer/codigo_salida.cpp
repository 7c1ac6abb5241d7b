#include "installer/codigo_salida.hpp"

namespace vqx {

const char* DescripcionCodigo(CodigoSalida codigo, bool desinstalacion) {
  if (desinstalacion && codigo == CodigoSalida::Instalado)
    return "desinstalado, o no estaba instalado";
  if (desinstalacion && codigo == CodigoSalida::NoCompletado)
    return "no completado: un error detuvo la desinstalación";
  if (desinstalacion && codigo == CodigoSalida::CerradoPorUsuario)
    return "el usuario no confirmó la desinstalación";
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
  return "desconocido";
}

std::string LineaCodigoSalida(CodigoSalida codigo, bool desinstalacion) {
  return "Código de salida: " + std::to_string(static_cast<int>(codigo)) + " (" +
         DescripcionCodigo(codigo, desinstalacion) + ").";
}

}  // namespace vqx
