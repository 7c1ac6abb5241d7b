#include "platform/cifrado.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "platform/error.hpp"

namespace vqx {
namespace {

Bytes H(std::string_view hex) { return DesdeHex(hex); }

TEST(Siv, VectoresRfc5297) {
  // A.1: deterministic authenticated encryption.
  const Bytes clave1 = H("fffefdfcfbfaf9f8f7f6f5f4f3f2f1f0f0f1f2f3f4f5f6f7f8f9fafbfcfdfeff");
  const Bytes ad1 = H("101112131415161718191a1b1c1d1e1f2021222324252627");
  const Bytes claro1 = H("112233445566778899aabbccddee");
  const Bytes esperado1 = H("85632d07c6e8f37f950acd320a2ecc9340c02b9690c4dc04daef7f6afe5c");
  EXPECT_EQ(SivCifrar(clave1, {ad1}, nullptr, claro1), esperado1);
  EXPECT_EQ(SivDescifrar(clave1, {ad1}, nullptr, esperado1), claro1);

  // A.2: nonce-based, two header components and a nonce.
  const Bytes clave2 = H("7f7e7d7c7b7a79787776757473727170404142434445464748494a4b4c4d4e4f");
  const Bytes ad2a = H("00112233445566778899aabbccddeeffdeaddadadeaddadaffeeddccbbaa99887766554433221100");
  const Bytes ad2b = H("102030405060708090a0");
  const Bytes nonce = H("09f911029d74e35bd84156c5635688c0");
  const Bytes claro2 = H(
      "7468697320697320736f6d6520706c61696e7465787420746f20656e6372797074207573696e67205349562d414553");
  const Bytes esperado2 = H(
      "7bdb6e3b432667eb06f4d14bff2fbd0fcb900f2fddbe404326601965c889bf17dba77ceb094fa663b7a3f748ba8af829"
      "ea64ad544a272e9c485b62a3fd5c0d");
  EXPECT_EQ(SivCifrar(clave2, {ad2a, ad2b}, &nonce, claro2), esperado2);
  EXPECT_EQ(SivDescifrar(clave2, {ad2a, ad2b}, &nonce, esperado2), claro2);
}

TEST(Siv, EtiquetaAlteradaNoDescifra) {
  const Bytes clave = H("fffefdfcfbfaf9f8f7f6f5f4f3f2f1f0f0f1f2f3f4f5f6f7f8f9fafbfcfdfeff");
  Bytes c = SivCifrar(clave, {}, nullptr, H("00112233"));
  for (std::size_t i = 0; i < c.size(); ++i) {
    Bytes alterado = c;
    alterado[i] ^= 0x01;
    EXPECT_FALSE(SivDescifrar(clave, {}, nullptr, alterado)) << "byte " << i;
  }
  EXPECT_FALSE(SivDescifrar(clave, {}, nullptr, H("0011")));  // shorter than a tag
}

TEST(Cifrado, IdaYVueltaYDeterminista) {
  for (const std::string& claro :
       std::vector<std::string>{"clave-de-prueba", "Clave2023Segura", "  con blancos  ",
                                "Contraseña ñandú €", "x", std::string(300, 'k'),
                                std::string("a\0b", 3)}) {
    const std::string c = EncriptarCadena(claro);
    EXPECT_EQ(c, EncriptarCadena(claro)) << "deterministic";
    EXPECT_EQ(c.rfind("v1:", 0), 0u);
    EXPECT_EQ(c.find_first_not_of(
                  "v1:ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"),
              std::string::npos)
        << "safe in a REG_SZ value";
    // A text of four characters or more never shows in clear; a shorter one can turn up in the
    // Base64 by chance. Neither text is printed: they stand for passwords.
    if (claro.size() >= 4) {
      EXPECT_TRUE(c.find(claro) == std::string::npos)
          << "a clear text of " << claro.size() << " bytes shows in its encrypted form";
    }
    EXPECT_TRUE(DesEncriptarCadena(c) == claro) << "the round trip changed the text";
  }
  EXPECT_NE(EncriptarCadena("a"), EncriptarCadena("b"));
}

TEST(Cifrado, TextoVacio) {
  EXPECT_EQ(DesEncriptarCadena(""), "");
  const std::string c = EncriptarCadena("");
  EXPECT_FALSE(c.empty());
  EXPECT_EQ(DesEncriptarCadena(c), "");
}

TEST(Cifrado, ValoresAjenosSonUnErrorClaro) {
  const std::string bueno = EncriptarCadena("clave-de-prueba");
  std::string otraLetra = bueno;
  otraLetra.back() = otraLetra.back() == 'A' ? 'B' : 'A';
  for (const std::string& malo :
       {std::string("clave-de-prueba"), std::string("v1:"), std::string("v1:@@@@"),
        std::string("v2:") + bueno.substr(3), bueno.substr(0, bueno.size() - 2), otraLetra,
        bueno + "=", bueno + "A"}) {
    try {
      const std::string r = DesEncriptarCadena(malo);
      ADD_FAILURE() << "'" << malo << "' gave '" << r << "'";
    } catch (const ErrorInstalador& e) {
      EXPECT_NE(std::string(e.what()).find("contraseña"), std::string::npos) << e.what();
    }
  }
}

TEST(Base64, SinRellenoIdaYVuelta) {
  for (std::size_t n = 0; n < 10; ++n) {
    Bytes b;
    for (std::size_t i = 0; i < n; ++i) b.push_back(static_cast<std::uint8_t>(i * 37 + 250));
    const std::string t = Base64SinRelleno(b);
    EXPECT_EQ(t.find('='), std::string::npos);
    EXPECT_EQ(DesdeBase64SinRelleno(t), b);
  }
  EXPECT_EQ(Base64SinRelleno(H("666f6f62")), "Zm9vYg");
  EXPECT_FALSE(DesdeBase64SinRelleno("Zm9vYh"));  // non-zero leftover bits
  EXPECT_FALSE(DesdeBase64SinRelleno("Z"));
}

}  // namespace
}  // namespace vqx
