#include "firebird/presencia.hpp"

#include "platform/texto.hpp"

namespace vqx {
ResultadoSetup InstalarFirebird(Sistema& sistema, const Avance& avance, bool desatendido,
                                std::chrono::milliseconds plazo) {
  ResultadoSetup resultado;
  const std::string programa = Unir({sistema.CarpetaInstalador(), "\\", kProgramaFirebird});
  if (!sistema.ExisteArchivo(programa)) {
    resultado.problema =
        Unir({"No se encontró el programa de instalación de Firebird ", programa, "."});
    return resultado;
  }
  avance(kProgresoFirebird);
  const char* argumentos = desatendido ? kArgumentosSetupDesatendido : kArgumentosSetupVentana;
  const ResultadoProceso r =
      sistema.EjecutarYEsperar(programa, Unir({"\"", programa, "\" ", argumentos}),
                               desatendido ? std::optional(plazo) : std::nullopt);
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

std::optional<std::string> SetupFirebirdEnCurso(Sistema& sistema, Bitacora& bitacora) {
  std::string procesos;
  for (const ProcesoEnCurso& p : sistema.ProcesosConImagen(kProgramaFirebird)) {
    const std::string cual =
        Unir({"proceso ", std::to_string(p.pid), p.imagen.empty() ? "" : ", ", p.imagen});
    if (p.token && CorrePrivilegiado(*p.token)) {
      procesos += Unir({" (", cual, ")"});
      continue;
    }
    bitacora.Anotar(Unir({"Hay un programa llamado ", kProgramaFirebird, " en curso (", cual,
                          p.token ? ") que no se ejecuta como administrador ni como SYSTEM"
                                  : ") del que no se pudo saber con qué permisos se ejecuta",
                          ": no se lo toma por el programa de instalación de Firebird."}));
  }
  if (procesos.empty()) return std::nullopt;
  return "Hay un programa de instalación de Firebird en curso" + procesos +
         ": espere a que termine y ejecute nuevamente la instalación.";
}

}  // namespace vqx
