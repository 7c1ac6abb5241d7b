#pragma once
#include <string>

namespace vqx {

// What a run of the installer ends with, for deployment tools: the process's exit code.
enum class CodigoSalida : int {
  Instalado = 0,          // installed, nothing to report
  ConProblemas = 1,       // installed, with a list of problems
  NoCompletado = 2,       // an error stopped the run
  VersionRechazada = 3,   // the local Firebird server's release is not supported
  SinAplicativo = 4,      // no compatible host, or not the one asked for
  LineaComandos = 5,      // command line not understood, or its /LOG unusable
  OtraEjecucion = 6,      // another run of the installer is in progress
  CerradoPorUsuario = 7,  // closed before the run
  // Installed, nothing to report, and Windows must restart (the Firebird setup said so): the
  // code every deployment tool reads as "success, restart pending".
  ReinicioPendiente = 3010,
};

// What a run of the program does: install (in the window or without it), only check
// (/COMPROBAR), uninstall (/DESINSTALAR), or show the usage (/?). The codes are the same for
// all; some mean something of their own in a mode.
enum class Modo { Instalar, Comprobar, Desinstalar, Uso };

// What the code means in that mode, in a few words (for the log's last line).
const char* DescripcionCodigo(CodigoSalida codigo, Modo modo = Modo::Instalar);

// The log's last line: "Código de salida: N (…)."
std::string LineaCodigoSalida(CodigoSalida codigo, Modo modo = Modo::Instalar);

}  // namespace vqx
