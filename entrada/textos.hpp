#pragma once
// The program entry's texts for the user and for the log, together so that they can be read and
// reviewed as one.
#include <string>
#include <string_view>

#include "installer/textos.hpp"
#include "platform/bitacora.hpp"
#include "platform/texto.hpp"
#include "version_producto.hpp"

namespace vqx {

// What ends the installer when an exception reaches no handler at all (for the log).
inline constexpr char kExcepcionNoAtendida[] =
    "Una excepción que nadie atendió detuvo el instalador.";

inline constexpr char kOtraEjecucion[] =
    "La instalación de Tributa 2023 ya se está ejecutando en este equipo. Espere a que termine "
    "y, si hace falta, vuelva a ejecutarla.";

// The first lines of the log.
inline std::string TextoVersionInstalador(std::string_view bits, std::string_view windows) {
  // The log's first line: what tells a log of ours from any other file (kEncabezadoBitacora).
  return Unir({kEncabezadoBitacora, VQX_VERSION ", ", bits, " bits, en ", windows, "."});
}
// `argumentos`: the command line as given, quoted where needed; empty when there was none.
inline std::string TextoArgumentos(std::string_view argumentos) {
  return Unir({"Argumentos: ", argumentos.empty() ? "(ninguno)" : argumentos});
}
inline std::string TextoArchivoBitacora(std::string_view ruta) {
  return Unir({"Archivo de bitácora: ", ruta, "."});
}
inline std::string TextoBibliotecaCifrado(std::string_view ruta) {
  return Unir({"Biblioteca de cifrado: ", ruta, "."});
}

// A command line that is not understood, with the usage after it. (A log line of an error is
// the installer's TextoLineaError.)
inline std::string TextoLineaNoReconocida(std::string_view error, std::string_view uso) {
  return Unir({"Línea de comandos no reconocida: ", error, "\n", uso});
}

}  // namespace vqx
