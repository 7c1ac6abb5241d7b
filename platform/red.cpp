/*
 * Decides from a list of listening sockets whether a local client can reach a port. AtiendeLocal
 * puts the sockets to LlegaDesdeLocal until one matches, so an empty list gives false.
 */
#include "platform/red.hpp"

#include <algorithm>

namespace vqx {
namespace {

bool EsCualquieraOLocal(const EscuchaTcp& e) {
  const auto& d = e.direccion;
  if (!e.ipv6) {
    const bool cualquiera = d[0] == 0 && d[1] == 0 && d[2] == 0 && d[3] == 0;
    const bool local = d[0] == 127 && d[1] == 0 && d[2] == 0 && d[3] == 1;
    return cualquiera || local;
  }
  const bool ceros = std::all_of(d.begin(), d.begin() + 15, [](std::uint8_t b) { return b == 0; });
  return ceros && (d[15] == 0 || d[15] == 1);
}

}  // namespace

bool LlegaDesdeLocal(const EscuchaTcp& escucha, std::uint16_t puerto) {
  return escucha.puerto == puerto && EsCualquieraOLocal(escucha);
}

bool AtiendeLocal(const std::vector<EscuchaTcp>& escuchas, std::uint16_t puerto) {
  return std::any_of(escuchas.begin(), escuchas.end(),
                     [puerto](const EscuchaTcp& e) { return LlegaDesdeLocal(e, puerto); });
}

}  // namespace vqx
