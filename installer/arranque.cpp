// The start-up's steps: before the first paint the settings and the hosts, after it the gate;
// then what a choice leads to.
#include "firebird/escucha.hpp"
#include "firebird/instalacion_firebird.hpp"
#include "firebird/textos.hpp"
#include "installer/motor.hpp"
#include "installer/textos.hpp"
#include "platform/texto.hpp"

namespace vqx {
namespace {

bool HostEncontrado(const Arranque& arranque, int etiqueta) {
  for (const HostDetectado& h : arranque.hosts)
    if (h.etiqueta == etiqueta) return true;
  return false;
}

Resultado Fin(CodigoSalida codigo, std::string texto) {
  Resultado r;
  r.codigo = codigo;
  r.error = std::move(texto);
  r.errorEsMensaje = true;
  return r;
}

// A detection that failed before it found any host: the run cannot go on.
Resultado DeteccionFallida(const Arranque& arranque) {
  return Fin(CodigoSalida::NoCompletado, Utf8Tolerante(kDeteccionFallida + *arranque.error));
}

}  // namespace

Arranque LeerArranque(Entorno& entorno, Informe& informe) {
  Arranque arranque;
  try {
    (void)LeerConfiguracion(entorno.registro, arranque.configuracion);
    informe.Anotar(TextoConfiguracionAnterior(arranque.configuracion.FServidor,
                                              arranque.configuracion.FPrograma));
    DetectarAplicativos(entorno, informe, arranque);
    if (arranque.hosts.empty()) informe.Anotar(kNingunAplicativo);
  } catch (const std::exception& e) {
    arranque.error = e.what();
  }
  return arranque;
}

ResultadoPuerta ComprobarServidorAlArrancar(Entorno& entorno, Informe& informe) {
  // The gate never stops the start-up: a missing or unreachable server is not an error here,
  // and a port where nothing listens is not even asked.
  ResultadoPuerta puerta{false, TextoSinComprobar(kNingunServidorAtiende)};
  const InstalacionFirebird firebird = entorno.firebird.Leer();
  const EstadoPuerto puerto = MirarPuerto(firebird, entorno.red);
  if (puerto.quien == EstadoPuerto::Quien::SinDueno) informe.Anotar(puerto.detalle);
  if (puerto.quien == EstadoPuerto::Quien::Ajeno) {
    puerta.detalle = TextoSinComprobar(puerto.detalle);
  } else if (puerto.AdmiteClave()) {
    informe.Progreso(kProgresoPuerta);
    puerta = VerificarVersionServidor(entorno.servicios, entorno.cifrado);
    informe.Progreso("");
  }
  informe.Anotar(TextoServidorLocal(puerta.detalle));
  return puerta;
}

std::optional<Resultado> FinDelArranque(const Arranque& arranque, const ResultadoPuerta& puerta,
                                        std::optional<int> etiquetaPedida, Informe& informe) {
  if (puerta.rechazada) return Fin(CodigoSalida::VersionRechazada, kMensajeVersionIncompatible);
  if (!etiquetaPedida) return std::nullopt;
  const HostSoportado* host = HostPorEtiqueta(*etiquetaPedida);
  const std::string titulo = host ? host->titulo : "";
  if (!HostEncontrado(arranque, *etiquetaPedida)) {
    // Not found because the detection stopped first: whether it is installed is not known.
    if (arranque.error) return DeteccionFallida(arranque);
    return Fin(CodigoSalida::SinAplicativo, TextoAplicativoPedidoAusente(titulo));
  }
  informe.Anotar(TextoAplicativoIndicado(titulo));
  return std::nullopt;
}

Decision DecidirPedido(const Arranque& arranque, std::optional<int> etiqueta, bool porOmision) {
  Decision d;
  if (!etiqueta && porOmision) {
    for (const HostDetectado& h : arranque.hosts)
      if (h.seleccionado) etiqueta = h.etiqueta;
    if (!etiqueta && arranque.hosts.size() == 1) etiqueta = arranque.hosts[0].etiqueta;
  }
  if (!etiqueta || !HostEncontrado(arranque, *etiqueta)) {
    if (arranque.hosts.empty() && arranque.error) d.fin = DeteccionFallida(arranque);
    else if (arranque.hosts.empty() || porOmision)
      d.fin = Fin(CodigoSalida::SinAplicativo, kSinAplicativos);
    else d.elegir = true;  // the user can still pick one
    return d;
  }
  Pedido& p = d.pedido.emplace();
  p.etiqueta = *etiqueta;
  for (const HostDetectado& h : arranque.hosts)
    if (h.etiqueta == *etiqueta) p.host = h.entrada;
  p.anterior = arranque.configuracion;
  // The hosts found before a detection failed stay choosable; the failure is the run's problem.
  if (arranque.error)
    p.problemasPrevios.push_back(
        {Sujeto::Aplicativo, "", Utf8Tolerante(kDeteccionIncompleta + *arranque.error)});
  return d;
}

}  // namespace vqx
