// Host application detection: the maker's host applications installed on this machine.
#include "installer/aplicativos.hpp"

#include "installer/motor.hpp"
#include "installer/textos.hpp"
#include "platform/secreto.hpp"
#include "platform/texto.hpp"

namespace vqx {

const HostSoportado* HostPorEtiqueta(int etiqueta) {
  for (const HostSoportado& h : kHostsSoportados)
    if (h.etiqueta == etiqueta) return &h;
  return nullptr;
}

const HostSoportado* HostPorVersion(std::string_view version) {
  for (const HostSoportado& h : kHostsSoportados)
    if (version == std::to_string(h.etiqueta)) return &h;
  return nullptr;
}

const HostSoportado* HostPorNombreLinea(std::string_view nombre) {
  for (const HostSoportado& h : kHostsSoportados)
    if (IgualesSinMayusculas(nombre, h.nombreLinea)) return &h;
  return nullptr;
}

void DetectarAplicativos(Entorno& entorno, Bitacora& bitacora, Arranque& arranque) {
  for (const HostSoportado& host : kHostsSoportados) {
    RegistryStore reg(entorno.registro, kLecturaEscritura32);
    if (!reg.OpenKey(kClaveVantra, false) || !reg.KeyExists(host.subclave)) continue;
    TAplicativoHost entrada;
    // Each value is kept at its capacity; one that was longer is remembered, since the module
    // would get a cut, and so another, value.
    const auto leer = [&](const char* nombre, const char* predeterminado, std::size_t capacidad) {
      const std::string valor = reg.ReadString(host.subclave, nombre, predeterminado);
      const std::size_t caracteres = ContarCaracteres(valor);
      if (caracteres > capacidad) entrada.excedidos.push_back({nombre, caracteres, capacidad});
      return CortarCaracteres(valor, capacidad);
    };
    entrada.Servidor = leer("Servidor", "Localhost", kCapacidadServidor);
    entrada.BaseDatos = leer("Base de datos", "", kCapacidadRuta);
    entrada.EsCliente = reg.ReadString(host.subclave, "Tipo", "S") != "S";
    entrada.Archivos = leer("Archivos", "XX", kCapacidadRuta);
    // The last host found gives the password, even an empty one; the one it replaces is wiped.
    std::string clave =
        entorno.cifrado.DesEncriptarCadena(reg.ReadString(host.subclave, "SYSDBA", ""));
    std::string& FClaveSysDba = arranque.configuracion.FClaveSysDba;
    BorrarSecreto(FClaveSysDba);
    FClaveSysDba = std::move(clave);
    bitacora.Anotar(TextoAplicativoEncontrado(host.titulo, entrada.Archivos, entrada.BaseDatos,
                                              entrada.EsCliente, entrada.Servidor));
    arranque.hosts.push_back({host.etiqueta, host.titulo, host.seleccionado, std::move(entrada)});
  }
}

}  // namespace vqx
