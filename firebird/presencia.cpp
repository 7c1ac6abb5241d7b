#include "firebird/presencia.hpp"

#include <optional>

namespace vqx {

bool FirebirdInstalado(AccesoRegistro& registro, Sistema& sistema, Ventana& ventana) {
  std::optional<std::uint32_t> vistaConClave;
  for (std::uint32_t mascara :
       {sistema.EsWindows64() ? kLectura64 : kLecturaEscritura32, kLectura32}) {
    RegistryStore reg(registro, mascara);
    if (reg.KeyExists(kClaveFirebird)) {
      vistaConClave = mascara;
      break;
    }
  }
  if (!vistaConClave) {
    ventana.MostrarMensaje(kSinFirebird, TipoDialogo::Informacion,
                           static_cast<Botones>(Boton::Aceptar));
    return false;
  }
  RegistryStore reg(registro, *vistaConClave);
  if (!reg.OpenKey(kClaveFirebird, false)) return false;
  const bool registrado = !reg.ReadString(kValorInstancia).empty();
  reg.CloseKey();
  return registrado;
}

}  // namespace vqx

namespace vqx {

ResultadoSetup InstalarFirebird(Sistema& sistema, Ventana& ventana) {
  const std::string programa = sistema.CarpetaInstalador() + "\\" + kProgramaFirebird;
  if (!sistema.ExisteArchivo(programa))
    return {"No se encontró el programa de instalación de Firebird " + programa + "."};
  ventana.MostrarProgreso(kProgresoFirebird);
  const ResultadoProceso r = sistema.EjecutarYEsperar(programa, "\"" + programa + "\" /silent");
  ventana.MostrarProgreso("");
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
