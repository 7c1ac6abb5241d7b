/*
 * Declares the registry access that works on the real system; it keeps no state between calls, so
 * each one stands on its own.
 */
#pragma once
#include "platform/registro.hpp"

namespace vqx {

// The real registry through advapi32, below HKEY_LOCAL_MACHINE.
class RegistroWin32 final : public AccesoRegistro {
 public:
  // `clave` is set exactly when `estado` is 0; check one of them before using the key.
  AperturaClave Abrir(const std::string& ruta, std::uint32_t mascara, bool crear) override;
  std::optional<ValorRegistro> LeerValor(const std::string& ruta, std::uint32_t mascara,
                                         const std::string& nombre) override;
  // False covers both a key that was missing and one that still has content.
  bool BorrarClaveVacia(const std::string& ruta, std::uint32_t mascara) override;
  void EscribirTexto(const std::string& ruta, std::uint32_t mascara, const std::string& nombre,
                     const std::string& valor) override;
  std::optional<ValorCrudo> LeerCrudo(const std::string& ruta, std::uint32_t mascara,
                                      const std::string& nombre) override;
  void EscribirCrudo(const std::string& ruta, std::uint32_t mascara, const std::string& nombre,
                     const ValorCrudo& valor) override;
  void BorrarValor(const std::string& ruta, std::uint32_t mascara,
                   const std::string& nombre) override;
};

}  // namespace vqx
