/*
 * Runs the install, uninstall and check-only modes without the main window. Each wraps the log in
 * a reporter, lets the engine work, logs the final message and returns the engine's code, except
 * that an uninstall the user declines ends before the engine is called. The last two also show
 * dialogs when the caller supplies a callback.
 */
#include "installer/silenciosa.hpp"

#include "installer/informe.hpp"

#include "installer/presentacion.hpp"
#include "installer/textos.hpp"
#include "platform/secreto.hpp"
#include "platform/texto.hpp"

namespace vqx {
CodigoSalida EjecutarSilencioso(Entorno& entorno, Bitacora& log,
                                std::optional<AplicativoPedido> aplicativo,
                                const std::string& rutaBitacora) {
  InformeBitacora informe(log);
  Arranque arranque = LeerArranque(entorno, informe);
  // Declared after the start-up data so that it is destroyed first, while the password it refers
  // to still exists; it covers each return and exception from here on.
  const BorrarAlSalir<std::string> borrar(arranque.configuracion.FClaveSysDba);
  // Only noted: a detection that failed part way may still have found the host wanted, so the next
  // two decisions settle whether the run ends.
  if (arranque.error) informe.Error(*arranque.error);
  const ResultadoPuerta puerta = ComprobarServidorAlArrancar(entorno, informe);
  std::optional<Resultado> fin = FinDelArranque(arranque, puerta, EtiquetaDe(aplicativo), informe);
  Decision decision;
  if (!fin) {
    // Asked only when the start-up set no end, so a refused server version wins over any choice of
    // host. The true lets a run without a named host take the window's initial choice, as there is
    // nobody to pick one.
    decision = DecidirPedido(arranque, EtiquetaDe(aplicativo), true);
    fin = std::move(decision.fin);
  }
  if (!fin) {
    Pedido& pedido = *decision.pedido;
    pedido.desatendido = true;  // nobody to answer the Firebird setup
    pedido.bitacora = rutaBitacora;
    // The request carries its own copy of the password, which needs its own guard; it is wiped at
    // the end of this block, before the outcome is presented.
    const BorrarAlSalir<std::string> borrarPedido(pedido.anterior.FClaveSysDba);
    fin = EjecutarInstalacion(pedido, entorno, informe);
  }
  const MensajeFinal mensaje = MensajeDelResultado(*fin);
  // The refusal is the plain box of the window, which has no type.
  if (fin->codigo == CodigoSalida::VersionRechazada) informe.MensajeSimple(mensaje.texto);
  else informe.Mensaje(mensaje.texto, mensaje.tipo);
  return fin->codigo;
}

CodigoSalida EjecutarDesinstalacion(AccesoRegistro& registro, Bitacora& log,
                                    const MostrarDialogo& dialogo,
                                    const std::string& rutaBitacora) {
  InformeBitacora informe(log);
  // An empty callback means nobody to ask: the uninstall then goes ahead without confirmation.
  if (dialogo) {
    informe.Mensaje(kConfirmarDesinstalacion, TipoDialogo::Confirmacion);
    // Any answer but Si, closing the box included, ends here with the registry untouched.
    if (dialogo(kConfirmarDesinstalacion, TipoDialogo::Confirmacion, Boton::Si | Boton::No) !=
        ResultadoModal::Si) {
      informe.Anotar(kDesinstalacionNoConfirmada);
      return CodigoSalida::CerradoPorUsuario;
    }
  }
  const Resultado r = Desinstalar(registro, informe);
  const MensajeFinal m =
      r.error ? MensajeFinal{Utf8Tolerante(kDesinstalacionNoCompletada + *r.error),
                             TipoDialogo::Error}
              : MensajeFinal{kDesinstalado, TipoDialogo::Informacion};
  informe.Mensaje(m.texto, m.tipo);
  if (dialogo)
    (void)dialogo(ConBitacora(m.texto, r.error ? rutaBitacora : std::string()), m.tipo,
                  static_cast<Botones>(Boton::Aceptar));
  return r.codigo;
}

CodigoSalida EjecutarComprobacion(Entorno& entorno, Bitacora& log,
                                  std::optional<AplicativoPedido> aplicativo,
                                  const MostrarDialogo& dialogo, const std::string& rutaBitacora) {
  InformeBitacora informe(log);
  const Resultado r = ComprobarLoInstalado(EtiquetaDe(aplicativo), entorno, informe);
  const MensajeFinal m = MensajeDeLaComprobacion(r);
  informe.Mensaje(m.texto, m.tipo);
  if (dialogo)
    (void)dialogo(MensajeDeLaComprobacion(r, rutaBitacora).texto, m.tipo,
                  static_cast<Botones>(Boton::Aceptar));
  return r.codigo;
}

}  // namespace vqx
