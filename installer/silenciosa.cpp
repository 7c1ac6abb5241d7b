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
                                std::optional<AplicativoPedido> aplicativo) {
  InformeSilencioso informe(log);
  Arranque arranque = LeerArranque(entorno, informe);
  const BorrarAlSalir<std::string> borrar(arranque.configuracion.FClaveSysDba);
  if (arranque.error) log.Anotar("Error: " + *arranque.error);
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
  if (fin->codigo == CodigoSalida::VersionRechazada) log.Anotar("Mensaje: " + mensaje.texto);
  else log.Anotar(LineaMensaje(mensaje.texto, mensaje.tipo));
  return fin->codigo;
}

Resultado EjecutarComprobacion(Entorno& entorno, Bitacora& log,
                               std::optional<AplicativoPedido> aplicativo) {
  InformeSilencioso informe(log);
  Pedido pedido;
  pedido.modo = Modo::Comprobar;
  pedido.desatendido = true;
  pedido.etiqueta = EtiquetaDe(aplicativo).value_or(0);
  return EjecutarInstalacion(pedido, entorno, informe);
}

}  // namespace vqx
