#include "firebird/presencia.hpp"

#include "firebird/textos.hpp"
#include "platform/texto.hpp"

namespace vqx {

std::string RutaBitacoraSetup(std::string_view bitacora) {
  const std::size_t nombre = bitacora.find_last_of("\\/");
  const std::size_t punto = bitacora.rfind('.');
  const std::size_t corte =
      punto != std::string_view::npos && (nombre == std::string_view::npos || punto > nombre)
          ? punto
          : bitacora.size();
  return Unir({bitacora.substr(0, corte), "-firebird", bitacora.substr(corte)});
}

std::string ArgumentosSetup(bool desatendido, const std::string& bitacora) {
  const char* modo = desatendido ? kArgumentosSetupDesatendido : kArgumentosSetupVentana;
  // No file name holds a quote; one that did could not be passed whole.
  if (bitacora.empty() || bitacora.find('"') != std::string::npos) return modo;
  return Unir({modo, " /LOG=\"", RutaBitacoraSetup(bitacora), "\""});
}

ResultadoSetup InstalarFirebird(Sistema& sistema, const Avance& avance, bool desatendido,
                                std::chrono::milliseconds plazo, const std::string& bitacora) {
  ResultadoSetup resultado;
  const std::string programa = Unir({sistema.CarpetaInstalador(), "\\", kProgramaFirebird});
  if (!sistema.ExisteArchivo(programa)) {
    resultado.problema = TextoSetupNoEncontrado(programa);
    return resultado;
  }
  avance(kProgresoFirebird);
  const std::string linea =
      Unir({"\"", programa, "\" ", ArgumentosSetup(desatendido, bitacora)});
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
