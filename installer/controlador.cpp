#include "installer/controlador.hpp"

#include "firebird/escucha.hpp"
#include "firebird/version_servidor.hpp"

namespace vqx {

TFrmInstalacion::TFrmInstalacion(Ventana& ventana, GrupoOpciones& cxRdnVersion,
                                 AccesoRegistro& registro, Sistema& sistema,
                                 ServiciosFirebird& servicios, Red& red)
    : ventana_(ventana), cxRdnVersion_(cxRdnVersion), registro_(registro), sistema_(sistema),
      servicios_(servicios), red_(red) {}

void TFrmInstalacion::FormCreate() {
  // The gate never stops the start-up: a missing or unreachable server is not an error here,
  // and a port where nothing listens is not even asked.
  if (ServidorFirebirdAtiende(registro_, red_)) VerificarVersionServidor(servicios_, ventana_);
  try {
    ventana_.FijarTitulo(std::string(kTituloDisenio) + " " + kEdicion);
    (void)LeerConfiguracion();
    DetectarAplicativos();
  } catch (const std::exception& e) {
    // As the application's default handler would: show the text; the window still appears.
    ventana_.MostrarError(e.what());
  }
}

void TFrmInstalacion::FormKeyDown(unsigned tecla) {
  if (tecla == kTeclaEscape) ventana_.Cerrar();
}

void TFrmInstalacion::BtnCerrarClick() { ventana_.Cerrar(); }

void TFrmInstalacion::BtnContinuarClick() { EjecutarInstalacion(); }

}  // namespace vqx
