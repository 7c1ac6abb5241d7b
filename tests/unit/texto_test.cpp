/*
 * Tables of inputs and expected results for the text and path helpers: repairing UTF-8, padding
 * numbers, and deciding whether a path is complete or names the same folder as another. The
 * functions are called with plain values and share no state, so a new case is one more row. The
 * path tables hold near misses beside the accepted forms, because the refusals are the part that a
 * change could loosen unnoticed.
 */
#include "platform/texto.hpp"

#include <gtest/gtest.h>

#include <tuple>

namespace vqx {
namespace {

TEST(Utf8Tolerante, LoBienFormadoQuedaYLoDemasSeVuelveUFFFD) {
  // Each byte that cannot be decoded becomes its own U+FFFD, written EF BF BD. The two bytes of
  // the overlong form give two marks and the three of the surrogate give three; the text around a
  // bad byte is kept.
  const std::pair<std::string, std::string> casos[] = {
      {"Instalación ñandú €", "Instalación ñandú €"},
      {"conexi\xF3n", "conexi\xEF\xBF\xBDn"},                      // Windows-1252
      {"a\xC3", "a\xEF\xBF\xBD"},                                   // cut character
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},                     // overlong "/"
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},     // surrogate
      {"", ""},
  };
  for (const auto& [entrada, salida] : casos) {
    EXPECT_EQ(Utf8Tolerante(entrada), salida) << entrada;
    EXPECT_TRUE(EsUtf8Valido(Utf8Tolerante(entrada)));
    // Ties the two functions together: a text is valid exactly when the repair leaves it
    // unchanged.
    EXPECT_EQ(EsUtf8Valido(entrada), entrada == salida) << entrada;
  }
}

TEST(Digitos, CerosALaIzquierdaHastaElAnchoYNuncaUnCorte) {
  // The width is a minimum: 5 in width 3 gives "005", but 123456 in width 2 keeps its six digits.
  // The last value is the largest of 64 bits, and width 0 adds nothing.
  const std::tuple<unsigned long long, std::size_t, const char*> casos[] = {
      {0, 1, "0"},     {7, 2, "07"},        {2026, 4, "2026"},
      {12, 1, "12"},   {5, 3, "005"},       {123456, 2, "123456"},
      {4294967295ULL, 1, "4294967295"},     {18446744073709551615ULL, 0, "18446744073709551615"},
  };
  for (const auto& [valor, ancho, texto] : casos) EXPECT_EQ(Digitos(valor, ancho), texto) << valor;
}

// The one folder rule: the run on the host's folders, the check on the record, the data path.
TEST(EsCarpetaCompleta, UnidadOCarpetaCompartidaSinPartesPuntoNiPuntoPunto) {
  // A share needs both server and folder, so "\\srv\" is not enough. Parts that are exactly "." or
  // ".." are refused wherever they stand, and so are the "\\?\" and "\\.\" prefixes, a drive
  // without its root and a drive that is not a letter.
  const std::pair<const char*, bool> casos[] = {
      {"C:\\Conta\\Archivos", true},
      {"c:/Conta/Archivos/", true},
      {"D:\\", true},
      {"\\\\srv\\datos\\Conta", true},
      {"//srv/datos", true},
      {"\\\\srv\\datos\\", true},
      {"C:\\Compañía\\..Archivos.\\x", true},  // a name with dots is a name
      {"C:\\Conta\\Archivos\\..", false},
      {"C:\\Conta\\.\\Archivos", false},
      {"C:/Conta/../Archivos", false},
      {"C:\\.", false},
      {"\\\\srv\\datos\\..\\otro", false},
      {"\\\\srv\\..\\x", false},
      {"\\\\srv", false},
      {"\\\\srv\\", false},
      {"\\\\\\srv\\datos", false},
      {"\\\\?\\C:\\Conta", false},
      {"\\\\.\\C:\\Conta", false},
      {"C:Conta", false},
      {"C:", false},
      {"\\Conta", false},
      {"Conta\\Archivos", false},
      {"", false},
      {"1:\\Conta", false},
  };
  for (const auto& [ruta, completa] : casos) EXPECT_EQ(EsCarpetaCompleta(ruta), completa) << ruta;
}

TEST(EsRutaLocalCompleta, SoloUnaUnidadConSuRaiz) {
  // Stricter than EsCarpetaCompleta: a server and share, complete there, is refused here with
  // either kind of slash.
  const std::pair<const char*, bool> casos[] = {
      {"C:\\Program Files\\Firebird\\Firebird_2_5\\", true},
      {"c:/Firebird/", true},
      {"D:\\", true},
      {"C:\\Archivos de programa\\Compañía\\Firebird", true},
      {"C:\\Firebird\\..\\Windows\\", false},
      {"C:\\Firebird\\..", false},
      {"C:/Firebird/../", false},
      {"C:\\Firebird\\.\\", false},
      {"C:\\Fire..bird\\", true},  // a name with dots is a name
      {"", false},
      {"C:", false},
      {"C:Firebird\\", false},
      {"\\Firebird\\", false},
      {"Firebird\\", false},
      {"\\\\servidor\\Firebird\\", false},
      {"//servidor/Firebird/", false},
      {"\\\\?\\C:\\Firebird\\", false},
      {"1:\\Firebird\\", false},
  };
  for (const auto& [ruta, completa] : casos) EXPECT_EQ(EsRutaLocalCompleta(ruta), completa) << ruta;
}

TEST(MismaCarpeta, SinMayusculasNiSeparadoresDeMas) {
  struct Caso {
    const char* a;
    const char* b;
    bool misma;
  };
  // Letter case is ignored beyond ASCII too, as in "ñ" and "Ñ", but an accent still counts:
  // "Compañia" is not "Compania". Doubled and final separators make no difference, while a name
  // that is only the beginning of the other does not match.
  const Caso casos[] = {
      {"C:\\Program Files\\Firebird\\Firebird_2_5\\", "C:\\Program Files\\Firebird\\Firebird_2_5",
       true},
      {"c:/program files/firebird/firebird_2_5/", "C:\\Program Files\\Firebird\\Firebird_2_5\\",
       true},
      {"C:\\Archivos de programa\\Compañía\\", "c:\\ARCHIVOS DE PROGRAMA\\COMPAÑÍA", true},
      {"C:\\Firebird\\\\Firebird_2_5", "C:\\Firebird\\Firebird_2_5", true},
      {"C:\\Firebird\\Firebird_2_5", "C:\\Firebird\\Firebird_2_", false},
      {"C:\\Firebird\\Firebird_2_5", "D:\\Firebird\\Firebird_2_5", false},
      {"C:\\Compañia", "C:\\Compania", false},
      {"", "C:\\", false},
  };
  for (const Caso& c : casos) EXPECT_EQ(MismaCarpeta(c.a, c.b), c.misma) << c.a << " / " << c.b;
}

}  // namespace
}  // namespace vqx
