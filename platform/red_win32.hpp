#pragma once
#include "platform/red.hpp"

namespace vqx {

// The full path of the program that process `proceso` runs, asked with SeDebugPrivilege enabled
// for the call; nullopt when the process cannot be opened or asked.
std::optional<std::string> ImagenDeProceso(std::uint32_t proceso);

// The TCP tables through iphlpapi.dll, loaded by full path from the system folder when first
// asked (no other copy may stand in for it: the installer runs elevated from a download folder).
class RedWin32 final : public Red {
 public:
  // The window kept painted (and disabled) during a pause.
  void FijarVentana(void* hwnd) { hwnd_ = hwnd; }

  std::vector<EscuchaTcp> Escuchas(const PedidoEscuchas& pedido) override;
  void Pausa(std::chrono::milliseconds tiempo) override;
  std::chrono::milliseconds Reloj() override;
  std::optional<std::string> LeerArchivo(const std::string& ruta) override;
  std::string RutaBaseServicios() override;
  std::optional<std::string> ImagenProceso(std::uint32_t proceso) override;
  std::optional<TokenProceso> TokenDeProceso(std::uint32_t proceso) override;
  std::vector<ServicioSistema> Servicios() override;

 private:
  void* hwnd_ = nullptr;
};

}  // namespace vqx
