#include "firebird/biblioteca_cliente.hpp"

#include "platform/texto.hpp"

namespace vqx {
namespace {

// The client library below an instance's root: bin\ up to 2.5, the root itself from 3.0 on.
constexpr const char* kClientesInstancia[] = {"bin\\fbclient.dll", "fbclient.dll"};

// The same file named twice (case differs, non-ASCII letters included) is tried once.
void Agregar(std::vector<std::string>& candidatas, const std::string& ruta) {
  for (const std::string& c : candidatas)
    if (IgualesSinMayusculas(c, ruta)) return;
  candidatas.push_back(ruta);
}

}  // namespace

std::vector<std::string> CandidatasBibliotecaCliente(const InstalacionFirebird& firebird,
                                                     const std::string& carpetaSistema) {
  std::vector<std::string> candidatas;
  if (EsRutaCompleta(carpetaSistema)) {
    std::string carpeta = carpetaSistema;
    if (carpeta.back() != '\\') carpeta += '\\';
    Agregar(candidatas, carpeta + "gds32.dll");
  }
  for (const std::string& raiz : firebird.CarpetasInstancia())
    for (const char* cliente : kClientesInstancia) Agregar(candidatas, raiz + cliente);
  return candidatas;
}

}  // namespace vqx
