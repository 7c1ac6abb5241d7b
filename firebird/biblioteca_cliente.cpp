#include "firebird/biblioteca_cliente.hpp"

#include <algorithm>

#include "platform/texto.hpp"

namespace vqx {
namespace {

constexpr char kInstancias[] = "SOFTWARE\\Firebird Project\\Firebird Server\\Instances";
constexpr char kInstanciaPredeterminada[] = "DefaultInstance";
// The client library below an instance's root: bin\ up to 2.5, the root itself from 3.0 on.
constexpr const char* kClientesInstancia[] = {"bin\\fbclient.dll", "fbclient.dll"};

bool EsRutaCompleta(const std::string& ruta) {
  const bool unidad = ruta.size() >= 3 &&
                      ((ruta[0] >= 'A' && ruta[0] <= 'Z') || (ruta[0] >= 'a' && ruta[0] <= 'z')) &&
                      ruta[1] == ':' && ruta[2] == '\\';
  const bool red = ruta.size() >= 3 && ruta[0] == '\\' && ruta[1] == '\\' && ruta[2] != '\\';
  return unidad || red;
}

void Agregar(std::vector<std::string>& candidatas, const std::string& ruta) {
  const std::string clave = AMinusculas(ruta);
  for (const std::string& c : candidatas)
    if (AMinusculas(c) == clave) return;
  candidatas.push_back(ruta);
}

}  // namespace

std::vector<std::string> CandidatasBibliotecaCliente(AccesoRegistro& registro,
                                                     const std::string& carpetaSistema) {
  std::vector<std::string> candidatas;
  if (EsRutaCompleta(carpetaSistema)) {
    std::string carpeta = carpetaSistema;
    if (carpeta.back() != '\\') carpeta += '\\';
    Agregar(candidatas, carpeta + "gds32.dll");
  }
  for (const std::uint32_t mascara : {kMascaraLectura64, kMascaraLectura32}) {
    std::string raiz;
    try {
      RegistryStore store(registro, mascara);
      raiz = store.ReadString(kInstancias, kInstanciaPredeterminada, "");
    } catch (const std::exception&) {
      continue;  // a registration that is not text is no registration
    }
    if (!EsRutaCompleta(raiz)) continue;
    if (raiz.back() != '\\') raiz += '\\';
    for (const char* cliente : kClientesInstancia) Agregar(candidatas, raiz + cliente);
  }
  return candidatas;
}

}  // namespace vqx
