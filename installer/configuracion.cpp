// Module settings: the record under HKLM\Software\Vantra\Ravozo Qx 2023 (32-bit view).
#include <iterator>
#include <optional>

#include "installer/motor.hpp"
#include "platform/error.hpp"
#include "platform/producto.hpp"
#include "platform/texto.hpp"

namespace vqx {

bool LeerConfiguracion(AccesoRegistro& registro, ConfiguracionModulo& configuracion) {
  RegistryStore reg(registro, kLecturaEscritura32);
  if (!reg.OpenKey(kClaveVantra, true)) return false;
  // Read into locals first: a failing read leaves the fields as they were.
  std::string servidor = reg.ReadString(kSubclaveModulo, "Servidor", "localhost");
  std::string programa = reg.ReadString(kSubclaveModulo, "Programa", "");
  configuracion.FServidor = std::move(servidor);
  configuracion.FPrograma = std::move(programa);
  reg.CloseKey();
  return true;
}

void GuardarConfiguracion(AccesoRegistro& registro, Cifrado& cifrado, ConfiguracionModulo& c,
                          int etiqueta, Bitacora& bitacora) {
  // Every value first, the password's encryption included: a failure there writes nothing.
  const auto version = static_cast<std::uint16_t>(etiqueta & 0xFFFF);
  const std::pair<const char*, std::string> valores[] = {
      {"Archivos", c.FArchivos},
      {"Base de datos", c.FBaseDatos},
      {"Clave SysDba", cifrado.EncriptarCadena(c.FClaveSysDba)},
      {"Tipo", c.FTipo},
      {"Servidor", c.FServidor},
      {"Version Qx", std::to_string(version)},
      {"Programa", c.FPrograma},
  };
  RegistryStore reg(registro, kLecturaEscritura32);
  if (!reg.OpenKey(kClaveVantra, true))
    throw ErrorInstalador(std::string("No se pudo abrir ni crear la clave HKEY_LOCAL_MACHINE\\") +
                          kClaveVantra + " para guardar la configuración.");
  c.FVersion = version;
  const std::string ruta = std::string(kClaveVantra) + "\\" + kSubclaveModulo;
  const std::string clave = "HKEY_LOCAL_MACHINE\\" + ruta;
  // The record as it was, byte for byte, so that a write failing part way leaves it as it was.
  std::optional<ValorCrudo> previos[std::size(valores)];
  for (std::size_t i = 0; i < std::size(valores); ++i)
    previos[i] = registro.LeerCrudo(ruta, kLecturaEscritura32, valores[i].first);
  std::size_t intentados = 0;
  try {
    for (const auto& [nombre, valor] : valores) {
      ++intentados;
      reg.WriteString(kSubclaveModulo, nombre, valor);
    }
  } catch (const std::exception& e) {
    bitacora.Anotar(Unir({"Error al guardar la configuración: ", e.what(),
                          " Se restituyen los valores anteriores de ", clave, "."}));
    for (std::size_t i = 0; i < intentados; ++i) {
      const char* nombre = valores[i].first;
      try {
        if (previos[i])
          registro.EscribirCrudo(ruta, kLecturaEscritura32, nombre, *previos[i]);
        else
          registro.BorrarValor(ruta, kLecturaEscritura32, nombre);
      } catch (const std::exception& otro) {
        bitacora.Anotar(Unir({"No se pudo restituir el valor \"", nombre, "\": ", otro.what()}));
      }
    }
    throw;
  }
  reg.CloseKey();
  // What was written, for the log; the password only as "(cifrada)".
  for (const auto& [nombre, valor] : valores) {
    const bool cifrada = std::string_view(nombre) == "Clave SysDba";
    bitacora.Anotar(Unir({"Registro: ", clave, " \"", nombre, "\" = ", cifrada ? "(" : "\"",
                          cifrada ? "cifrada" : std::string_view(valor), cifrada ? ")" : "\"",
                          "."}));
  }
}

}  // namespace vqx
