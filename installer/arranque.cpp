// The start-up's steps: before the first paint the settings and the hosts, after it the gate.
#include "firebird/escucha.hpp"
#include "firebird/instalacion_firebird.hpp"
#include "installer/motor.hpp"
#include "installer/textos.hpp"

namespace vqx {

InstalacionFirebird LeerInstalacionFirebird(Entorno& entorno) {
  InstalacionFirebird firebird = LeerInstalacionFirebird(entorno.registro, entorno.red);
  if (entorno.alLeerFirebird) entorno.alLeerFirebird(firebird);
  return firebird;
}

Arranque LeerArranque(Entorno& entorno, Informe& informe) {
  Arranque arranque;
  try {
    (void)LeerConfiguracion(entorno.registro, arranque.configuracion);
    informe.Anotar("Configuración anterior: Servidor = \"" + arranque.configuracion.FServidor +
                   "\", Programa = \"" + arranque.configuracion.FPrograma + "\".");
    DetectarAplicativos(entorno, informe, arranque);
    if (arranque.hosts.empty()) informe.Anotar("No se encontró ningún aplicativo compatible.");
  } catch (const std::exception& e) {
    arranque.error = e.what();
  }
  return arranque;
}

ResultadoPuerta ComprobarServidorAlArrancar(Entorno& entorno, Informe& informe) {
  // The gate never stops the start-up: a missing or unreachable server is not an error here,
  // and a port where nothing listens is not even asked.
  ResultadoPuerta puerta{false, "sin comprobar: ningún servidor Firebird local atiende"};
  const InstalacionFirebird firebird = LeerInstalacionFirebird(entorno);
  const EstadoPuerto puerto = MirarPuerto(firebird, entorno.red);
  if (puerto.quien == EstadoPuerto::Quien::SinDueno) informe.Anotar(puerto.detalle);
  if (puerto.quien == EstadoPuerto::Quien::Ajeno) {
    puerta.detalle = "sin comprobar: " + puerto.detalle;
  } else if (puerto.AdmiteClave()) {
    informe.Progreso(kProgresoPuerta);
    puerta = VerificarVersionServidor(entorno.servicios, entorno.cifrado);
    informe.Progreso("");
  }
  const bool conPunto = !puerta.detalle.empty() && puerta.detalle.back() == '.';
  informe.Anotar("Servidor Firebird local: " + puerta.detalle + (conPunto ? "" : "."));
  return puerta;
}

}  // namespace vqx
