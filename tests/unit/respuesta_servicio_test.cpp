/*
 * Checks both directions of the service manager's byte format: the parameter block that carries
 * user and password, and the answer that comes back. Answers are built with Respuesta, closed by
 * Fin or left open by SinFin, and given to AnalizarRespuestaServicio, whose result is looked up by
 * item code. A malformed answer must throw ErrorInstalador instead of giving a partial result. The
 * last tests put RecodificarTextos before that parser, to show that changed texts still form a
 * readable answer.
 */
#include "firebird/respuesta_servicio.hpp"

#include <gtest/gtest.h>

#include "platform/error.hpp"
#include "respuestas_servicio.hpp"

namespace vqx::prueba {
namespace {

using namespace vqx::fb;

// Takes ints so that item codes, lengths and character literals can share one list. Each is cast
// to a byte, so a value above 255 would lose its high bits silently.
std::vector<std::uint8_t> B(std::initializer_list<int> bytes) {
  std::vector<std::uint8_t> r;
  for (int b : bytes) r.push_back(static_cast<std::uint8_t>(b));
  return r;
}

TEST(BloqueParametros, VersionUsuarioYClaveConSusLargos) {
  // After the two leading bytes, each field is a tag, one length byte and the text: 28, 6 and six
  // letters for the user, then 29, 4 and four letters for the password.
  const std::vector<std::uint8_t> esperado = B({2, 2, 28, 6, 'S', 'Y', 'S', 'D', 'B', 'A', 29, 4,
                                                'c', 'l', 'a', 'v'});
  EXPECT_EQ(BloqueParametrosServicio("SYSDBA", "clav"), esperado);
  // An empty field is still written, as its tag and a zero length.
  EXPECT_EQ(BloqueParametrosServicio("", ""), B({2, 2, 28, 0, 29, 0}));
}

TEST(BloqueParametros, CamposDeHasta255Bytes) {
  const std::string largo(255, 'x');
  const auto bloque = BloqueParametrosServicio("SYSDBA", largo);
  // Two leading bytes, 8 for the user (tag, length, six letters), 2 for the password's tag and
  // length, and its 255 characters: 267 in all.
  ASSERT_EQ(bloque.size(), 2u + 8u + 2u + 255u);
  // Bytes 0 and 1 lead, 2 to 9 hold the user, 10 is the password's tag, so 11 is its length.
  EXPECT_EQ(bloque[11], 255);
  // 256 does not fit in the single length byte; cast to a byte it would become 0, so the call has
  // to throw for either field.
  EXPECT_THROW(BloqueParametrosServicio("SYSDBA", std::string(256, 'x')), ErrorInstalador);
  EXPECT_THROW(BloqueParametrosServicio(std::string(256, 'u'), "c"), ErrorInstalador);
}

TEST(RespuestaServicio, VersionDeUnServidor) {
  const auto r = AnalizarRespuestaServicio(Respuesta()
                                               .Entero(isc_info_svc_version, 2)
                                               .Texto(isc_info_svc_server_version,
                                                      "WI-V2.5.9.27139 Firebird 2.5")
                                               .Texto(isc_info_svc_implementation,
                                                      "Firebird/x86/Windows NT")
                                               .Fin());
  EXPECT_EQ(r.Entero(isc_info_svc_version), 2u);
  EXPECT_EQ(r.Texto(isc_info_svc_server_version), "WI-V2.5.9.27139 Firebird 2.5");
  EXPECT_EQ(r.Texto(isc_info_svc_implementation), "Firebird/x86/Windows NT");
  // An item that was not in the answer gives no value, which differs from an item that came with
  // an empty text.
  EXPECT_FALSE(r.Texto(isc_info_svc_get_env));
}

TEST(RespuestaServicio, ConfiguracionSinElElementoQueNadieContesta) {
  // Asked: get_config, get_env, get_env_lock, get_env_msg, user_dbpath; get_config never comes.
  const auto r = AnalizarRespuestaServicio(
      Respuesta()
          .Texto(isc_info_svc_get_env, "C:\\Program Files\\Firebird\\Firebird_2_5/")
          .Texto(isc_info_svc_get_env_lock, "C:\\ProgramData\\Firebird/")
          .Texto(isc_info_svc_get_env_msg, "C:\\Program Files\\Firebird\\Firebird_2_5/")
          .Texto(isc_info_svc_user_dbpath, "C:\\Program Files\\Firebird\\Firebird_2_5\\security2.fdb")
          .Fin());
  EXPECT_EQ(r.Texto(isc_info_svc_get_env), "C:\\Program Files\\Firebird\\Firebird_2_5/");
  // The absent item leaves no entry behind: four texts came and four are kept.
  EXPECT_EQ(r.textos.size(), 4u);
  EXPECT_TRUE(r.enteros.empty());
}

TEST(RespuestaServicio, LargosDeDosBytesYTextosVacios) {
  // 300 is sent as 44 and 1, low byte first. A parser that used only the first length byte would
  // read 44 characters and take what follows for new items.
  const std::string largo(300, 'a');  // more than one byte of length
  const auto r = AnalizarRespuestaServicio(Respuesta()
                                               .Texto(isc_info_svc_get_env, largo)
                                               .Texto(isc_info_svc_get_env_msg, "")
                                               .Entero(isc_info_svc_capabilities, 0x01020304)
                                               .Fin(0));
  EXPECT_EQ(r.Texto(isc_info_svc_get_env), largo);
  // Present but empty: the result holds a value, and that value is "".
  EXPECT_EQ(r.Texto(isc_info_svc_get_env_msg), "");
  // Four different bytes, sent as 4, 3, 2, 1, so a wrong byte order would change the number.
  EXPECT_EQ(r.Entero(isc_info_svc_capabilities), 0x01020304u);
}

TEST(RespuestaServicio, LoQueSigueAlFinNoSeLee) {
  // With no zero padding, the 99 added next stands right behind the end marker. Read as an item it
  // would be refused as unknown, so a successful parse shows that reading stopped at the marker.
  auto bytes = Respuesta().Texto(isc_info_svc_server_version, "LI-V3.0.11.33637 Firebird 3.0").Fin(0);
  bytes.push_back(99);  // garbage after the end marker
  EXPECT_EQ(AnalizarRespuestaServicio(bytes).Texto(isc_info_svc_server_version),
            "LI-V3.0.11.33637 Firebird 3.0");
}

TEST(RespuestaServicio, RespuestasQueNoSeAceptan) {
  // The cut cases differ in where the bytes run out: an integer with three of its four bytes, a
  // length with one of its two, a text of 10 with three present. In the last case the length 3
  // covers 'a', 'b' and the end marker itself, so the text is complete but no marker is left.
  const struct {
    const char* caso;
    std::vector<std::uint8_t> bytes;
    const char* mensaje;  // a part of the error's text
  } casos[] = {
      {"vacía", {}, "no tiene marca de fin"},
      {"sin marca de fin", Respuesta().Texto(isc_info_svc_get_env, "C:\\FB/").SinFin(),
       "no tiene marca de fin"},
      {"truncada", Respuesta().Texto(isc_info_svc_get_env, "C:\\FB/").Byte(isc_info_truncated).SinFin(),
       "truncada"},
      {"elemento desconocido", Respuesta().Byte(99).Fin(), "desconocido (código 99, posición 0)"},
      {"búfer en ceros", std::vector<std::uint8_t>(32, 0), "desconocido (código 0"},
      {"get_config presente", Respuesta().Byte(isc_info_svc_get_config).Fin(), "código 53"},
      {"entero cortado", B({isc_info_svc_version, 2, 0, 0}), "elemento 54"},
      {"largo cortado", B({isc_info_svc_server_version, 5}), "elemento 55"},
      {"texto más largo que el búfer", B({isc_info_svc_get_env, 10, 0, 'C', ':', '\\'}),
       "elemento 59"},
      {"texto que se come la marca de fin", B({isc_info_svc_get_env, 3, 0, 'a', 'b', isc_info_end}),
       "no tiene marca de fin"},
  };
  for (const auto& c : casos) {
    try {
      // Reaching the next line means that the answer was accepted. An exception of another type is
      // not caught below and fails the test too.
      AnalizarRespuestaServicio(c.bytes);
      ADD_FAILURE() << c.caso << ": aceptada";
    } catch (const ErrorInstalador& e) {
      EXPECT_NE(std::string(e.what()).find(c.mensaje), std::string::npos)
          << c.caso << ": " << e.what();
    }
  }
}

}  // namespace
}  // namespace vqx::prueba

