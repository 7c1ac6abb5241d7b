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

void TFrmInstalacion::AvisarInstalacionFirebird(const std::string& aviso) {
  // A passive run answers it by itself, as a silent one.
  if (pasivo_) bitacora_->Anotar(LineaMensaje(aviso, TipoDialogo::Informacion));
  else ventana_.MostrarMensaje(aviso, TipoDialogo::Informacion, kAceptar);
}

void TFrmInstalacion::Terminar(const std::string& texto, TipoDialogo tipo) {
  const CerrarAlTerminar cerrar(ventana_, pasivo_);
  if (!pasivo_) {
    ventana_.MostrarMensaje(texto, tipo, kAceptar);
    return;
  }
  terminado_ = true;
  ventana_.MostrarProgreso(texto);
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
    // A passive run without a choice takes the silent run's default host.
    if (pasivo_ && !aplicativoPedido_ && !cxRdnVersion_.EtiquetaSeleccionada())
      if (const std::optional<int> etiqueta = EtiquetaPorOmision(arranque_))
        for (int i = 0; i < cxRdnVersion_.CantidadOpciones(); ++i)
          if (arranque_.hosts[static_cast<std::size_t>(i)].etiqueta == *etiqueta)
            cxRdnVersion_.SeleccionarOpcion(i);
  } catch (const std::exception& e) {
    arranqueFallido_ = e.what();
    FCodigoSalida = CodigoSalida::NoCompletado;
    // As the application's default handler would: show the text; the window still appears.
    // A passive run tells it when "Continuar" runs.
    if (!pasivo_) ventana_.MostrarError(e.what());
    else bitacora_->Anotar(std::string("Error: ") + e.what());
  }
}

void TFrmInstalacion::FormShow() {
  const ResultadoPuerta puerta = ComprobarServidorAlArrancar(entorno_, *this);
  if (puerta.rechazada) {
    FCodigoSalida = CodigoSalida::VersionRechazada;
    if (pasivo_) Terminar(kMensajeVersionIncompatible, TipoDialogo::Advertencia);
    else MostrarVersionRechazada(ventana_);
    return;
  }
  if (!arranqueFallido_ && aplicativoPedido_) {
    const int etiqueta = EtiquetaDe(*aplicativoPedido_);
    if (!pedidoPresente_) {
      FCodigoSalida = CodigoSalida::SinAplicativo;
      Terminar(std::string(kAplicativoPedidoAusente) + TituloDe(etiqueta) + ".",
               TipoDialogo::Advertencia);
      return;
    }
    Anotar(std::string("Aplicativo indicado en la línea de comandos: ") + TituloDe(etiqueta) +
           ".");
  }
  // The window is painted: a passive run presses "Continuar" by itself.
  if (pasivo_) BtnContinuarClick();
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
  if (terminado_) return;
  // A detection that failed is not "no host installed": the run ends with that error.
  if (arranqueFallido_) {
    FCodigoSalida = CodigoSalida::NoCompletado;
    Terminar(ConBitacora(Utf8Tolerante(kDeteccionFallida + *arranqueFallido_), rutaBitacora_),
             TipoDialogo::Error);
    return;
  }
  const std::optional<int> etiqueta = cxRdnVersion_.EtiquetaSeleccionada();
  if (!etiqueta) {
    if (cxRdnVersion_.CantidadOpciones() == 0 || pasivo_) {
      FCodigoSalida = CodigoSalida::SinAplicativo;
      Terminar(kSinAplicativos, TipoDialogo::Advertencia);
    } else {
      // The user can still pick one: the window stays.
      ventana_.MostrarMensaje(kElijaAplicativo, TipoDialogo::Advertencia, kAceptar);
    }
    return;
  }

  // Should the window's reports throw, the window still closes (Terminar closes it otherwise).
  try {
    Pedido pedido = ArmarPedido(arranque_, *etiqueta);
    pedido.desatendido = pasivo_;
    pedido.bitacora = rutaBitacora_;
    const BorrarAlSalir<std::string> borrar(pedido.anterior.FClaveSysDba);
    // The password was the run's to save: it leaves memory with it.
    BorrarSecreto(arranque_.configuracion.FClaveSysDba);
    resultado_ = vqx::EjecutarInstalacion(pedido, entorno_, *this);
  } catch (...) {
    const CerrarAlTerminar cerrar(ventana_, pasivo_);
    throw;
  }
  FCodigoSalida = resultado_->codigo;
  const MensajeFinal mensaje = MensajeDelResultado(*resultado_, rutaBitacora_);
  Terminar(mensaje.texto, mensaje.tipo);
}

void TFrmInstalacion::FormKeyDown(unsigned tecla) {
  if (tecla == kTeclaEscape) ventana_.Cerrar();
}

void TFrmInstalacion::BtnCerrarClick() { ventana_.Cerrar(); }

void TFrmInstalacion::BtnContinuarClick() { EjecutarInstalacion(); }

}  // namespace vqx
