#pragma once
#include <functional>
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
  std::string origen;
  std::string destino;
};

// What a run meant to leave behind, for the check that ends it.
struct InstalacionEsperada {
  // The text values of the module's record, by name, as written ("Clave SysDba" aside).
  std::vector<std::pair<std::string, std::string>> valores;
  // The password that "Clave SysDba" must decrypt to, in the clear.
  std::string claveSysDba;
  std::string carpetaDatos;
  CopiaEsperada semilla;
  // The server files the deployment copied.
  std::vector<CopiaEsperada> desplegados;
  // A server installation (type "S"): the local server must take the module's password.
  bool servidorLocal = false;
  std::string tituloAplicativo;
  // Paths and value names the run already listed a problem for: not listed twice.
  std::set<std::string> yaInformados;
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

}  // namespace vqx
