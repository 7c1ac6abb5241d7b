#pragma once
#include <string>

namespace vqx {

// What the installer keeps of one detected host application.
struct TAplicativoHost {
  std::string Archivos;   // data folder, at most 255 characters
  std::string BaseDatos;  // database folder, at most 255 characters
  std::string Servidor;   // database server name, at most 40 characters
  bool EsCliente = false; // installation type other than exactly "S"
};

inline constexpr std::size_t kCapacidadRuta = 255;
inline constexpr std::size_t kCapacidadServidor = 40;

inline constexpr int kEtiquetaContable = 2;
inline constexpr int kEtiquetaInmobiliario = 4;
inline constexpr char kSubclaveContable[] = "Almendra 2";
inline constexpr char kSubclaveInmobiliario[] = "Capulin";
inline constexpr char kTituloContable[] = "VANTRA Cobalto o VANTRA QX";
inline constexpr char kTituloInmobiliario[] = "Capulin/Aulas";

}  // namespace vqx
