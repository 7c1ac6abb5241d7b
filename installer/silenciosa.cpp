#include "installer/silenciosa.hpp"

#include "installer/presentacion.hpp"
#include "installer/textos.hpp"
#include "platform/secreto.hpp"
#include "platform/texto.hpp"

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
    pedido.bitacora = rutaBitacora;
    const BorrarAlSalir<std::string> borrarPedido(pedido.anterior.FClaveSysDba);
    fin = EjecutarInstalacion(pedido, entorno, informe);
  }
  const MensajeFinal mensaje = MensajeDelResultado(*fin);
  // The refusal is the plain box of the window, which has no type.
  if (fin->codigo == CodigoSalida::VersionRechazada) log.Anotar("Mensaje: " + mensaje.texto);
  else log.Anotar(LineaMensaje(mensaje.texto, mensaje.tipo));
  return fin->codigo;
}

CodigoSalida EjecutarDesinstalacion(Entorno& entorno, Bitacora& log,
                                    const MostrarDialogo& dialogo,
                                    const std::string& rutaBitacora) {
  if (dialogo) {
    log.Anotar(LineaMensaje(kConfirmarDesinstalacion, TipoDialogo::Confirmacion));
    if (dialogo(kConfirmarDesinstalacion, TipoDialogo::Confirmacion, Boton::Si | Boton::No) !=
        ResultadoModal::Si) {
      log.Anotar(kDesinstalacionNoConfirmada);
      return CodigoSalida::CerradoPorUsuario;
    }
  }
  InformeSilencioso informe(log);
  Pedido pedido;
  pedido.modo = Modo::Desinstalar;
  const Resultado r = EjecutarInstalacion(pedido, entorno, informe);
  const MensajeFinal m =
      r.error ? MensajeFinal{Utf8Tolerante(kDesinstalacionNoCompletada + *r.error),
                             TipoDialogo::Error}
              : MensajeFinal{kDesinstalado, TipoDialogo::Informacion};
  log.Anotar(LineaMensaje(m.texto, m.tipo));
  if (dialogo)
    (void)dialogo(ConBitacora(m.texto, r.error ? rutaBitacora : std::string()), m.tipo,
                  static_cast<Botones>(Boton::Aceptar));
  return r.codigo;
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
