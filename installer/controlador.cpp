#include "installer/controlador.hpp"

#include "firebird/escucha.hpp"
#include "firebird/version_servidor.hpp"
#include "platform/secreto.hpp"

namespace vqx {
namespace {

const char* Titulo(int etiqueta) {
  return etiqueta == kEtiquetaContable ? kTituloContable : kTituloInmobiliario;
}

}  // namespace

TFrmInstalacion::TFrmInstalacion(Ventana& ventana, GrupoOpciones& cxRdnVersion,
                                 AccesoRegistro& registro, Cifrado& cifrado, Sistema& sistema,
                                 ServiciosFirebird& servicios, Red& red)
    : ventana_(ventana), cxRdnVersion_(cxRdnVersion), registro_(registro), cifrado_(cifrado),
      sistema_(sistema), servicios_(servicios), red_(red) {}

TFrmInstalacion::~TFrmInstalacion() { BorrarSecreto(FClaveSysDba); }

void TFrmInstalacion::FormCreate() {
  try {
    ventana_.FijarTitulo(std::string(kTituloDisenio) + " " + kEdicion);
    (void)LeerConfiguracion();
    bitacora_->Anotar("Configuración anterior: Servidor = \"" + FServidor +
                      "\", Programa = \"" + FPrograma + "\".");
    DetectarAplicativos();
    if (cxRdnVersion_.CantidadOpciones() == 0)
      bitacora_->Anotar("No se encontró ningún aplicativo compatible.");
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
  // The gate never stops the start-up: a missing or unreachable server is not an error here,
  // and a port where nothing listens is not even asked.
  ResultadoPuerta puerta{false, "sin comprobar: ningún servidor Firebird local atiende"};
  if (ServidorFirebirdAtiende(registro_, red_)) {
    ventana_.MostrarProgreso(kProgresoPuerta);
    puerta = VerificarVersionServidor(servicios_, cifrado_, ventana_);
    ventana_.MostrarProgreso("");
  }
  const bool conPunto = !puerta.detalle.empty() && puerta.detalle.back() == '.';
  bitacora_->Anotar("Servidor Firebird local: " + puerta.detalle + (conPunto ? "" : "."));
  if (puerta.rechazada) FCodigoSalida = CodigoSalida::VersionRechazada;
  if (puerta.rechazada || arranqueFallido_ || !aplicativoPedido_) return;
  const int etiqueta = EtiquetaPedida();
  if (pedidoPresente_) {
    bitacora_->Anotar(std::string("Aplicativo indicado en la línea de comandos: ") +
                      Titulo(etiqueta) + ".");
    return;
  }
  FCodigoSalida = CodigoSalida::SinAplicativo;
  ventana_.MostrarMensaje(std::string(kAplicativoPedidoAusente) + Titulo(etiqueta) + ".",
                          TipoDialogo::Advertencia, static_cast<Botones>(Boton::Aceptar));
  ventana_.Cerrar();
}

int TFrmInstalacion::EtiquetaPedida() const {
  return *aplicativoPedido_ == AplicativoPedido::Contable ? kEtiquetaContable
                                                          : kEtiquetaInmobiliario;
}

bool TFrmInstalacion::SeleccionarAplicativoPedido() {
  const int etiqueta = EtiquetaPedida();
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

CodigoSalida TFrmInstalacion::EjecutarSilencioso() {
  FormCreate();
  FormShow();
  if (FCodigoSalida == CodigoSalida::VersionRechazada ||
      FCodigoSalida == CodigoSalida::SinAplicativo || arranqueFallido_)
    return FCodigoSalida;
  // Without a choice from the command line: the accounting host (selected by the detection),
  // otherwise the only one installed.
  if (!cxRdnVersion_.EtiquetaSeleccionada() && cxRdnVersion_.CantidadOpciones() == 1)
    cxRdnVersion_.SeleccionarOpcion(0);
  EjecutarInstalacion();
  return FCodigoSalida;
}

void TFrmInstalacion::FormKeyDown(unsigned tecla) {
  if (tecla == kTeclaEscape) ventana_.Cerrar();
}

void TFrmInstalacion::BtnCerrarClick() { ventana_.Cerrar(); }

void TFrmInstalacion::BtnContinuarClick() { EjecutarInstalacion(); }

}  // namespace vqx
