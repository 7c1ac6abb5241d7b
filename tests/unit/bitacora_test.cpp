#include <gtest/gtest.h>

#include "platform/bitacora.hpp"

namespace vqx {
namespace {

constexpr MarcaTiempo kCuando{2026, 3, 7, 9, 5, 2, 45};

TEST(Bitacora, UnaLineaConSelloYCrLf) {
  EXPECT_EQ(LineasBitacora(kCuando, "Carpeta de datos: D:\\Conta\\Ravozo QX\\2023."),
            "2026-03-07 09:05:02.045  Carpeta de datos: D:\\Conta\\Ravozo QX\\2023.\r\n");
  EXPECT_EQ(LineasBitacora(kCuando, ""), "2026-03-07 09:05:02.045  \r\n");
}

TEST(Bitacora, VariasLineasSangradasConCualquierFinDeLinea) {
  EXPECT_EQ(LineasBitacora(kCuando, "uno\ndos\r\ntres\rcuatro"),
            "2026-03-07 09:05:02.045  uno\r\n"
            "                         dos\r\n"
            "                         tres\r\n"
            "                         cuatro\r\n");
}

TEST(Bitacora, TextoUtf8IntactoYBytesAjenosComoInterrogacion) {
  EXPECT_EQ(LineasBitacora(kCuando, "Instalación ñ €"),
            "2026-03-07 09:05:02.045  Instalación ñ €\r\n");
  // "ó" in Windows-1252, a cut sequence and an overlong form: never invalid UTF-8 in the file.
  EXPECT_EQ(LineasBitacora(kCuando, "conexi\xF3n \xE2\x82 \xC0\xAF"),
            "2026-03-07 09:05:02.045  conexi?n ?? ??\r\n");
}

TEST(Bitacora, MarcaDeOrden) { EXPECT_EQ(std::string(kMarcaUtf8), "\xEF\xBB\xBF"); }

// What the opened /LOG file may be. Wine shows hard links (tested on the real file system) but
// has no symbolic links, so the reparse point is told here.
TEST(Bitacora, ElArchivoDelAdministradorSeRechazaConOtrosNombresOComoPuntoDeReanalisis) {
  const std::string ruta = "C:\\Registros\\tributa ñ.log";
  struct Caso {
    unsigned long nombres;
    bool reanalisis;
    std::optional<std::string> rechazo;
  };
  const Caso casos[] = {
      {1, false, std::nullopt},
      {0, false, std::nullopt},  // a file system that counts no names
      {2, false,
       "El archivo de bitácora \"" + ruta + "\" tiene 2 nombres en el disco (vínculos físicos): "
       "no se escribe en él, para no cambiar otro archivo."},
      {1, true,
       "El archivo de bitácora \"" + ruta + "\" es un vínculo simbólico o un punto de unión: no "
       "se escribe en él."},
      {3, true,
       "El archivo de bitácora \"" + ruta + "\" es un vínculo simbólico o un punto de unión: no "
       "se escribe en él."},
  };
  for (const Caso& c : casos)
    EXPECT_EQ(RechazoArchivoBitacora(ruta, c.nombres, c.reanalisis), c.rechazo)
        << c.nombres << " " << c.reanalisis;
}

}  // namespace
}  // namespace vqx
