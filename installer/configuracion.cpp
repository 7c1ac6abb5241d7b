// Module settings: the record under HKLM\Software\Vantra\Ravozo Qx 2023 (32-bit view).
#include "installer/controlador.hpp"
#include "platform/cifrado.hpp"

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
  RegistryStore reg(registro_, kLecturaEscritura32);
  if (!reg.OpenKey(kClaveVantra, true)) return;
  reg.WriteString(kSubclaveModulo, "Archivos", FArchivos);
  reg.WriteString(kSubclaveModulo, "Base de datos", FBaseDatos);
  reg.WriteString(kSubclaveModulo, "Clave SysDba", EncriptarCadena(FClaveSysDba));
  reg.WriteString(kSubclaveModulo, "Tipo", FTipo);
  reg.WriteString(kSubclaveModulo, "Servidor", FServidor);
  FVersion = static_cast<std::uint16_t>(cxRdnVersion_.EtiquetaSeleccionada().value_or(0) & 0xFFFF);
  reg.WriteString(kSubclaveModulo, "Version Qx", std::to_string(FVersion));
  reg.WriteString(kSubclaveModulo, "Programa", FPrograma);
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
