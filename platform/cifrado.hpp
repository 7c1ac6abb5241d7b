#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vqx {

using Bytes = std::vector<std::uint8_t>;

// The module's password form: deterministic authenticated encryption (AES-SIV, RFC 5297)
// under the build's cipher key, written as "v1:" + unpadded Base64 so it fits a REG_SZ value.
// The empty text decrypts to the empty text; anything else that does not decrypt is an error.
std::string EncriptarCadena(std::string_view texto);
std::string DesEncriptarCadena(std::string_view cifrado);

// AES-SIV with an explicit key (32 or 64 bytes), header components and nonce (nullptr: none).
// Returns V || C as in RFC 5297; the inverse returns nullopt when the tag does not verify.
Bytes SivCifrar(const Bytes& clave, const std::vector<Bytes>& encabezados,
                const Bytes* nonce, const Bytes& texto);
std::optional<Bytes> SivDescifrar(const Bytes& clave, const std::vector<Bytes>& encabezados,
                                  const Bytes* nonce, const Bytes& cifrado);

std::string Base64SinRelleno(const Bytes& datos);
std::optional<Bytes> DesdeBase64SinRelleno(std::string_view texto);
Bytes DesdeHex(std::string_view hex);

}  // namespace vqx
