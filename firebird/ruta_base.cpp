#include "firebird/ruta_base.hpp"

#include "firebird/api_cliente.hpp"
#include "firebird/respuesta_servicio.hpp"
#include "firebird/version_servidor.hpp"

namespace vqx {

std::string RutaBaseFirebird(ServiciosFirebird& servicios, const std::string& claveSysDba) {
  // The configuration items, in this order; only the base location is used.
  static const std::vector<std::uint8_t> kItems{
      fb::isc_info_svc_get_config, fb::isc_info_svc_get_env, fb::isc_info_svc_get_env_lock,
      fb::isc_info_svc_get_env_msg, fb::isc_info_svc_user_dbpath};
  const std::vector<std::uint8_t> respuesta =
      servicios.Consultar(kServidorLocal, kUsuarioSysDba, claveSysDba, kItems);
  std::optional<std::string> ruta =
      AnalizarRespuestaServicio(respuesta).Texto(fb::isc_info_svc_get_env);
  if (!ruta)
    throw ErrorInstalador("El servidor Firebird de " + std::string(kServidorLocal) +
                          " no informó su carpeta base.");
  // Servers end the folder with "/": turned into the trailing backslash the targets rely on.
  const std::size_t barra = ruta->find('/');
  if (barra != std::string::npos) (*ruta)[barra] = '\\';
  return *ruta;
}

}  // namespace vqx
