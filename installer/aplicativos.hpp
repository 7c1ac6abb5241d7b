#pragma once
#include <string>

#include "platform/producto.hpp"

namespace vqx {

// What the installer keeps of one detected host application.
struct TAplicativoHost {
  std::string Archivos;   // data folder, at most 255 characters
  std::string BaseDatos;  // database folder, at most 255 characters
  std::string Servidor;   // database server name, at most 40 characters
  bool EsCliente = false; // installation type other than exactly "S"
};

inline constexpr int kEtiquetaContable = 2;
inline constexpr int kEtiquetaInmobiliario = 4;

}  // namespace vqx
