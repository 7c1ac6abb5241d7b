#pragma once
// The product's names and the capacities of its records: what every layer may need to name.
#include <cstddef>

namespace vqx {

// Captions.
inline constexpr char kTituloAplicacion[] = "Vantra - Tributa 2023 (FB25)";
inline constexpr char kTituloDisenio[] = "Orvendal S.A. - Tributa";
inline constexpr char kEdicion[] = "2023";

// The maker's keys below HKEY_LOCAL_MACHINE (32-bit view) and the module's subkey.
inline constexpr char kClaveVantra[] = "Software\\Vantra";
inline constexpr char kSubclaveModulo[] = "Ravozo Qx 2023";

// Capacities of the records, in characters: folders, a server name, the installation type.
inline constexpr std::size_t kCapacidadRuta = 255;
inline constexpr std::size_t kCapacidadServidor = 40;
inline constexpr std::size_t kCapacidadTipo = 1;

}  // namespace vqx
