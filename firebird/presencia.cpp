#include "firebird/presencia.hpp"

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
    resultado.problema =
        Unir({"No se encontró el programa de instalación de Firebird ", programa, "."});
    return resultado;
  }
  avance(kProgresoFirebird);
  const std::string linea =
      Unir({"\"", programa, "\" ", ArgumentosSetup(desatendido, bitacora)});
  const ResultadoProceso r = sistema.EjecutarYEsperar(
      programa, linea, desatendido ? std::optional(plazo) : std::nullopt);
  avance("");
  if (!r.iniciado) {
    resultado.problema = Unir({"No se pudo iniciar el programa de instalación de Firebird ",
                               programa, " (código ", std::to_string(r.error), ")."});
    return resultado;
  }
  if (r.sigueCorriendo) {
    // Never ended half way: a setup cut off may leave the server half installed.
    resultado.error = Unir({"El programa de instalación de Firebird (proceso ",
                            std::to_string(r.pid),
                            ") sigue en curso al cumplirse el plazo de espera: se lo deja "
                            "terminar y no se copiaron los archivos del servidor. Cuando "
                            "termine, ejecute nuevamente la instalación."});
    resultado.puedeSeguirCorriendo = true;
    return resultado;
  }
  if (r.esperaFallida) {
    resultado.problema =
        Unir({"No se pudo esperar a que terminara el programa de instalación de Firebird "
              "(código ",
              std::to_string(r.error),
              "); no se copiaron los archivos del servidor porque la instalación podría seguir "
              "en curso."});
    resultado.puedeSeguirCorriendo = true;
    return resultado;
  }
  if (r.codigoSalida == kSetupReiniciar) {
    resultado.reiniciar = true;
  } else if (r.codigoSalida == kSetupSinReinicio) {
    resultado.error = "El programa de instalación de Firebird terminó con el código 8: no puede "
                      "instalar hasta que se reinicie Windows. Reinicie Windows y ejecute "
                      "nuevamente la instalación.";
  } else if (r.codigoSalida != 0) {
    resultado.problema = Unir({"El programa de instalación de Firebird terminó con el código ",
                               std::to_string(r.codigoSalida), "."});
  }
  return resultado;
}

std::optional<std::string> SetupFirebirdEnCurso(Sistema& sistema) {
  const std::vector<ProcesoEnCurso> procesos = sistema.ProcesosConImagen(kProgramaFirebird);
  if (procesos.empty()) return std::nullopt;
  std::string texto = "Hay un programa de instalación de Firebird en curso";
  for (const ProcesoEnCurso& p : procesos)
    texto += Unir({" (proceso ", std::to_string(p.pid), p.imagen.empty() ? "" : ", ", p.imagen,
                   ")"});
  return texto + ": espere a que termine y ejecute nuevamente la instalación.";
}

}  // namespace vqx
