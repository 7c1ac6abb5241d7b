#pragma once
// The engine: the installation run and the start-up's steps, free of any window. Each takes
// what it needs of the machine (Entorno), reports as it goes (Informe) and answers with facts;
// a front end (the window, the run without one) decides what to show and when to end.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "firebird/instalacion_firebird.hpp"
#include "firebird/servicios.hpp"
#include "firebird/version_servidor.hpp"
#include "installer/aplicativos.hpp"
#include "installer/codigo_salida.hpp"
#include "installer/verificacion.hpp"
#include "platform/bitacora.hpp"
#include "platform/cifrado.hpp"
#include "platform/entorno.hpp"
#include "platform/red.hpp"
#include "platform/registro.hpp"

namespace vqx {

// The machine as the engine reaches it.
struct Entorno {
  AccesoRegistro& registro;
  Cifrado& cifrado;  // the maker's string cipher: the hosts' passwords and the module's
  Sistema& sistema;
  ServiciosFirebird& servicios;
  Red& red;
  // Told of every reading of the Firebird installation the engine takes, for whoever needs the
  // step's reading too (the client library's loader looks for the library in its folders).
  std::function<void(const InstalacionFirebird&)> alLeerFirebird = {};
};

// The step's reading of the Firebird installation (registration and port), told to
// Entorno::alLeerFirebird.
InstalacionFirebird LeerInstalacionFirebird(Entorno& entorno);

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

// The module's settings, under the names of their registry record's fields.
struct ConfiguracionModulo {
  std::string FArchivos;
  std::string FBaseDatos;
  std::string FPrograma;
  std::string FTipo;
  std::string FServidor;
  std::string FClaveSysDba;  // in the clear, in memory only
  std::uint16_t FVersion = 0;
};

// Module settings: loads "Servidor" and "Programa" (32-bit view), creating "Software\Vantra"
// when missing; false, with the fields as they were, when it cannot be opened.
bool LeerConfiguracion(AccesoRegistro& registro, ConfiguracionModulo& configuracion);
// Writes the seven values, "Version Qx" from the chosen host's tag (which sets FVersion), and
// notes each in the log, the password only as "(cifrada)". Throws when nothing can be written.
void GuardarConfiguracion(AccesoRegistro& registro, Cifrado& cifrado,
                          ConfiguracionModulo& configuracion, int etiqueta, Bitacora& bitacora);

// The part of `ruta` before its last backslash; empty when there is none.
std::string RutaPadre(std::string_view ruta);

// What a run is asked to do: install, or only check what is on the machine now (/COMPROBAR).
enum class Modo { Instalar, Comprobar };
struct Pedido {
  int etiqueta = 0;        // the chosen host's tag: kEtiquetaContable or kEtiquetaInmobiliario
  TAplicativoHost host;    // what the detection kept of that host
  // The settings before the run: "Servidor" and "Programa" as loaded, the password the
  // detection took from the hosts.
  ConfiguracionModulo anterior;
  Modo modo = Modo::Instalar;
  // A run nobody watches (silent or passive): no dialog at any point; the Firebird setup gets
  // its silent switches, and the wait for it ends at plazoSetup, leaving it running.
  bool desatendido = false;
  std::chrono::milliseconds plazoSetup{std::chrono::minutes(30)};
  // The run's log file, when it has one: the Firebird setup writes its own beside it.
  std::string bitacora;
};

// The value a run whose check found nothing writes last in the module's key: the local date and
// time (ISO 8601). Deployment tools detect a sound installation by it.
inline constexpr char kValorComprobado[] = "Comprobado";

// What a run ends with.
struct Resultado {
  CodigoSalida codigo = CodigoSalida::NoCompletado;
  std::optional<std::string> error;    // what stopped the run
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
// Writes "Comprobado" after a sound run, deletes it (when the record exists) after any other;
// a failure to do so is one more problem of the run.
void MarcarComprobado(AccesoRegistro& registro, Informe& informe, Resultado& resultado);

// The installation run that "Continuar" starts, and its check: derives the settings from the
// host, prepares the data folder, saves the settings, makes sure Firebird is installed and its
// files deployed, then checks what it left; "Comprobado" is written when the check found
// nothing and deleted otherwise. Never throws: an error ends it with code 2.
// With Modo::Comprobar it only checks what is on the machine (ComprobarLoInstalado).
Resultado EjecutarInstalacion(const Pedido& pedido, Entorno& entorno, Informe& informe);

// The check-only mode: the module's record against its rules, the data folder and its file,
// the server files of the registered Firebird (against those beside the installer, when there)
// and, for type "S" with a local server listening, the server's acceptance of the module's
// password; with a host in the request (pedido.etiqueta), that the record holds its password.
// Writes nothing. Code 4 when there is no record, 1 with problems, 0 otherwise.
Resultado ComprobarLoInstalado(const Pedido& pedido, Entorno& entorno, Informe& informe);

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
  std::optional<std::string> error;   // what stopped it; what was found before stays
};

// Host detection: the supported hosts in their order, each entry read and noted; the last host
// found gives the password. Throws on a value it cannot read, with what it found so far kept.
void DetectarAplicativos(Entorno& entorno, Bitacora& bitacora, Arranque& arranque);

// The start-up before the first paint: the settings, then the hosts. Never throws.
Arranque LeerArranque(Entorno& entorno, Informe& informe);

// The start-up after the first paint: the server version gate, asked only when something
// listens on the local server's port (reported while it asks). Never throws.
ResultadoPuerta ComprobarServidorAlArrancar(Entorno& entorno, Informe& informe);

}  // namespace vqx
