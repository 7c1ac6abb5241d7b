#include "installer/presentacion.hpp"

#include "installer/textos.hpp"
#include "platform/producto.hpp"
#include "platform/texto.hpp"

namespace vqx {
namespace {

const char* NombreTipo(TipoDialogo tipo) {
  switch (tipo) {
    case TipoDialogo::Advertencia: return "Advertencia";
    case TipoDialogo::Error: return "Error";
    case TipoDialogo::Informacion: return "Información";
    case TipoDialogo::Confirmacion: return "Confirmación";
    case TipoDialogo::Personalizado: break;
  }
  return "Mensaje";
}

}  // namespace

int EtiquetaDe(AplicativoPedido aplicativo) {
  return aplicativo == AplicativoPedido::Contable ? kEtiquetaContable : kEtiquetaInmobiliario;
}

const char* TituloDe(int etiqueta) {
  return etiqueta == kEtiquetaContable ? kTituloContable : kTituloInmobiliario;
}

std::optional<int> EtiquetaPorOmision(const Arranque& arranque) {
  for (const HostDetectado& h : arranque.hosts)
    if (h.seleccionado) return h.etiqueta;
  if (arranque.hosts.size() == 1) return arranque.hosts[0].etiqueta;
  return std::nullopt;
}

bool HostEncontrado(const Arranque& arranque, int etiqueta) {
  for (const HostDetectado& h : arranque.hosts)
    if (h.etiqueta == etiqueta) return true;
  return false;
}

Pedido ArmarPedido(const Arranque& arranque, int etiqueta) {
  Pedido pedido;
  pedido.etiqueta = etiqueta;
  for (const HostDetectado& h : arranque.hosts)
    if (h.etiqueta == etiqueta) pedido.host = h.entrada;
  pedido.anterior = arranque.configuracion;
  return pedido;
}

namespace {

MensajeFinal Mensaje(const Resultado& r, const char* exito, const char* conProblemas,
                     const char* noCompletada) {
  if (r.error) return {Utf8Tolerante(noCompletada + *r.error), TipoDialogo::Error};
  if (r.problemas.empty())
    return {r.reiniciarWindows ? kInstalacionExitosaReiniciar : exito, TipoDialogo::Informacion};
  std::string texto = conProblemas;
  for (const std::string& p : r.problemas) texto += "\n- " + p;
  if (r.reiniciarWindows) texto += kReiniciarWindows;
  return {Utf8Tolerante(texto), TipoDialogo::Advertencia};
}

}  // namespace

std::string ConBitacora(std::string texto, const std::string& bitacora) {
  if (!bitacora.empty()) texto += Utf8Tolerante(kLineaBitacora + bitacora);
  return texto;
}

MensajeFinal MensajeDelResultado(const Resultado& r, const std::string& bitacora) {
  MensajeFinal m =
      Mensaje(r, kInstalacionExitosa, kInstalacionConProblemas, kInstalacionNoCompletada);
  if (r.error || !r.problemas.empty()) m.texto = ConBitacora(std::move(m.texto), bitacora);
  return m;
}

MensajeFinal MensajeDeLaComprobacion(const Resultado& r, const std::string& bitacora) {
  MensajeFinal m = r.codigo == CodigoSalida::SinAplicativo && r.error
                       ? MensajeFinal{*r.error, TipoDialogo::Advertencia}
                       : Mensaje(r, kComprobacionSinProblemas, kComprobacionConProblemas,
                                 kComprobacionNoCompletada);
  if (r.codigo != CodigoSalida::Instalado) m.texto = ConBitacora(std::move(m.texto), bitacora);
  return m;
}

std::string LineaMensaje(const std::string& texto, TipoDialogo tipo) {
  return std::string("Mensaje (") + NombreTipo(tipo) + "): " + texto;
}

void MostrarVersionRechazada(Ventana& ventana) {
  ventana.MensajeSimple(kMensajeVersionIncompatible);
  ventana.TerminarAplicacion();
}

}  // namespace vqx