namespace vqx::prueba {
namespace {

TEST(RecodificarTextos, CadaTextoPasaPorLaConversionYLoDemasQuedaIgual) {
  const std::vector<std::uint8_t> original =
      Respuesta()
          .Entero(fb::isc_info_svc_version, 2)
          .Texto(fb::isc_info_svc_get_env, "C:\\Compa\xF1ia/")
          .Texto(fb::isc_info_svc_implementation, "")
          .Fin();
  std::vector<std::string> vistos;
  const std::vector<std::uint8_t> r =
      RecodificarTextos(original, [&](std::string_view t) {
        vistos.emplace_back(t);
        return "<" + std::string(t) + ">";
      });
  // The conversion sees the texts in the order of the answer, the empty one included, and never
  // the integer.
  EXPECT_EQ(vistos, (std::vector<std::string>{"C:\\Compa\xF1ia/", ""}));
  // Parsing the result again shows that the lengths were rewritten: the first text grows from 12
  // to 14 bytes, and with the old length the parser would lose its place.
  const RespuestaServicio leida = AnalizarRespuestaServicio(r);
  EXPECT_EQ(leida.Texto(fb::isc_info_svc_get_env), "<C:\\Compa\xF1ia/>");
  EXPECT_EQ(leida.Texto(fb::isc_info_svc_implementation), "<>");
  EXPECT_EQ(leida.Entero(fb::isc_info_svc_version), 2u);
}

TEST(RecodificarTextos, UnaRespuestaMalFormadaFallaComoAlLeerla) {
  // The conversion changes nothing and cannot fail, so the errors below come from walking the
  // answer.
  const auto igual = [](std::string_view t) { return std::string(t); };
  EXPECT_THROW(RecodificarTextos(Respuesta().Byte(fb::isc_info_truncated).Fin(), igual),
               ErrorInstalador);
  EXPECT_THROW(RecodificarTextos(Respuesta().Texto(fb::isc_info_svc_get_env, "C:\\").SinFin(),
                                 igual),
               ErrorInstalador);
}

}  // namespace
}  // namespace vqx::prueba
