/*
 * Follows the server's base folder from the service query to the decision whether it may be used.
 * RutaBaseFirebird asks through a fake service that records its calls, and turns the first "/" of
 * the answer into a backslash. AceptarCarpetaBase then compares such a folder with the registered
 * instances and returns either a root or the full text of the problem. The last test covers where
 * those instances come from, both views of the registry. Each step is tested alone, with its input
 * written out by hand.
 */
#include "firebird/ruta_base.hpp"

#include <gtest/gtest.h>

#include "firebird/instalacion_firebird.hpp"

#include "dobles.hpp"
#include "registro_memoria.hpp"
#include "firebird/presencia.hpp"
#include "firebird/api_cliente.hpp"
#include "respuestas_servicio.hpp"

namespace vqx::prueba {
namespace {

using namespace vqx::fb;

// A well-formed answer with the given base folder. The lock and security database paths are fixed
// and differ from the bases used here, so taking one of them for the base would fail the
// comparison. get_config is left out, as an answer holding it is refused by the parser.
std::vector<std::uint8_t> RespuestaConfiguracion(const std::string& base) {
  return Respuesta()
      .Texto(isc_info_svc_get_env, base)
      .Texto(isc_info_svc_get_env_lock, "C:\\ProgramData\\firebird/")
      .Texto(isc_info_svc_get_env_msg, base)
      .Texto(isc_info_svc_user_dbpath, "C:\\security2.fdb")
      .Fin();
}

TEST(RutaBaseFirebird, PideLaConfiguracionEnEsteOrden) {
  ServiciosFalsos servicios;
  // The fake has to be told which passwords it accepts; the test of failures below relies on
  // another one being refused.
  servicios.clavesAceptadas = {"clave del host"};
  servicios.respuesta = RespuestaConfiguracion("C:\\FB/");
  RutaBaseFirebird(servicios, "clave del host");
  ASSERT_EQ(servicios.llamadas.size(), 1u);
  EXPECT_EQ(servicios.llamadas[0].servidor, "LocalHost");
  EXPECT_EQ(servicios.llamadas[0].usuario, "SYSDBA");
  // Compared inside EXPECT_TRUE, so a failure prints the expression and not the password received.
  EXPECT_TRUE(servicios.llamadas[0].clave == "clave del host") << "not the host's password";
  // The whole vector is compared, so the order counts as well as the set. The first item, 53, is
  // get_config: it is asked for even though no answer used here contains it.
  EXPECT_EQ(servicios.llamadas[0].items, (std::vector<std::uint8_t>{53, 59, 60, 61, 58}));
}

TEST(RutaBaseFirebird, SoloLaPrimeraBarraSeVuelveInvertida) {
  // Only one character may change. When the path has backslashes and a final "/", that is the
  // final one; in "C:/Program Files/Firebird/Firebird_2_5/" it is the one after the drive, and the
  // later ones stay. A path without "/" and an empty one come back as they were.
  const std::pair<const char*, const char*> casos[] = {
      {"C:\\Program Files\\Firebird\\Firebird_2_5/", "C:\\Program Files\\Firebird\\Firebird_2_5\\"},
      {"C:/Program Files/Firebird/Firebird_2_5/", "C:\\Program Files/Firebird/Firebird_2_5/"},
      {"/usr/lib/x86_64-linux-gnu/firebird/3.0/", "\\usr/lib/x86_64-linux-gnu/firebird/3.0/"},
      {"C:\\Firebird\\", "C:\\Firebird\\"},
      {"", ""},
  };
  for (const auto& [base, raiz] : casos) {
    ServiciosFalsos servicios;
    servicios.clavesAceptadas = {"c"};
    servicios.respuesta = RespuestaConfiguracion(base);
    EXPECT_EQ(RutaBaseFirebird(servicios, "c"), raiz) << base;
  }
}

TEST(RutaBaseFirebird, LosFallosLlegan) {
  ServiciosFalsos servicios;
  servicios.respuesta = RespuestaConfiguracion("C:\\FB/");
  servicios.clavesAceptadas = {"la de fabrica"};
  // A refused password: no second password here.
  EXPECT_THROW(RutaBaseFirebird(servicios, "la del host"), ErrorFirebird);
  // One recorded call shows that the refusal was passed on without another attempt.
  EXPECT_EQ(servicios.llamadas.size(), 1u);

  // The first answer is well formed and lacks only the base folder, so parsing it is not enough to
  // find the failure. The other two are refused while they are read.
  const std::vector<std::uint8_t> malas[] = {
      Respuesta().Texto(isc_info_svc_get_env_lock, "C:\\x/").Fin(),  // no base location
      Respuesta().Byte(isc_info_truncated).Fin(),
      Respuesta().Texto(isc_info_svc_get_env, "C:\\FB/").SinFin(),
  };
  for (const auto& r : malas) {
    // The password is now the accepted one, so what fails is the answer and not the login.
    servicios.respuesta = r;
    EXPECT_THROW(RutaBaseFirebird(servicios, "la de fabrica"), ErrorInstalador);
  }
}

TEST(AceptarCarpetaBase, SoloLaCarpetaLocalDeLaInstanciaRegistrada) {
  const std::string kRegistrada = "C:\\Program Files\\Firebird\\Firebird_2_5\\";
  // Three characters of drive and root, 251 letters and the separator: exactly the 255 allowed.
  const std::string kLarga = "C:\\" + std::string(251, 'f') + "\\";  // 255 with the separator
  // Already 255 characters, so the final separator that an accepted root gets would make it 256.
  const std::string kSinSeparador = "C:\\" + std::string(252, 'f');    // 255 without it
  struct Caso {
    const char* nombre;
    std::string informada;                // after the first "/" was turned
    std::vector<std::string> registradas;
    std::string raiz;                     // empty: refused
    std::string problema;                 // the whole text, when refused
  };
  // Ends inside an open quote: each expected text continues with the reported folder and closes
  // it.
  const std::string inicio =
      "No se copiaron los archivos del servidor Firebird: la carpeta base que informó el "
      "servidor, \"";
  // The table also fixes which rule wins. A network folder is refused as not local even when the
  // registered one is identical, and a folder that is too long is refused even when it matches. An
  // accepted folder keeps the spelling the server reported, not the registered one, and gains a
  // final separator if it had none. With several registered instances a match with any of them is
  // enough, and a refusal names them all.
  const Caso casos[] = {
      {"la misma", kRegistrada, {kRegistrada}, kRegistrada, ""},
      {"sin separador final", "C:\\Program Files\\Firebird\\Firebird_2_5", {kRegistrada},
       "C:\\Program Files\\Firebird\\Firebird_2_5\\", ""},
      {"otras mayúsculas y barras", "c:\\PROGRAM FILES/firebird/Firebird_2_5/", {kRegistrada},
       "c:\\PROGRAM FILES/firebird/Firebird_2_5/", ""},
      {"letras no ASCII", "C:\\ARCHIVOS DE PROGRAMA\\COMPAÑÍA\\", {"c:\\archivos de programa\\compañía"},
       "C:\\ARCHIVOS DE PROGRAMA\\COMPAÑÍA\\", ""},
      {"la de la vista de 32 bits", kRegistrada, {"D:\\FB64\\", kRegistrada}, kRegistrada, ""},
      {"255 caracteres justos", kLarga, {kLarga}, kLarga, ""},
      {"vacía", "", {kRegistrada}, "",
       inicio + "\", no es una ruta local completa (la instancia registrada es \"" + kRegistrada +
           "\")."},
      {"relativa", "Firebird_2_5\\", {kRegistrada}, "",
       inicio + "Firebird_2_5\\\", no es una ruta local completa (la instancia registrada es \"" +
           kRegistrada + "\")."},
      {"de red", "\\\\servidor\\Firebird_2_5\\", {"\\\\servidor\\Firebird_2_5\\"}, "",
       inicio + "\\\\servidor\\Firebird_2_5\\\", no es una ruta local completa (la instancia "
                "registrada es \"\\\\servidor\\Firebird_2_5\\\")."},
      {"sube con ..", "C:\\Program Files\\Firebird\\Firebird_2_5\\..\\..\\", {kRegistrada}, "",
       inicio + "C:\\Program Files\\Firebird\\Firebird_2_5\\..\\..\\\", no es una ruta local "
                "completa (la instancia registrada es \"" + kRegistrada + "\")."},
      {"unidad sin raíz", "C:Firebird_2_5\\", {kRegistrada}, "",
       inicio + "C:Firebird_2_5\\\", no es una ruta local completa (la instancia registrada es \"" +
           kRegistrada + "\")."},
      {"otra carpeta", "D:\\Otro\\Firebird\\", {kRegistrada}, "",
       inicio + "D:\\Otro\\Firebird\\\", no es la de la instancia registrada, \"" + kRegistrada +
           "\"."},
      {"otra, con dos registradas", "D:\\Otro\\", {kRegistrada, "E:\\FB\\"}, "",
       inicio + "D:\\Otro\\\", no es la de la instancia registrada, \"" + kRegistrada +
           "\" o \"E:\\FB\\\"."},
      {"una parte de la registrada", "C:\\Program Files\\Firebird\\", {kRegistrada}, "",
       inicio + "C:\\Program Files\\Firebird\\\", no es la de la instancia registrada, \"" +
           kRegistrada + "\"."},
      {"sin instancia registrada", kRegistrada, {}, "", kSinInstanciaRegistrada},
      // The cut would turn it into another folder: refused on the full text.
      {"256 caracteres con el separador", kSinSeparador, {kSinSeparador}, "",
       inicio + kSinSeparador + "\", tiene más de 255 caracteres (la instancia registrada es \"" +
           kSinSeparador + "\")."},
      {"300 caracteres", "C:\\" + std::string(297, 'f'), {"C:\\" + std::string(297, 'f')}, "",
       inicio + "C:\\" + std::string(297, 'f') + "\", tiene más de 255 caracteres (la instancia "
                "registrada es \"C:\\" + std::string(297, 'f') + "\")."},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    const CarpetaBase r = AceptarCarpetaBase(c.informada, c.registradas);
    // Root and problem are both compared in each case: an accepted folder must leave the problem
    // empty, and a refused one must leave the root empty.
    EXPECT_EQ(r.raiz, c.raiz);
    EXPECT_EQ(r.problema, c.problema);
  }
}

// The steps share one registry and each builds on the values planted before it, so their order
// matters.
TEST(InstalacionFirebird, InstanciasDeAmbasVistasSinVaciasNiRepetidas) {
  using V = RegistroMemoria::Vista;
  const char* clave = "SOFTWARE\\Firebird Project\\Firebird Server\\Instances";
  RegistroMemoria registro;
  RedFalsa red;
  EXPECT_TRUE(LeerInstalacionFirebird(registro, red).Instancias().empty());
  registro.Plantar(V::V32, clave, "DefaultInstance", {kRegSz, "C:\\FB32\\"});
  // An empty path in the 64-bit view adds no instance, and the 32-bit one is still found.
  registro.Plantar(V::V64, clave, "DefaultInstance", {kRegSz, ""});
  EXPECT_EQ(LeerInstalacionFirebird(registro, red).Instancias(), std::vector<std::string>{"C:\\FB32\\"});
  // With a path in both views, the 64-bit one comes first.
  registro.Plantar(V::V64, clave, "DefaultInstance", {kRegSz, "C:\\FB64\\"});
  EXPECT_EQ(LeerInstalacionFirebird(registro, red).Instancias(),
            (std::vector<std::string>{"C:\\FB64\\", "C:\\FB32\\"}));
  // Both views now hold the same path, and it is listed once.
  registro.Plantar(V::V32, clave, "DefaultInstance", {kRegSz, "C:\\FB64\\"});
  EXPECT_EQ(LeerInstalacionFirebird(registro, red).Instancias(), std::vector<std::string>{"C:\\FB64\\"});
  // A value that is not text is no registration.
  registro.Plantar(V::V64, clave, "DefaultInstance", {kRegDword, std::string("\x01\0\0\0", 4)});
  // The 64-bit value is now a number, so the single path left comes from the 32-bit view.
  EXPECT_EQ(LeerInstalacionFirebird(registro, red).Instancias(), std::vector<std::string>{"C:\\FB64\\"});
}

}  // namespace
}  // namespace vqx::prueba
