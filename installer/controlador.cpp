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

// The run ends with the window closed, whatever happens while it reports.
class CerrarAlTerminar {
 public:
  explicit CerrarAlTerminar(Ventana& ventana) : ventana_(ventana) {}
  CerrarAlTerminar(const CerrarAlTerminar&) = delete;
  CerrarAlTerminar& operator=(const CerrarAlTerminar&) = delete;
  ~CerrarAlTerminar() { ventana_.Cerrar(); }

 private:
  Ventana& ventana_;
};

}  // namespace

TFrmInstalacion::TFrmInstalacion(Ventana& ventana, GrupoOpciones& cxRdnVersion, Entorno& entorno)
    : ventana_(ventana), cxRdnVersion_(cxRdnVersion), entorno_(entorno) {}

TFrmInstalacion::~TFrmInstalacion() { BorrarSecreto(arranque_.configuracion.FClaveSysDba); }

void TFrmInstalacion::AvisarInstalacionFirebird(const std::string& aviso) {
  ventana_.MostrarMensaje(aviso, TipoDialogo::Informacion, kAceptar);
}

void TFrmInstalacion::FormCreate() {
  try {
    ventana_.FijarTitulo(std::string(kTituloDisenio) + " " + kEdicion);
    arranque_ = LeerArranque(entorno_, *this);
    // The choices of what was found, also when a later host stopped the detection.
    for (const HostDetectado& host : arranque_.hosts) {
      cxRdnVersion_.AgregarOpcion(host.titulo, host.etiqueta);
      if (host.seleccionado) cxRdnVersion_.SeleccionarOpcion(cxRdnVersion_.CantidadOpciones() - 1);
    }
    if (arranque_.error) throw ErrorInstalador(*arranque_.error);
    // The window shows the asked-for host from its first paint; a missing one is told after
    // the gate, whose refusal comes first.
    if (aplicativoPedido_) pedidoPresente_ = SeleccionarAplicativoPedido();
  } catch (const std::exception& e) {
    arranqueFallido_ = e.what();
    FCodigoSalida = CodigoSalida::NoCompletado;
    // As the application's default handler would: show the text; the window still appears.
    ventana_.MostrarError(e.what());
  }
}

void TFrmInstalacion::FormShow() {
  const ResultadoPuerta puerta = ComprobarServidorAlArrancar(entorno_, *this);
  if (puerta.rechazada) {
    FCodigoSalida = CodigoSalida::VersionRechazada;
    MostrarVersionRechazada(ventana_);
  }
  if (puerta.rechazada || arranqueFallido_ || !aplicativoPedido_) return;
  const int etiqueta = EtiquetaDe(*aplicativoPedido_);
  if (pedidoPresente_) {
    Anotar(std::string("Aplicativo indicado en la línea de comandos: ") + TituloDe(etiqueta) +
           ".");
    return;
  }
  FCodigoSalida = CodigoSalida::SinAplicativo;
  ventana_.MostrarMensaje(std::string(kAplicativoPedidoAusente) + TituloDe(etiqueta) + ".",
                          TipoDialogo::Advertencia, kAceptar);
  ventana_.Cerrar();
}

bool TFrmInstalacion::SeleccionarAplicativoPedido() {
  const int etiqueta = EtiquetaDe(*aplicativoPedido_);
  // Look for the choice by its tag; the selection stays as it was when it is not there.
  const std::optional<int> antes = cxRdnVersion_.EtiquetaSeleccionada();
  for (int i = 0; i < cxRdnVersion_.CantidadOpciones(); ++i) {
    cxRdnVersion_.SeleccionarOpcion(i);
    if (cxRdnVersion_.EtiquetaSeleccionada() == etiqueta) return true;
  }
  int previo = -1;
  for (int i = 0; i < cxRdnVersion_.CantidadOpciones() && antes && previo < 0; ++i) {
    cxRdnVersion_.SeleccionarOpcion(i);
    if (cxRdnVersion_.EtiquetaSeleccionada() == antes) previo = i;
  }
  cxRdnVersion_.SeleccionarOpcion(previo);
  return false;
}

void TFrmInstalacion::EjecutarInstalacion() {
  // A detection that failed is not "no host installed": the run ends with that error.
  if (arranqueFallido_) {
    FCodigoSalida = CodigoSalida::NoCompletado;
    const CerrarAlTerminar cerrar(ventana_);
    ventana_.MostrarMensaje(Utf8Tolerante(kDeteccionFallida + *arranqueFallido_),
                            TipoDialogo::Error, kAceptar);
    return;
  }
  const std::optional<int> etiqueta = cxRdnVersion_.EtiquetaSeleccionada();
  if (!etiqueta) {
    if (cxRdnVersion_.CantidadOpciones() == 0) {
      FCodigoSalida = CodigoSalida::SinAplicativo;
      const CerrarAlTerminar cerrar(ventana_);
      ventana_.MostrarMensaje(kSinAplicativos, TipoDialogo::Advertencia, kAceptar);
    } else {
      // The user can still pick one: the window stays.
      ventana_.MostrarMensaje(kElijaAplicativo, TipoDialogo::Advertencia, kAceptar);
    }
    return;
  }

  const CerrarAlTerminar cerrar(ventana_);
  {
    Pedido pedido = ArmarPedido(arranque_, *etiqueta);
    const BorrarAlSalir<std::string> borrar(pedido.anterior.FClaveSysDba);
    // The password was the run's to save: it leaves memory with it.
    BorrarSecreto(arranque_.configuracion.FClaveSysDba);
    resultado_ = vqx::EjecutarInstalacion(pedido, entorno_, *this);
  }
  FCodigoSalida = resultado_->codigo;
  const MensajeFinal mensaje = MensajeDelResultado(*resultado_);
  ventana_.MostrarMensaje(mensaje.texto, mensaje.tipo, kAceptar);
}

void TFrmInstalacion::FormKeyDown(unsigned tecla) {
  if (tecla == kTeclaEscape) ventana_.Cerrar();
}

void TFrmInstalacion::BtnCerrarClick() { ventana_.Cerrar(); }

void TFrmInstalacion::BtnContinuarClick() { EjecutarInstalacion(); }

}  // namespace vqx
