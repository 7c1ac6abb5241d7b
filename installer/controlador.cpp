#include "installer/controlador.hpp"

#include "installer/presentacion.hpp"
#include "installer/textos.hpp"
#include "platform/error.hpp"
#include "platform/producto.hpp"
#include "platform/secreto.hpp"
#include "platform/texto.hpp"

namespace vqx {
namespace {

constexpr Botones kAceptar = static_cast<Botones>(Boton::Aceptar);

// The run ends with the window closed, whatever happens while it reports; a passive run's
// window a while later, so that its outcome can be read in the progress line.
class CerrarAlTerminar {
 public:
  CerrarAlTerminar(Ventana& ventana, bool pasivo) : ventana_(ventana), pasivo_(pasivo) {}
  CerrarAlTerminar(const CerrarAlTerminar&) = delete;
  CerrarAlTerminar& operator=(const CerrarAlTerminar&) = delete;
  ~CerrarAlTerminar() {
    if (pasivo_) ventana_.CerrarEn(kPasivoFinal);
    else ventana_.Cerrar();
  }

 private:
  Ventana& ventana_;
  bool pasivo_;
};

}  // namespace

TFrmInstalacion::TFrmInstalacion(Ventana& ventana, GrupoOpciones& cxRdnVersion, Entorno& entorno)
    : ventana_(ventana), cxRdnVersion_(cxRdnVersion), entorno_(entorno) {}

TFrmInstalacion::~TFrmInstalacion() { BorrarSecreto(arranque_.configuracion.FClaveSysDba); }

CodigoSalida TFrmInstalacion::CodigoDeSalida() const {
  return resultado_ ? resultado_->codigo : CodigoSalida::CerradoPorUsuario;
}

void TFrmInstalacion::Progreso(const std::string& texto) {
  InformeBitacora::Progreso(texto);
  ventana_.MostrarProgreso(texto);
}

void TFrmInstalacion::AvisarInstalacionFirebird(const std::string& aviso) {
  // A passive run answers it by itself, as a silent one.
  if (pasivo_) InformeBitacora::AvisarInstalacionFirebird(aviso);
  else Mostrar(aviso, TipoDialogo::Informacion);
}

void TFrmInstalacion::Mostrar(const std::string& texto, TipoDialogo tipo) {
  Mensaje(texto, tipo);
  ventana_.MostrarMensaje(texto, tipo, kAceptar);
}

void TFrmInstalacion::Terminar(Resultado resultado) {
  resultado_ = std::move(resultado);
  const CerrarAlTerminar cerrar(ventana_, pasivo_);
  const MensajeFinal mensaje = MensajeDelResultado(*resultado_, rutaBitacora_);
  if (!pasivo_) {
    Mostrar(mensaje.texto, mensaje.tipo);
    return;
  }
  terminado_ = true;
  Progreso(mensaje.texto);
}

void TFrmInstalacion::Seleccionar(int etiqueta) {
  for (int i = 0; i < cxRdnVersion_.CantidadOpciones(); ++i)
    if (arranque_.hosts[static_cast<std::size_t>(i)].etiqueta == etiqueta)
      cxRdnVersion_.SeleccionarOpcion(i);
}

void TFrmInstalacion::FormCreate() {
  ventana_.FijarTitulo(std::string(kTituloDisenio) + " " + kEdicion);
  arranque_ = LeerArranque(entorno_, *this);
  // The choices of what was found, also when a later host stopped the detection.
  for (const HostDetectado& host : arranque_.hosts) {
    cxRdnVersion_.AgregarOpcion(host.titulo, host.etiqueta);
    if (host.seleccionado) cxRdnVersion_.SeleccionarOpcion(cxRdnVersion_.CantidadOpciones() - 1);
  }
  // The window shows the asked-for host from its first paint, and a passive run the silent
  // run's default; a missing one is told after the gate, whose refusal comes first.
  if (const std::optional<int> pedida = EtiquetaDe(aplicativoPedido_)) Seleccionar(*pedida);
  else if (pasivo_ && !cxRdnVersion_.EtiquetaSeleccionada())
    if (const Decision d = DecidirPedido(arranque_, std::nullopt, true); d.pedido)
      Seleccionar(d.pedido->etiqueta);
  // As the application's default handler would: show the text; the window still appears.
  // A passive run tells it when "Continuar" runs.
  if (arranque_.error) {
    Error(*arranque_.error);
    if (!pasivo_) ventana_.MostrarError(*arranque_.error);
  }
}

void TFrmInstalacion::FormShow() {
  const ResultadoPuerta puerta = ComprobarServidorAlArrancar(entorno_, *this);
  if (std::optional<Resultado> fin =
          FinDelArranque(arranque_, puerta, EtiquetaDe(aplicativoPedido_), *this)) {
    if (fin->codigo == CodigoSalida::VersionRechazada && !pasivo_) {
      // The plain box, then the program's end.
      MensajeSimple(*fin->error);
      ventana_.MensajeSimple(*fin->error);
      ventana_.TerminarAplicacion();
      resultado_ = std::move(fin);
    } else {
      Terminar(std::move(*fin));
    }
    return;
  }
  // The window is painted: a passive run presses "Continuar" by itself.
  if (pasivo_) BtnContinuarClick();
}

void TFrmInstalacion::ContinuarInstalacion() {
  if (terminado_) return;
  Decision decision = DecidirPedido(arranque_, cxRdnVersion_.EtiquetaSeleccionada(), pasivo_);
  if (decision.elegir) {
    // The user can still pick one: the window stays.
    Mostrar(kElijaAplicativo, TipoDialogo::Advertencia);
    return;
  }
  if (decision.fin) {
    Terminar(std::move(*decision.fin));
    return;
  }
  // Should the window's reports throw, the window still closes (Terminar closes it otherwise).
  Resultado resultado;
  try {
    Pedido& pedido = *decision.pedido;
    pedido.desatendido = pasivo_;
    pedido.bitacora = rutaBitacora_;
    const BorrarAlSalir<std::string> borrar(pedido.anterior.FClaveSysDba);
    // The password was the run's to save: it leaves memory with it.
    BorrarSecreto(arranque_.configuracion.FClaveSysDba);
    resultado = EjecutarInstalacion(pedido, entorno_, *this);
  } catch (...) {
    const CerrarAlTerminar cerrar(ventana_, pasivo_);
    throw;
  }
  Terminar(std::move(resultado));
}

void TFrmInstalacion::FormKeyDown(unsigned tecla) {
  if (tecla == kTeclaEscape) ventana_.Cerrar();
}

void TFrmInstalacion::BtnCerrarClick() { ventana_.Cerrar(); }

void TFrmInstalacion::BtnContinuarClick() { ContinuarInstalacion(); }

}  // namespace vqx
