#include "installer/linea_comandos.hpp"

#include <string_view>

#include "platform/texto.hpp"

namespace vqx {
namespace {

// The part after "NOMBRE=" when the switch has that name, compared without case.
std::optional<std::string> Valor(std::string_view cuerpo, std::string_view nombre) {
  if (cuerpo.size() < nombre.size() + 1 || cuerpo[nombre.size()] != '=') return std::nullopt;
  if (AMinusculas(cuerpo.substr(0, nombre.size())) != nombre) return std::nullopt;
  return std::string(cuerpo.substr(nombre.size() + 1));
}

}  // namespace

OpcionesLinea AnalizarLineaComandos(const std::vector<std::string>& argumentos) {
  OpcionesLinea o;
  const auto fallar = [&o](std::string texto) {
    if (!o.error) o.error = std::move(texto);  // the first fault is the one worth reading
  };
  for (const std::string& a : argumentos) {
    if (a.size() < 2 || (a[0] != '/' && a[0] != '-')) {
      fallar("Argumento no reconocido: \"" + a + "\".");
      continue;
    }
    const std::string_view cuerpo = std::string_view(a).substr(1);
    const std::string nombre = AMinusculas(cuerpo);
    if (nombre == "?" || nombre == "ayuda") {
      o.ayuda = true;
    } else if (nombre == "s" || nombre == "silencioso") {
      o.silencioso = true;
    } else if (auto v = Valor(cuerpo, "aplicativo")) {
      if (v->empty()) {
        fallar("Falta el valor en \"" + a + "\".");
        continue;
      }
      const std::string valor = AMinusculas(*v);
      std::optional<AplicativoPedido> pedido;
      if (valor == "contable") pedido = AplicativoPedido::Contable;
      if (valor == "inmobiliario") pedido = AplicativoPedido::Inmobiliario;
      if (!pedido)
        fallar("Valor no reconocido en \"" + a + "\": use CONTABLE o INMOBILIARIO.");
      else if (o.aplicativo && *o.aplicativo != *pedido)
        fallar("Se indicaron dos aplicativos distintos.");
      else
        o.aplicativo = pedido;
    } else if (auto ruta = Valor(cuerpo, "log")) {
      if (ruta->empty())
        fallar("Falta el valor en \"" + a + "\".");
      else if (o.log && *o.log != *ruta)
        fallar("Se indicaron dos archivos de bitácora distintos.");
      else
        o.log = std::move(*ruta);
    } else {
      fallar("Argumento no reconocido: \"" + a + "\".");
    }
  }
  return o;
}

}  // namespace vqx
