#include "installer/silenciosa.hpp"

#include "installer/informe.hpp"

#include "installer/presentacion.hpp"
#include "installer/textos.hpp"
#include "platform/secreto.hpp"

namespace vqx {
CodigoSalida EjecutarSilencioso(Entorno& entorno, Bitacora& log,
                                std::optional<AplicativoPedido> aplicativo) {
  InformeBitacora informe(log);
  Arranque arranque = LeerArranque(entorno, informe);
  const BorrarAlSalir<std::string> borrar(arranque.configuracion.FClaveSysDba);
  if (arranque.error) informe.Error(*arranque.error);
  const ResultadoPuerta puerta = ComprobarServidorAlArrancar(entorno, informe);
  std::optional<Resultado> fin = FinDelArranque(arranque, puerta, EtiquetaDe(aplicativo), informe);
  Decision decision;
  if (!fin) {
    decision = DecidirPedido(arranque, EtiquetaDe(aplicativo), true);
    fin = std::move(decision.fin);
  }
  if (!fin) {
    Pedido& pedido = *decision.pedido;
    pedido.desatendido = true;  // nobody to answer the Firebird setup
    const BorrarAlSalir<std::string> borrarPedido(pedido.anterior.FClaveSysDba);
    fin = EjecutarInstalacion(pedido, entorno, informe);
  }
  const MensajeFinal mensaje = MensajeDelResultado(*fin);
  // The refusal is the plain box of the window, which has no type.
  if (fin->codigo == CodigoSalida::VersionRechazada) informe.MensajeSimple(mensaje.texto);
  else informe.Mensaje(mensaje.texto, mensaje.tipo);
  return fin->codigo;
}

Resultado EjecutarComprobacion(Entorno& entorno, Bitacora& log,
                               std::optional<AplicativoPedido> aplicativo) {
  InformeBitacora informe(log);
  Pedido pedido;
  pedido.modo = Modo::Comprobar;
  pedido.desatendido = true;
  pedido.etiqueta = EtiquetaDe(aplicativo).value_or(0);
  return EjecutarInstalacion(pedido, entorno, informe);
}

}  // namespace vqx
