#include "platform/cifrado.hpp"

#include <gcrypt.h>

#include <array>
#include <memory>
#include <mutex>

#include "ajustes_secretos.hpp"
#include "platform/error.hpp"
#include "platform/secreto.hpp"

namespace vqx {
namespace {

constexpr std::string_view kPrefijo = "v1:";
constexpr std::size_t kEtiqueta = GCRY_SIV_BLOCK_LEN;
constexpr std::string_view kContexto = "vqx1";  // binds the text form's version to the tag

void IniciarGcrypt() {
  static std::once_flag una;
  std::call_once(una, [] {
    if (!gcry_check_version(GCRYPT_VERSION))
      throw ErrorInstalador("La biblioteca de cifrado no tiene la versión esperada.");
    gcry_control(GCRYCTL_DISABLE_SECMEM, 0);
    gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
  });
}

struct CerrarCifrador {
  void operator()(gcry_cipher_hd_t h) const { gcry_cipher_close(h); }
};
using Cifrador = std::unique_ptr<std::remove_pointer_t<gcry_cipher_hd_t>, CerrarCifrador>;

void Verificar(gcry_error_t e, const char* que) {
  if (e) throw ErrorInstalador(std::string("Error de cifrado en ") + que + ": " + gcry_strerror(e));
}

Cifrador Abrir(const Bytes& clave, const std::vector<Bytes>& encabezados,
               const Bytes* nonce) {
  IniciarGcrypt();
  int algoritmo = 0;
  if (clave.size() == 32) algoritmo = GCRY_CIPHER_AES128;
  else if (clave.size() == 64) algoritmo = GCRY_CIPHER_AES256;
  else throw ErrorInstalador("La clave de cifrado debe tener 256 o 512 bits.");
  gcry_cipher_hd_t h = nullptr;
  Verificar(gcry_cipher_open(&h, algoritmo, GCRY_CIPHER_MODE_SIV, 0), "gcry_cipher_open");
  Cifrador cifrador(h);
  Verificar(gcry_cipher_setkey(h, clave.data(), clave.size()), "gcry_cipher_setkey");
  for (const Bytes& e : encabezados)
    Verificar(gcry_cipher_authenticate(h, e.data(), e.size()), "gcry_cipher_authenticate");
  if (nonce) Verificar(gcry_cipher_setiv(h, nonce->data(), nonce->size()), "gcry_cipher_setiv");
  return cifrador;
}

const Bytes& ClaveProducto() {
  static const Bytes clave = DesdeHex(ajustes::kClaveCifradoHex);
  return clave;
}

const std::vector<Bytes>& EncabezadosProducto() {
  static const std::vector<Bytes> e{Bytes(kContexto.begin(), kContexto.end())};
  return e;
}

constexpr char kAlfabeto[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int ValorBase64(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

Bytes SivCifrar(const Bytes& clave, const std::vector<Bytes>& encabezados,
                const Bytes* nonce, const Bytes& texto) {
  Cifrador h = Abrir(clave, encabezados, nonce);
  Bytes salida(kEtiqueta + texto.size());
  Verificar(gcry_cipher_encrypt(h.get(), salida.data() + kEtiqueta, texto.size(),
                                texto.data(), texto.size()),
            "gcry_cipher_encrypt");
  Verificar(gcry_cipher_gettag(h.get(), salida.data(), kEtiqueta), "gcry_cipher_gettag");
  return salida;
}

std::optional<Bytes> SivDescifrar(const Bytes& clave, const std::vector<Bytes>& encabezados,
                                  const Bytes* nonce, const Bytes& cifrado) {
  if (cifrado.size() < kEtiqueta) return std::nullopt;
  Cifrador h = Abrir(clave, encabezados, nonce);
  Verificar(gcry_cipher_set_decryption_tag(h.get(), cifrado.data(), kEtiqueta),
            "gcry_cipher_set_decryption_tag");
  Bytes texto(cifrado.size() - kEtiqueta);
  gcry_error_t e = gcry_cipher_decrypt(h.get(), texto.data(), texto.size(),
                                       cifrado.data() + kEtiqueta, texto.size());
  if (e) {
    // What was decrypted before the tag was refused goes too.
    BorrarSecreto(texto);
    if (gcry_err_code(e) == GPG_ERR_CHECKSUM) return std::nullopt;
    Verificar(e, "gcry_cipher_decrypt");
  }
  return texto;
}

std::string EncriptarCadena(std::string_view texto) {
  Bytes claro(texto.begin(), texto.end());
  const BorrarAlSalir borrar(claro);
  return std::string(kPrefijo) +
         Base64SinRelleno(SivCifrar(ClaveProducto(), EncabezadosProducto(), nullptr, claro));
}

std::string DesEncriptarCadena(std::string_view cifrado) {
  if (cifrado.empty()) return {};
  const auto no_valido = [] {
    return ErrorInstalador(
        "La contraseña guardada no tiene un formato cifrado válido o no corresponde a la clave "
        "de cifrado de esta instalación.");
  };
  if (cifrado.substr(0, kPrefijo.size()) != kPrefijo) throw no_valido();
  auto bytes = DesdeBase64SinRelleno(cifrado.substr(kPrefijo.size()));
  if (!bytes) throw no_valido();
  auto claro = SivDescifrar(ClaveProducto(), EncabezadosProducto(), nullptr, *bytes);
  if (!claro) throw no_valido();
  const BorrarAlSalir borrar(*claro);
  return std::string(claro->begin(), claro->end());
}

std::string Base64SinRelleno(const Bytes& datos) {
  std::string r;
  r.reserve((datos.size() * 4 + 2) / 3);
  std::size_t i = 0;
  for (; i + 3 <= datos.size(); i += 3) {
    const unsigned v = (datos[i] << 16u) | (datos[i + 1] << 8u) | datos[i + 2];
    for (int s = 18; s >= 0; s -= 6) r += kAlfabeto[(v >> s) & 63u];
  }
  const std::size_t resto = datos.size() - i;
  if (resto == 1) {
    const unsigned v = datos[i] << 16u;
    r += kAlfabeto[(v >> 18) & 63u];
    r += kAlfabeto[(v >> 12) & 63u];
  } else if (resto == 2) {
    const unsigned v = (datos[i] << 16u) | (datos[i + 1] << 8u);
    r += kAlfabeto[(v >> 18) & 63u];
    r += kAlfabeto[(v >> 12) & 63u];
    r += kAlfabeto[(v >> 6) & 63u];
  }
  return r;
}

std::optional<Bytes> DesdeBase64SinRelleno(std::string_view texto) {
  if (texto.size() % 4 == 1) return std::nullopt;
  Bytes r;
  unsigned acumulado = 0;
  int bits = 0;
  for (char c : texto) {
    const int v = ValorBase64(c);
    if (v < 0) return std::nullopt;
    acumulado = (acumulado << 6) | static_cast<unsigned>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      r.push_back(static_cast<std::uint8_t>((acumulado >> bits) & 0xFFu));
    }
  }
  // Leftover bits must be zero, so every value has exactly one text form.
  if ((acumulado & ((1u << bits) - 1u)) != 0) return std::nullopt;
  return r;
}

Bytes DesdeHex(std::string_view hex) {
  const auto digito = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  if (hex.size() % 2) throw ErrorInstalador("Texto hexadecimal de longitud impar.");
  Bytes r;
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int a = digito(hex[i]), b = digito(hex[i + 1]);
    if (a < 0 || b < 0) throw ErrorInstalador("Texto hexadecimal no válido.");
    r.push_back(static_cast<std::uint8_t>(a * 16 + b));
  }
  return r;
}

}  // namespace vqx
