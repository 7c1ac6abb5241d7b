#pragma once
// The engine: the start-up's steps, the decision of what a run does, the installation run, its
// check and the check-only and uninstall modes, free of any window. Each takes what it needs of
// the machine (Entorno), reports as it goes (Informe) and answers with facts; a front end (the
// window, the run without one) only shows them and ends with the code they carry.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "firebird/version_servidor.hpp"
#include "installer/aplicativos.hpp"
#include "installer/codigo_salida.hpp"
#include "installer/entorno.hpp"
#include "installer/hallazgo.hpp"
#include "installer/registro_modulo.hpp"
#include "installer/verificacion.hpp"
#include "platform/bitacora.hpp"

namespace vqx {

// Where the engine reports while it works. Anotar (from Bitacora) takes a note for the log.
class Informe : public Bitacora {
 public:
  // What a long step waits for; the empty text ends it.
  virtual void Progreso(const std::string& texto) = 0;
  // Something that did not work out; the run goes on and lists it in its result too.
  virtual void Problema(const std::string& texto) = 0;
  // The one question a run asks: the notice that Firebird will be installed. It has a single
  // answer (OK), so a run without a window answers it by itself.
  virtual void AvisarInstalacionFirebird(const std::string& aviso) = 0;
};

// The part of `ruta` before its last separator ("\\" or "/"); empty when there is none.
std::string RutaPadre(std::string_view ruta);

// What a run is asked to do.
struct Pedido {
  int etiqueta = 0;        // the chosen host's tag
  TAplicativoHost host;    // what the detection kept of that host
  // The settings before the run: "Servidor" and "Programa" as loaded, the password the
  // detection took from the hosts.
  ConfiguracionModulo anterior;
  // A run nobody watches (silent or passive): no dialog at any point; the Firebird setup gets
  // its silent switches, and the wait for it ends at plazoSetup, leaving it running.
  bool desatendido = false;
  std::chrono::milliseconds plazoSetup{std::chrono::minutes(30)};
  // Problems of the start-up that the run lists as its own (a detection that failed part way).
  std::vector<Hallazgo> problemasPrevios;
  // The run's log file, when it has one: the Firebird setup writes its own beside it.
  std::string bitacora;
};

// What a run ends with.
struct Resultado {
  CodigoSalida codigo = CodigoSalida::NoCompletado;
  std::optional<std::string> error;    // what stopped the run
  // The error is the whole message (an end the engine decided before any run), not what
  // stopped a run.
  bool errorEsMensaje = false;
  std::vector<std::string> problemas;  // of the run and of its check, in order
  // The settings as the run left them (written to the registry unless an error came first);
  // the password is not kept.
  ConfiguracionModulo configuracion;
  std::vector<std::string> carpetas;     // created
  std::vector<CopiaEsperada> archivos;   // copied: the seed file, then the server files
  std::string FRutaFirebird;             // the Firebird root the files went to, if any
  bool reiniciarWindows = false;         // the Firebird setup asked for a restart (3010)
};

// Whether a run's code counts as a sound end for "Comprobado".
bool TerminoSinProblemas(CodigoSalida codigo);

// The installation run that "Continuar" starts, and its check: derives the settings from the
// host, prepares the data folder, saves the settings, makes sure Firebird is installed and its
// files deployed, then judges what it left. "Comprobado" is deleted right before the run's
// first write and written last when it ends 0 or 3010; a run that writes nothing leaves it.
// Never throws: an error ends it with code 2.
Resultado EjecutarInstalacion(const Pedido& pedido, Entorno& entorno, Informe& informe);

// The check-only mode (/COMPROBAR): the judge on the machine as it is, with the password of the
// host `etiqueta` compared when one is asked for. Writes nothing. Code 4 when there is no
// record (no key, or none of the installer's values in it), 1 with problems, 0 otherwise.
Resultado ComprobarLoInstalado(std::optional<int> etiqueta, Entorno& entorno, Informe& informe);

// Uninstall (/DESINSTALAR): the module's record without the values this installer writes; the
// data folder, Firebird and the server files stay. Code 0, also when nothing was installed; 2
// when a value could not be removed (the rest as it was).
Resultado Desinstalar(AccesoRegistro& registro, Informe& informe);

// A host the detection found.
struct HostDetectado {
  int etiqueta;
  const char* titulo;
  bool seleccionado;  // the choice the window starts with (the accounting host)
  TAplicativoHost entrada;
};

// What the start-up finds before the window first shows.
struct Arranque {
  ConfiguracionModulo configuracion;  // "Servidor", "Programa" and the hosts' password
  std::vector<HostDetectado> hosts;   // in the order of the choices
  std::optional<std::string> error;   // what stopped the detection; what was found before stays
};

// Host detection: the supported hosts in their order, each entry read and noted; the last host
// found gives the password. Throws on a value it cannot read, with what it found so far kept.
void DetectarAplicativos(Entorno& entorno, Bitacora& bitacora, Arranque& arranque);

// The start-up before the first paint: the settings, then the hosts. Never throws.
Arranque LeerArranque(Entorno& entorno, Informe& informe);

// The start-up after the first paint: the server version gate, asked only when something
// listens on the local server's port (reported while it asks). Never throws.
ResultadoPuerta ComprobarServidorAlArrancar(Entorno& entorno, Informe& informe);

// How the start-up ends before any choice: the gate's refusal (3), or a host asked for on the
// command line that is not installed (4; 2 when the detection failed before it could tell).
std::optional<Resultado> FinDelArranque(const Arranque& arranque, const ResultadoPuerta& puerta,
                                        std::optional<int> etiquetaPedida, Informe& informe);

// What the engine makes of a choice: the run to start, the end (no host: 4; a detection that
// failed and found none: 2), or, in the window, that the user must still pick one.
struct Decision {
  std::optional<Pedido> pedido;
  std::optional<Resultado> fin;
  bool elegir = false;
};
// `etiqueta`: the host chosen (in the window) or asked for; without one, `porOmision` takes the
// one the window starts with, otherwise the only one installed. The request carries the
// start-up's password: the caller wipes it.
Decision DecidirPedido(const Arranque& arranque, std::optional<int> etiqueta, bool porOmision);

}  // namespace vqx
