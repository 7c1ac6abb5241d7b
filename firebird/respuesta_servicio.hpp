#pragma once
// The byte formats of a Services conversation: the parameter block sent with the attachment and
// the answer to a query. Portable: no client library is involved.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vqx {

// The service parameter block: the version bytes, then the user name and the password, each
// with a one-byte length. Throws ErrorInstalador when one of them is longer than 255 bytes.
std::vector<std::uint8_t> BloqueParametrosServicio(const std::string& usuario,
                                                   const std::string& clave);

// What a query answered: text items and integer items by their item code.
struct RespuestaServicio {
  std::map<std::uint8_t, std::string> textos;
  std::map<std::uint8_t, std::uint32_t> enteros;

  std::optional<std::string> Texto(std::uint8_t item) const;
  std::optional<std::uint32_t> Entero(std::uint8_t item) const;
};

// Reads an answer up to its end marker. Every read is checked against the buffer's size; an
// answer the server cut short, one without an end marker and an item this reader does not know
// are errors (ErrorInstalador). An item that was asked for and is missing is not an error here:
// servers leave out what they do not answer.
RespuestaServicio AnalizarRespuestaServicio(std::span<const std::uint8_t> respuesta);

// The same answer with each text item passed through `convertir` (the client library's own
// encoding to UTF-8), up to and with its end marker. Fails as the reader above does.
std::vector<std::uint8_t> RecodificarTextos(
    std::span<const std::uint8_t> respuesta,
    const std::function<std::string(std::string_view)>& convertir);

}  // namespace vqx
