/*
 * Asks a Firebird server for its version text through the services call and decides whether its
 * release is refused. VerificarVersionServidor gets the text from TextoVersionServidor, cuts the
 * release out with CorteVersion and looks it up with VersionIncompatible. Failures below it travel
 * as exceptions; it turns them into the result's detail text and leaves the release unrefused.
 */
#include "firebird/version_servidor.hpp"

#include "ajustes_secretos.hpp"
#include "firebird/api_cliente.hpp"
#include "firebird/fallo_login.hpp"
#include "firebird/respuesta_servicio.hpp"
#include "firebird/textos.hpp"
#include "platform/secreto.hpp"
#include "platform/texto.hpp"

namespace vqx {
namespace {

const std::vector<std::uint8_t> kItemsVersion{fb::isc_info_svc_version,
                                              fb::isc_info_svc_server_version,
                                              fb::isc_info_svc_implementation};

}  // namespace

std::string ClaveAlterna(Cifrado& cifrado) {
  return cifrado.EncriptarCadena(ajustes::kConstanteAlterna);
}

std::string CorteVersion(std::string_view texto) {
  // Size in bytes of the first four characters, since substr counts bytes: "WI-V2.5.9" skips
  // "WI-V" and gives "2.5". A text of four characters or fewer gives an empty cut, which equals no
  // refused release.
  const std::size_t antes = CortarCaracteres(texto, 4).size();
  return CortarCaracteres(texto.substr(antes), 3);
}

std::string TextoVersionServidor(ServiciosFirebird& servicios, Cifrado& cifrado,
                                 const std::string& servidor,
                                 const std::string& usuario, const std::string& clave) {
  std::vector<std::uint8_t> respuesta;
  try {
    respuesta = servicios.Consultar(servidor, usuario, clave, kItemsVersion);
  } catch (const ErrorFirebird& e) {
    // Only a login refusal earns the second password; any other error goes on unchanged. If the
    // second attempt throws, its error is the one the caller gets.
    if (!EsFalloLoginPorTexto(e)) throw;
    const Secreto alterna(ClaveAlterna(cifrado));
    respuesta = servicios.Consultar(servidor, usuario, alterna.Texto(), kItemsVersion);
  }
  const std::optional<std::string> version =
      AnalizarRespuestaServicio(respuesta).Texto(fb::isc_info_svc_server_version);
  // A call that succeeded but brought no version item still counts as a failure.
  if (!version)
    throw ErrorInstalador(TextoSinVersion(servidor));
  return *version;
}

bool VersionIncompatible(std::string_view version) {
  for (const char* v : kVersionesIncompatibles)
    if (version == v) return true;
  return false;
}

ResultadoPuerta VerificarVersionServidor(ServiciosFirebird& servicios, Cifrado& cifrado) {
  ResultadoPuerta r;
  try {
    const Secreto fabrica{std::string(ajustes::kClaveFabrica)};
    const std::string texto =
        TextoVersionServidor(servicios, cifrado, kServidorLocal, kUsuarioSysDba, fabrica.Texto());
    // Set only once a text was read, so an exception leaves it false.
    r.rechazada = VersionIncompatible(CorteVersion(texto));
    r.detalle = TextoVersionLeida(texto, !r.rechazada);
  } catch (const std::exception& e) {
    // No client library, no server, wrong passwords, an answer that makes no sense: the
    // installation run deals with the server later; the gate only stops what it recognised.
    r.detalle = TextoSinComprobar(e.what());
  } catch (...) {
    r.detalle = kSinComprobar;
  }
  return r;
}

}  // namespace vqx
