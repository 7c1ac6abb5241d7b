#include "firebird/presencia.hpp"

#include "firebird/textos.hpp"
#include "platform/texto.hpp"

namespace vqx {
ResultadoSetup InstalarFirebird(Sistema& sistema, const Avance& avance, bool desatendido,
                                std::chrono::milliseconds plazo) {
  ResultadoSetup resultado;
  const std::string programa = Unir({sistema.CarpetaInstalador(), "\\", kProgramaFirebird});
  if (!sistema.ExisteArchivo(programa)) {
    resultado.problema = TextoSetupNoEncontrado(programa);
    return resultado;
  }
  avance(kProgresoFirebird);
  const char* argumentos = desatendido ? kArgumentosSetupDesatendido : kArgumentosSetupVentana;
  const ResultadoProceso r =
      sistema.EjecutarYEsperar(programa, Unir({"\"", programa, "\" ", argumentos}),
                               desatendido ? std::optional(plazo) : std::nullopt);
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
