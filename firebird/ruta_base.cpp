#include "firebird/ruta_base.hpp"

#include "firebird/api_cliente.hpp"
#include "firebird/respuesta_servicio.hpp"
#include "firebird/textos.hpp"
#include "firebird/version_servidor.hpp"
#include "platform/producto.hpp"
#include "platform/texto.hpp"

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
    throw ErrorInstalador(TextoSinCarpetaBase(kServidorLocal));
  // Servers end the folder with "/": turned into the trailing backslash the targets rely on.
  const std::size_t barra = ruta->find('/');
  if (barra != std::string::npos) (*ruta)[barra] = '\\';
  return *ruta;
}

CarpetaBase AceptarCarpetaBase(const std::string& informada,
                               const std::vector<std::string>& registradas) {
  if (registradas.empty()) return {{}, kSinInstanciaRegistrada};
  std::string nombres;
  for (const std::string& r : registradas)
    nombres += (nombres.empty() ? "\"" : " o \"") + r + "\"";
  if (!EsRutaLocalCompleta(informada))
    return {{}, TextoBaseNoLocal(informada, nombres)};
  bool misma = false;
  for (const std::string& r : registradas) misma = misma || MismaCarpeta(informada, r);
  if (!misma) return {{}, TextoBaseAjena(informada, nombres)};

  std::string raiz = informada;
  if (raiz.back() != '\\' && raiz.back() != '/') raiz += '\\';
  // The root is held in 255 characters: a longer one would be cut into another folder.
  if (ContarCaracteres(raiz) > kCapacidadRuta)
    return {{}, TextoBaseLarga(informada, kCapacidadRuta, nombres)};
  return {raiz, {}};
}

}  // namespace vqx
