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
// An existing /LOG file is emptied only when it is empty or one of the installer's own logs.
TEST(Bitacora, SoloSeVaciaUnaBitacoraDelInstalador) {
  const std::string ruta = "C:\\Registros\\tributa.log";
  const std::string propia = std::string(kMarcaUtf8) + "2023-05-06 07:08:09.010  " +
                             kEncabezadoBitacora + "2023.1, 32 bits.\r\n";
  struct Caso {
    const char* nombre;
    std::string inicio;
    bool admitido;
  };
  const Caso casos[] = {
      {"vacío", "", true},
      {"una bitácora del instalador", propia, true},
      {"solo su comienzo", propia.substr(0, 3 + 25 + sizeof kEncabezadoBitacora - 1), true},
      {"una biblioteca", std::string("MZ\x90\0\3\0\0\0", 8), false},
      {"texto sin la marca", propia.substr(3), false},
      {"la marca y otro texto", std::string(kMarcaUtf8) + "hola", false},
      {"un sello sin dígitos", std::string(kMarcaUtf8) + "2023-05-06 07:08:09.0x0  " +
                                   kEncabezadoBitacora, false},
      {"otra cabecera", std::string(kMarcaUtf8) + "2023-05-06 07:08:09.010  Otro programa", false},
      {"cortado antes de la cabecera", propia.substr(0, 20), false},
  };
  for (const Caso& c : casos) {
    EXPECT_EQ(EsBitacoraDelInstalador(c.inicio), c.admitido && !c.inicio.empty()) << c.nombre;
    const auto rechazo = RechazoContenidoBitacora(ruta, c.inicio);
    EXPECT_EQ(!rechazo, c.admitido) << c.nombre;
    if (rechazo) {
      EXPECT_EQ(*rechazo, "El archivo de bitácora \"" + ruta +
                              "\" ya existe y no es una bitácora de este instalador: no se escribe "
                              "en él, para no cambiar otro archivo.");
    }
  }
}

// The file the handle really is against the path given, names compared as Windows does.
TEST(Bitacora, LaRutaFinalDebeSerLaDada) {
  const std::string ruta = "C:\\Registros\\Tributa Ñ.log";
  EXPECT_EQ(RechazoRutaFinalBitacora(ruta, ruta), std::nullopt);
  EXPECT_EQ(RechazoRutaFinalBitacora(ruta, "c:\\REGISTROS\\tributa ñ.LOG"), std::nullopt);
  EXPECT_EQ(RechazoRutaFinalBitacora(ruta, "C:\\Otros\\Tributa Ñ.log"),
            "El archivo de bitácora \"" + ruta +
                "\" es en realidad \"C:\\Otros\\Tributa Ñ.log\": una carpeta de la ruta es un "
                "vínculo simbólico o un punto de unión. No se escribe en él.");
}

// The names a new log tries: the one asked for, fixed ones that anyone can foresee, then names
// with a random part that nobody can plant ahead.
TEST(Bitacora, LosNombresQuePruebaUnaBitacoraNueva) {
  const std::string ruta = "C:\\Windows\\Temp\\InstalarTributa-20261216-165503-42.log";
  struct Caso {
    std::string ruta;
    int intento;
    std::uint64_t azar;
    std::string nombre;
  };
  const Caso casos[] = {
      {ruta, 0, 7, ruta},
      {ruta, 1, 7, "C:\\Windows\\Temp\\InstalarTributa-20261216-165503-42-1.log"},
      {ruta, kCandidatosFijosBitacora - 1, 7,
       "C:\\Windows\\Temp\\InstalarTributa-20261216-165503-42-19.log"},
      {ruta, kCandidatosFijosBitacora, 0x0123456789ABCDEFULL,
       "C:\\Windows\\Temp\\InstalarTributa-20261216-165503-42-0123456789ABCDEF.log"},
      {ruta, kCandidatosBitacora - 1, 0xA,
       "C:\\Windows\\Temp\\InstalarTributa-20261216-165503-42-000000000000000A.log"},
      // A name without extension, and a dot in a folder only.
      {"C:\\a.b\\registro", 2, 0, "C:\\a.b\\registro-2"},
      {"\\\\srv\\r\\x.tar.log", 3, 0, "\\\\srv\\r\\x.tar-3.log"},
  };
  for (const Caso& c : casos)
    EXPECT_EQ(CandidatoBitacora(c.ruta, c.intento, c.azar), c.nombre) << c.intento;
  EXPECT_LT(kCandidatosFijosBitacora, kCandidatosBitacora) << "no name with a random part";
}

}  // namespace vqx
