// Module settings: the record under HKLM\Software\Vantra\Ravozo Qx 2023 (32-bit view).
#include "installer/controlador.hpp"
#include "platform/error.hpp"

namespace vqx {

bool TFrmInstalacion::LeerConfiguracion() {
  RegistryStore reg(registro_, kLecturaEscritura32);
  if (!reg.OpenKey(kClaveVantra, true)) return false;
  // Read into locals first: a failing read leaves the fields as they were.
  std::string servidor = reg.ReadString(kSubclaveModulo, "Servidor", "localhost");
  std::string programa = reg.ReadString(kSubclaveModulo, "Programa", "");
  FServidor = std::move(servidor);
  FPrograma = std::move(programa);
  reg.CloseKey();
  return true;
}

void TFrmInstalacion::GuardarConfiguracion() {
  // Every value first, the password's encryption included: a failure there writes nothing.
  const auto version =
      static_cast<std::uint16_t>(cxRdnVersion_.EtiquetaSeleccionada().value_or(0) & 0xFFFF);
  const std::pair<const char*, std::string> valores[] = {
      {"Archivos", FArchivos},
      {"Base de datos", FBaseDatos},
      {"Clave SysDba", cifrado_.EncriptarCadena(FClaveSysDba)},
      {"Tipo", FTipo},
      {"Servidor", FServidor},
      {"Version Qx", std::to_string(version)},
      {"Programa", FPrograma},
  };
  RegistryStore reg(registro_, kLecturaEscritura32);
  if (!reg.OpenKey(kClaveVantra, true))
    throw ErrorInstalador(std::string("No se pudo abrir ni crear la clave HKEY_LOCAL_MACHINE\\") +
                          kClaveVantra + " para guardar la configuración.");
  FVersion = version;
  // A failed write throws: the run then ends with its error.
  for (const auto& [nombre, valor] : valores) reg.WriteString(kSubclaveModulo, nombre, valor);
  reg.CloseKey();
  // What was written, for the log; the password only as "(cifrada)".
  const std::string clave =
      std::string("HKEY_LOCAL_MACHINE\\") + kClaveVantra + "\\" + kSubclaveModulo;
  const std::pair<const char*, std::optional<std::string>> escritos[] = {
      {"Archivos", FArchivos}, {"Base de datos", FBaseDatos}, {"Clave SysDba", std::nullopt},
      {"Tipo", FTipo}, {"Servidor", FServidor}, {"Version Qx", std::to_string(FVersion)},
      {"Programa", FPrograma}};
  for (const auto& [nombre, valor] : escritos)
    bitacora_->Anotar("Registro: " + clave + " \"" + nombre + "\" = " +
                      (valor ? "\"" + *valor + "\"" : std::string("(cifrada)")) + ".");
}

}  // namespace vqx
