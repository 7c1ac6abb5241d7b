#pragma once
// The maker's host applications the module works with: one table that every place reads.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/producto.hpp"

namespace vqx {

inline constexpr int kEtiquetaContable = 2;
inline constexpr int kEtiquetaInmobiliario = 4;

struct HostSoportado {
  int etiqueta;             // the choice's tag, stored as "Version Qx"
  const char* titulo;       // the choice's caption
  const char* subclave;     // below "Software\Vantra"
  const char* nombreLinea;  // /APLICATIVO=<name>
  bool seleccionado;        // the choice the window starts with
};

// Looked for in this order; the accounting host is the one selected.
inline constexpr HostSoportado kHostsSoportados[] = {
    {kEtiquetaContable, "VANTRA Cobalto o VANTRA QX", "Almendra 2", "CONTABLE", true},
    {kEtiquetaInmobiliario, "Capulin/Aulas", "Capulin", "INMOBILIARIO", false},
};

// The host with this tag, or with this "Version Qx" text; nullptr when none has it.
const HostSoportado* HostPorEtiqueta(int etiqueta);
const HostSoportado* HostPorVersion(std::string_view version);
// The host named so after /APLICATIVO=, compared without case; nullptr when none is.
const HostSoportado* HostPorNombreLinea(std::string_view nombre);

// A host value longer than the capacity it is kept at: the module would get another value.
struct ValorExcedido {
  std::string nombre;
  std::size_t caracteres;
  std::size_t capacidad;
};

// What the installer keeps of one detected host application.
struct TAplicativoHost {
  std::string Archivos;   // data folder, at most 255 characters
  std::string BaseDatos;  // database folder, at most 255 characters
  std::string Servidor;   // database server name, at most 40 characters
  bool EsCliente = false; // installation type other than exactly "S"
  // The values that were cut to their capacity, in the order read.
  std::vector<ValorExcedido> excedidos;
};

}  // namespace vqx
