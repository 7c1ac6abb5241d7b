/*
 * Packs the credentials sent to the Firebird service manager and decodes what it answers. The
 * reading side rests on one walker, Recorrer, which asks FormaDe how an item is laid out and hands
 * the decoded value to a callback. AnalizarRespuestaServicio stores those values in the two maps
 * behind Texto and Entero, while RecodificarTextos writes them out again in the same layout. A
 * malformed buffer ends in an exception, so no partial answer reaches the caller.
 */
#include "firebird/respuesta_servicio.hpp"

#include "firebird/api_cliente.hpp"
#include "firebird/textos.hpp"
#include "platform/error.hpp"

namespace vqx {
namespace {

constexpr std::size_t kMaximoCampo = 255;

void AgregarCampo(std::vector<std::uint8_t>& bloque, std::uint8_t etiqueta,
                  const std::string& valor, const char* nombre) {
  // Checked before the first push_back, so a refused field leaves the block as it was. Unchecked,
  // 256 bytes would be announced as length 0 by the cast below.
  if (valor.size() > kMaximoCampo)
    throw ErrorInstalador(TextoCampoLargoMaximo(nombre, kMaximoCampo));
  bloque.push_back(etiqueta);
  bloque.push_back(static_cast<std::uint8_t>(valor.size()));
  bloque.insert(bloque.end(), valor.begin(), valor.end());
}

enum class Forma { Texto, Entero };

// The answer carries no mark of an item's layout, so it must be known here by code. An item
// without a form cannot even be skipped: where the next one starts is unknown.
std::optional<Forma> FormaDe(std::uint8_t item) {
  switch (item) {
    case fb::isc_info_svc_version:
    case fb::isc_info_svc_capabilities:
      return Forma::Entero;
    case fb::isc_info_svc_server_version:
    case fb::isc_info_svc_implementation:
    case fb::isc_info_svc_user_dbpath:
    case fb::isc_info_svc_get_env:
    case fb::isc_info_svc_get_env_lock:
    case fb::isc_info_svc_get_env_msg:
      return Forma::Texto;
    default:
      // isc_info_svc_get_config included: no server answers it, so its form is unknown.
      return std::nullopt;
  }
}

// `posicion` is the offset of the item's code, not the point where the bytes ran out.
[[noreturn]] void Corta(std::uint8_t item, std::size_t posicion) {
  throw ErrorInstalador(TextoRespuestaCortada(item, posicion));
}

}  // namespace

std::vector<std::uint8_t> BloqueParametrosServicio(const std::string& usuario,
                                                   const std::string& clave) {
  std::vector<std::uint8_t> bloque{fb::isc_spb_version, fb::isc_spb_current_version};
  AgregarCampo(bloque, fb::isc_spb_user_name, usuario, "nombre de usuario");
  AgregarCampo(bloque, fb::isc_spb_password, clave, "clave");
  return bloque;
}

// No value means the item is not among the texts; an item answered with an empty text gives an
// empty string.
std::optional<std::string> RespuestaServicio::Texto(std::uint8_t item) const {
  auto it = textos.find(item);
  if (it == textos.end()) return std::nullopt;
  return it->second;
}

std::optional<std::uint32_t> RespuestaServicio::Entero(std::uint8_t item) const {
  auto it = enteros.find(item);
  if (it == enteros.end()) return std::nullopt;
  return it->second;
}

namespace {

// Walks an answer up to its end marker, handing each item to `entero(item, value)` or
// `texto(item, text)`. Every read is checked against the buffer's size.
template <typename AlEntero, typename AlTexto>
void Recorrer(std::span<const std::uint8_t> r, AlEntero entero, AlTexto texto) {
  std::size_t p = 0;
  while (p < r.size()) {
    const std::size_t inicio = p;
    const std::uint8_t item = r[p++];
    // The only normal way out: bytes after the marker are ignored.
    if (item == fb::isc_info_end) return;
    if (item == fb::isc_info_truncated)
      throw ErrorInstalador(kRespuestaTruncada);
    const std::optional<Forma> forma = FormaDe(item);
    if (!forma)
      throw ErrorInstalador(TextoElementoDesconocido(item, inicio));
    if (*forma == Forma::Entero) {
      // Little-endian, without a length.
      if (r.size() - p < 4) Corta(item, inicio);
      // Widened before shifting, since a high byte of 0x80 or more would not fit a signed int.
      // Bytes 01 02 00 00 give 513.
      const std::uint32_t valor = static_cast<std::uint32_t>(r[p]) |
                                  static_cast<std::uint32_t>(r[p + 1]) << 8 |
                                  static_cast<std::uint32_t>(r[p + 2]) << 16 |
                                  static_cast<std::uint32_t>(r[p + 3]) << 24;
      p += 4;
      entero(item, valor);
    } else {
      // A two-byte little-endian length, then the text.
      if (r.size() - p < 2) Corta(item, inicio);
      const std::size_t largo = static_cast<std::size_t>(r[p]) |
                                static_cast<std::size_t>(r[p + 1]) << 8;
      p += 2;
      // Compared with what is left: p never passes the size, so the subtraction cannot wrap.
      if (r.size() - p < largo) Corta(item, inicio);
      texto(item, std::string_view(reinterpret_cast<const char*>(r.data() + p), largo));
      p += largo;
    }
  }
  // Reached when the bytes run out between items, and for an empty buffer.
  throw ErrorInstalador(kRespuestaSinFin);
}

}  // namespace

RespuestaServicio AnalizarRespuestaServicio(std::span<const std::uint8_t> r) {
  RespuestaServicio respuesta;
  Recorrer(
      r, [&](std::uint8_t item, std::uint32_t valor) { respuesta.enteros[item] = valor; },
      [&](std::uint8_t item, std::string_view texto) {
        // Copied because the view points into the caller's buffer. A repeated item keeps its last
        // value.
        respuesta.textos[item] = std::string(texto);
      });
  return respuesta;
}

std::vector<std::uint8_t> RecodificarTextos(
    std::span<const std::uint8_t> r,
    const std::function<std::string(std::string_view)>& convertir) {
  std::vector<std::uint8_t> salida;
  Recorrer(
      r,
      [&](std::uint8_t item, std::uint32_t valor) {
        salida.push_back(item);
        for (int i = 0; i < 4; ++i) salida.push_back(static_cast<std::uint8_t>(valor >> (8 * i)));
      },
      [&](std::uint8_t item, std::string_view texto) {
        const std::string convertido = convertir(texto);
        // The new length must fit two bytes; conversion can lengthen a text that fitted before.
        if (convertido.size() > 0xFFFF)
          throw ErrorInstalador(TextoRespuestaTextoLargo(item));
        salida.push_back(item);
        salida.push_back(static_cast<std::uint8_t>(convertido.size() & 0xFF));
        salida.push_back(static_cast<std::uint8_t>(convertido.size() >> 8));
        salida.insert(salida.end(), convertido.begin(), convertido.end());
      });
  // Recorrer stops at the marker without handing it on, so it is added here.
  salida.push_back(fb::isc_info_end);
  return salida;
}

}  // namespace vqx
