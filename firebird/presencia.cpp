#include "firebird/presencia.hpp"

namespace vqx {

ResultadoSetup InstalarFirebird(Sistema& sistema, const Avance& avance) {
  const std::string programa = sistema.CarpetaInstalador() + "\\" + kProgramaFirebird;
  if (!sistema.ExisteArchivo(programa))
    return {"No se encontró el programa de instalación de Firebird " + programa + "."};
  avance(kProgresoFirebird);
  const ResultadoProceso r = sistema.EjecutarYEsperar(programa, "\"" + programa + "\" /silent");
  avance("");
  if (!r.iniciado)
    return {"No se pudo iniciar el programa de instalación de Firebird " + programa +
            " (código " + std::to_string(r.error) + ")."};
  if (r.esperaFallida)
    return {"No se pudo esperar a que terminara el programa de instalación de Firebird (código " +
                std::to_string(r.error) +
                "); no se copiaron los archivos del servidor porque la instalación podría "
                "seguir en curso.",
            true};
  if (r.codigoSalida != 0)
    return {"El programa de instalación de Firebird terminó con el código " +
            std::to_string(r.codigoSalida) + "."};
  return {};
}

}  // namespace vqx
