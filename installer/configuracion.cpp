// Module settings: the record under HKLM\Software\Vantra\Ravozo Qx 2023 (32-bit view).
#include "installer/motor.hpp"
#include "platform/error.hpp"
#include "platform/producto.hpp"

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
  // A failed write throws: the run then ends with its error.
  for (const auto& [nombre, valor] : valores) reg.WriteString(kSubclaveModulo, nombre, valor);
  reg.CloseKey();
  // What was written, for the log; the password only as "(cifrada)".
  const std::string clave =
      std::string("HKEY_LOCAL_MACHINE\\") + kClaveVantra + "\\" + kSubclaveModulo;
  const std::pair<const char*, std::optional<std::string>> escritos[] = {
      {"Archivos", c.FArchivos}, {"Base de datos", c.FBaseDatos}, {"Clave SysDba", std::nullopt},
      {"Tipo", c.FTipo}, {"Servidor", c.FServidor}, {"Version Qx", std::to_string(c.FVersion)},
      {"Programa", c.FPrograma}};
  for (const auto& [nombre, valor] : escritos)
    bitacora.Anotar("Registro: " + clave + " \"" + nombre + "\" = " +
                    (valor ? "\"" + *valor + "\"" : std::string("(cifrada)")) + ".");
}

}  // namespace vqx
