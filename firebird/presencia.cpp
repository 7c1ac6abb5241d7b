#include "firebird/presencia.hpp"

#include "firebird/textos.hpp"
#include "platform/error.hpp"
#include "platform/texto.hpp"

namespace vqx {

std::string RutaBitacoraSetup(std::string_view bitacora) {
  return ConSufijo(bitacora, "-firebird");
}

std::string ArgumentosSetup(bool desatendido, const std::string& bitacoraSetup) {
  const char* modo = desatendido ? kArgumentosSetupDesatendido : kArgumentosSetupVentana;
  // No file name holds a quote; one that did could not be passed whole.
  if (bitacoraSetup.empty() || bitacoraSetup.find('"') != std::string::npos) return modo;
  return Unir({modo, " /LOG=\"", bitacoraSetup, "\""});
}

namespace {

// The setup's log, created new beside the run's: the setup itself would write through whatever
// it found at the name (a second name of another file, a link planted there). Nothing when the
// run has no log or none could be created; `bitacora` says which name it got, or why none.
std::string BitacoraDelSetup(Sistema& sistema, Bitacora& bitacora,
                             const std::string& rutaBitacora) {
  if (rutaBitacora.empty()) return {};
  const std::string pedida = RutaBitacoraSetup(rutaBitacora);
  try {
    std::string suya = sistema.CrearBitacora(pedida);
    if (suya != pedida) bitacora.Anotar(TextoBitacoraSetupOtroNombre(pedida, suya));
    return suya;
  } catch (const ErrorInstalador& e) {
    bitacora.Anotar(TextoSetupSinBitacora(e.what()));
    return {};
  }
}

}  // namespace

ResultadoSetup InstalarFirebird(Sistema& sistema, Bitacora& bitacora, const Avance& avance,
                                bool desatendido, std::chrono::milliseconds plazo,
                                const std::string& rutaBitacora) {
  ResultadoSetup resultado;
  const std::string programa = Unir({sistema.CarpetaInstalador(), "\\", kProgramaFirebird});
  if (!sistema.ExisteArchivo(programa)) {
    resultado.problema = TextoSetupNoEncontrado(programa);
    return resultado;
  }
  const std::string argumentos =
      ArgumentosSetup(desatendido, BitacoraDelSetup(sistema, bitacora, rutaBitacora));
  bitacora.Anotar(TextoProgramaFirebird(programa, argumentos));
  avance(kProgresoFirebird);
  const std::string linea = Unir({"\"", programa, "\" ", argumentos});
  const ResultadoProceso r = sistema.EjecutarYEsperar(
      programa, linea, desatendido ? std::optional(plazo) : std::nullopt);
  avance("");
  if (!r.iniciado) {
    resultado.problema = TextoSetupNoIniciado(programa, r.error);
    return resultado;
  }
  if (r.sigueCorriendo) {
    // Never ended half way: a setup cut off may leave the server half installed.
    resultado.error = TextoSetupSigueAlPlazo(r.pid);
    resultado.puedeSeguirCorriendo = true;
    return resultado;
  }
  if (r.esperaFallida) {
    resultado.problema = TextoSetupEsperaFallida(r.error);
    resultado.puedeSeguirCorriendo = true;
    return resultado;
  }
  if (r.codigoSalida == kSetupReiniciar) {
    resultado.reiniciar = true;
  } else if (r.codigoSalida == kSetupSinReinicio) {
    resultado.error = kSetupPideReinicioAntes;
  } else if (r.codigoSalida != 0) {
    resultado.problema = TextoSetupTermino(r.codigoSalida);
  }
  return resultado;
}

std::optional<std::string> SetupFirebirdEnCurso(Sistema& sistema, Bitacora& bitacora) {
  std::string cuales;
  for (const ProcesoEnCurso& p : sistema.ProcesosConImagen(kProgramaFirebird)) {
    if (p.token && CorrePrivilegiado(*p.token))
      cuales += TextoProcesoEnCurso(p.pid, p.imagen);
    else
      bitacora.Anotar(TextoSetupNoContado(p.pid, p.imagen, p.token.has_value()));
  }
  if (cuales.empty()) return std::nullopt;
  return TextoSetupEnCurso(cuales);
}

}  // namespace vqx
