#include "installer/silenciosa.hpp"

#include "installer/presentacion.hpp"
#include "installer/textos.hpp"
#include "platform/secreto.hpp"

namespace vqx {
namespace {

// The engine's reports, all to the log.
class InformeSilencioso final : public Informe {
 public:
  explicit InformeSilencioso(Bitacora& bitacora) : bitacora_(bitacora) {}
  void Anotar(std::string_view texto) override { bitacora_.Anotar(texto); }
  void Progreso(const std::string& texto) override {
    if (!texto.empty()) bitacora_.Anotar(texto);
  }
  void Problema(const std::string& texto) override { bitacora_.Anotar("Problema: " + texto); }
  // Answered by itself: its only answer is OK.
  void AvisarInstalacionFirebird(const std::string& aviso) override {
    bitacora_.Anotar(LineaMensaje(aviso, TipoDialogo::Informacion));
  }

 private:
  Bitacora& bitacora_;
};

}  // namespace

CodigoSalida EjecutarSilencioso(Entorno& entorno, Bitacora& log,
                                std::optional<AplicativoPedido> aplicativo,
                                const std::string& rutaBitacora) {
  InformeSilencioso informe(log);
  Arranque arranque = LeerArranque(entorno, informe);
  const BorrarAlSalir<std::string> borrar(arranque.configuracion.FClaveSysDba);
  if (arranque.error) log.Anotar("Error: " + *arranque.error);
  if (ComprobarServidorAlArrancar(entorno, informe).rechazada) {
    log.Anotar(std::string("Mensaje: ") + kMensajeVersionIncompatible);
    return CodigoSalida::VersionRechazada;
  }
  if (arranque.error) return CodigoSalida::NoCompletado;

  std::optional<int> etiqueta = EtiquetaPorOmision(arranque);
  if (aplicativo) {
    etiqueta = EtiquetaDe(*aplicativo);
    const std::string titulo = TituloDe(*etiqueta);
    if (!HostEncontrado(arranque, *etiqueta)) {
      log.Anotar(LineaMensaje(kAplicativoPedidoAusente + titulo + ".", TipoDialogo::Advertencia));
      return CodigoSalida::SinAplicativo;
    }
    log.Anotar("Aplicativo indicado en la línea de comandos: " + titulo + ".");
  }
  if (!etiqueta) {
    log.Anotar(LineaMensaje(kSinAplicativos, TipoDialogo::Advertencia));
    return CodigoSalida::SinAplicativo;
  }

  Pedido pedido = ArmarPedido(arranque, *etiqueta);
  pedido.desatendido = true;  // nobody to answer the Firebird setup
  pedido.bitacora = rutaBitacora;
  const BorrarAlSalir<std::string> borrarPedido(pedido.anterior.FClaveSysDba);
  const Resultado resultado = EjecutarInstalacion(pedido, entorno, informe);
  const MensajeFinal mensaje = MensajeDelResultado(resultado);
  log.Anotar(LineaMensaje(mensaje.texto, mensaje.tipo));
  return resultado.codigo;
}

Resultado EjecutarComprobacion(Entorno& entorno, Bitacora& log,
                               std::optional<AplicativoPedido> aplicativo) {
  InformeSilencioso informe(log);
  Pedido pedido;
  pedido.modo = Modo::Comprobar;
  pedido.desatendido = true;
  if (aplicativo) pedido.etiqueta = EtiquetaDe(*aplicativo);
  return EjecutarInstalacion(pedido, entorno, informe);
}

}  // namespace vqx
