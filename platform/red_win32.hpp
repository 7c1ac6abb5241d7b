#pragma once
#include "platform/red.hpp"

namespace vqx {

// The TCP tables through iphlpapi.dll, loaded by full path from the system folder when first
// asked (no other copy may stand in for it: the installer runs elevated from a download folder).
class RedWin32 final : public Red {
 public:
  // The window kept painted (and disabled) during a pause.
  void FijarVentana(void* hwnd) { hwnd_ = hwnd; }

  std::vector<EscuchaTcp> Escuchas() override;
  void Pausa(std::chrono::milliseconds tiempo) override;
  std::optional<std::string> LeerArchivo(const std::string& ruta) override;
  std::string RutaBaseServicios() override;

 private:
  void* hwnd_ = nullptr;
};

}  // namespace vqx
