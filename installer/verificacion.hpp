#pragma once
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "firebird/escucha.hpp"
#include "firebird/servicios.hpp"
#include "platform/entorno.hpp"
#include "platform/bitacora.hpp"
#include "platform/cifrado.hpp"
#include "platform/registro.hpp"

namespace vqx {

struct CopiaEsperada {
  std::string origen;  // empty: only that the target is there
  std::string destino;
};

// What the run did with the data file.
enum class EstadoSemilla {
  Copiada,      // copied from the program folder (or it tried): it must equal its source
  Conservada,   // one was there and was kept as it is: it must exist and be a file
  SinPrograma,  // no program folder to copy from: the run listed that already
};

// What a run meant to leave behind, for the check that ends it.
struct InstalacionEsperada {
  // The text values of the module's record, by name, as written ("Clave SysDba" aside).
  std::vector<std::pair<std::string, std::string>> valores;
  // The password that "Clave SysDba" must decrypt to, in the clear.
  std::string claveSysDba;
  std::string carpetaDatos;
  CopiaEsperada semilla;
  EstadoSemilla estadoSemilla = EstadoSemilla::Copiada;
  // The server files the deployment copied.
  std::vector<CopiaEsperada> desplegados;
  // A server installation (type "S"): the local server must take the module's password.
  bool servidorLocal = false;
  std::string tituloAplicativo;
  // Paths and value names the run already listed a problem for: not listed twice.
  std::set<std::string> yaInformados;
  // Whether the record is read back against `valores`; the check-only mode reads it before,
  // against the rules (ComprobarRegistroModulo).
  bool conRegistro = true;
};

// Who holds the local server's port; an empty function means "not known", and then only a
// login refusal counts as a problem.
using ServidorEscuchando = std::function<EstadoPuerto()>;

// Checks what a run left: the record read back, the data folder and seed file, the deployed
// files (compared before anything logs in to the server, since a login writes to the security
// database) and, last, the local server's acceptance of the module's password. Returns one
// problem line per failed check and notes each check in the log. Never throws.
std::vector<std::string> VerificarInstalacion(const InstalacionEsperada& esperada,
                                              AccesoRegistro& registro, Cifrado& cifrado,
                                              Sistema& sistema,
                                              ServiciosFirebird& servicios,
                                              const ServidorEscuchando& escuchando,
                                              Bitacora& bitacora);

// The module's record as the check-only mode found it.
struct RegistroModulo {
  bool existe = false;      // the key is there
  std::string archivos;     // "Archivos", when it is a text
  std::string tipo;         // "Tipo", when it is a text
  std::optional<std::string> claveSysDba;  // "Clave SysDba" decrypted, in the clear: the caller wipes it
};

// Checks the record against its rules: the seven values present as text, "Archivos" and
// "Base de datos" full paths ("Programa" too when not empty), "Tipo" S or C, "Version Qx" a
// host's tag, "Clave SysDba" decrypting and, when `claveAplicativo` is given, equal to it.
// Appends one problem line per failed rule; reads only. Never throws.
RegistroModulo ComprobarRegistroModulo(AccesoRegistro& registro, Cifrado& cifrado,
                                       const std::optional<std::string>& claveAplicativo,
                                       const std::string& tituloAplicativo,
                                       std::vector<std::string>& problemas, Bitacora& bitacora);

}  // namespace vqx
