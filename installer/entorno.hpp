#pragma once
// The machine as the engine reaches it: each part an interface, wired to the real one by the
// program entry and to a double by the tests.
#include "firebird/instalacion_firebird.hpp"
#include "firebird/servicios.hpp"
#include "platform/cifrado.hpp"
#include "platform/red.hpp"
#include "platform/registro.hpp"
#include "platform/sistema.hpp"

namespace vqx {

struct Entorno {
  AccesoRegistro& registro;
  Cifrado& cifrado;  // the maker's string cipher: the hosts' passwords and the module's
  Sistema& sistema;
  ServiciosFirebird& servicios;
  Red& red;
  // Every reading of the Firebird installation a step takes; the client library's loader is
  // handed the same reader.
  LectorFirebird& firebird;
};

}  // namespace vqx
