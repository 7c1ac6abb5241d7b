/*
 * Cuts the Firebird version out of a server's text, matches it against the refused versions and
 * asks the server for it with up to two passwords. The fixture scripts a fake service with a reply
 * and the passwords it accepts, runs the gate, and passes the verdict to the start-up function
 * that may end the program. A refused version must give one plain message and the end, while an
 * accepted version or a failed query must leave the fake window untouched. The fakes record calls
 * and messages, so loops replace them before each case to keep the counts exact.
 */
#include "firebird/version_servidor.hpp"

#include <gtest/gtest.h>

#include "ajustes_secretos.hpp"
#include "dobles.hpp"
#include "firebird/api_cliente.hpp"
#include "installer/presentacion.hpp"
#include "platform/cifrado.hpp"
#include "respuestas_servicio.hpp"

namespace vqx::prueba {
namespace {

// Written out again here, not taken from the code: the user must read exactly this.
constexpr char kRechazo[] =
    "La versi\xC3\xB3n de Firebird no es compatible con esta aplicaci\xC3\xB3n, por favor "
    "desinstale Firebird 1.5 \ry luego ejecute nuevamente la instalaci\xC3\xB3n de Tributa 2023.";
// Compared as a whole with what both attempts send, so the order of the items counts as well as
// their values.
const std::vector<std::uint8_t> kItemsVersion{54, 55, 56};

// A failure whose text says nothing about user or password, so it must not lead to a second
// attempt.
ErrorFirebird ErrorRed() {
  return ErrorFirebird(fb::isc_network_error,
                       "Unable to complete network request to host \"LocalHost\".\n"
                       "Failed to establish a connection.");
}

// Counted from 1: "WI-V2.5.9" loses "WI-V" and keeps "2.5". In the last case the first letter
// takes two bytes in UTF-8; a cut by bytes would give "V2." instead.
TEST(CorteVersion, CaracteresCincoASiete) {
  const std::pair<const char*, const char*> casos[] = {
      {"WI-V2.5.9.27139 Firebird 2.5", "2.5"},
      {"WI-V2.1.7.18553 Firebird 2.1", "2.1"},
      {"LI-V3.0.11.33637 Firebird 3.0", "3.0"},
      {"WI-V3.0.10.33601 Firebird 3.0", "3.0"},
      {"WI-T6.0.0.520 Firebird 6.0", "6.0"},
      {"WI-V6.3", "6.3"},   // exactly seven characters
      {"WI-V6.", "6."},     // shorter texts give shorter versions
      {"WI-V6", "6"},
      {"WI-V", ""},
      {"WI", ""},
      {"", ""},
      {"\xC3\xB1I-V2.5.1", "2.5"},  // characters, not bytes
  };
  for (const auto& [texto, version] : casos) EXPECT_EQ(CorteVersion(texto), version) << texto;
}

// The match is exact and without order: "6.0" is refused but "6.3" passes, and neither a space nor
// a shortened "6." counts as a listed version.
TEST(VersionIncompatible, SoloLasDeLaLista) {
  for (const char* v : {"6.0", "1.5", "2.0", "2.1"}) EXPECT_TRUE(VersionIncompatible(v)) << v;
  for (const char* v : {"2.5", "3.0", "4.0", "5.0", "6.3", "1.0", "", "6.", "2", " 2.1", "2.1 ",
                        "2,1", "6.00", "V2.1"})
    EXPECT_FALSE(VersionIncompatible(v)) << '"' << v << '"';
}

TEST(ClaveAlterna, LaConstanteCifrada) {
  CifradoFalso cifrado;
  const std::string alterna = ClaveAlterna(cifrado);
  // Compared without printing: these are passwords.
  EXPECT_EQ(cifrado.encriptados, std::vector<std::string>{ajustes::kConstanteAlterna})
      << "the fallback password is not made from the constant";
  // Uses a second double so that this encryption is not added to the list checked above.
  EXPECT_TRUE(alterna == CifradoFalso().EncriptarCadena(ajustes::kConstanteAlterna))
      << "the fallback password is not the encrypted constant";
  // If the two were equal, the second attempt would only repeat the first.
  EXPECT_TRUE(alterna != ajustes::kClaveFabrica) << "fallback equals the factory password";
  EXPECT_TRUE(alterna != ajustes::kConstanteAlterna) << "fallback is the constant itself";
}

// Holds one gate run from the scripted server to what the window showed. Tests call Servidor
// first, then Verificar, then one of the two Expect methods.
struct Puerta : ::testing::Test {
  CifradoFalso cifrado;
  ServiciosFalsos servicios;
  VentanaFalsa ventana;
  ResultadoPuerta resultado;

  InformeMemoria informe;

  // The gate's verdict, and the end the engine makes of it, shown as the window shows it: the
  // plain box, then the program's end.
  void Verificar() {
    resultado = VerificarVersionServidor(servicios, cifrado);
    // An empty result means start-up goes on, and then nothing here touches the window.
    if (const std::optional<Resultado> fin =
            FinDelArranque(Arranque{}, resultado, std::nullopt, informe)) {
      EXPECT_EQ(fin->codigo, CodigoSalida::VersionRechazada);
      // A rejection must carry an error text, as it is dereferenced without a test.
      ventana.MensajeSimple(*fin->error);
      ventana.TerminarAplicacion();
    }
  }

  // Replaces both the reply and the accepted passwords; an attempt with a password outside the
  // list fails as a refused login.
  void Servidor(const std::string& version, std::vector<std::string> claves) {
    servicios.respuesta = RespuestaVersion(version);
    servicios.clavesAceptadas = std::move(claves);
  }
  void ExpectRechazo() {
    EXPECT_TRUE(resultado.rechazada);
    // An ASSERT here leaves only this helper, not the test that called it; it protects the index
    // in the next line.
    ASSERT_EQ(ventana.simples.size(), 1u);
    EXPECT_EQ(ventana.simples[0], kRechazo);
    EXPECT_TRUE(ventana.terminada);
    EXPECT_TRUE(ventana.mensajes.empty());
    EXPECT_TRUE(ventana.errores.empty());
  }
  // Checks the verdict and every trace a rejection could leave, so a swallowed failure cannot show
  // up in another kind of message.
  void ExpectSilencio() {
    EXPECT_FALSE(resultado.rechazada);
    EXPECT_TRUE(ventana.simples.empty());
    EXPECT_TRUE(ventana.mensajes.empty());
    EXPECT_TRUE(ventana.errores.empty());
    EXPECT_FALSE(ventana.terminada);
    EXPECT_FALSE(ventana.cerrada);
  }
};

TEST_F(Puerta, ElMensajeTieneUnSoloRetornoYNingunSaltoDeLinea) {
  Servidor("WI-V2.1.7.18553 Firebird 2.1", {ajustes::kClaveFabrica});
  Verificar();
  ASSERT_EQ(ventana.simples.size(), 1u);
  const std::string& m = ventana.simples[0];
  // The carriage return belongs to the message and stands alone: no line feed may be added to it.
  EXPECT_EQ(std::count(m.begin(), m.end(), '\r'), 1);
  EXPECT_EQ(m.find('\n'), std::string::npos);
  EXPECT_NE(m.find("Firebird 1.5 \ry luego"), std::string::npos);
}

TEST_F(Puerta, VersionesRechazadasYAceptadas) {
  const struct {
    const char* texto;
    bool rechazada;
  } casos[] = {
      {"WI-V2.1.7.18553 Firebird 2.1", true},  {"WI-V6.0.0.520 Firebird 6.0", true},
      {"WI-V1.5.6.5026 Firebird 1.5", true},   {"WI-V2.0.7.13318 Firebird 2.0", true},
      {"WI-V2.5.9.27139 Firebird 2.5", false}, {"WI-V3.0.10.33601 Firebird 3.0", false},
      {"LI-V3.0.11.33637 Firebird 3.0", false}, {"WI-V6.3.0.1 Firebird 6.3", false},
      {"WI-V2.", false},                        {"", false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.texto);
    // Without new doubles the calls and messages of earlier cases would add up, and the checks for
    // exactly one would fail from the second case on.
    servicios = ServiciosFalsos();
    ventana = VentanaFalsa();
    Servidor(c.texto, {ajustes::kClaveFabrica});
    Verificar();
    if (c.rechazada) ExpectRechazo();
    else ExpectSilencio();
    // The factory password was accepted, so the version alone decides and no second attempt
    // follows, whether it is refused or not.
    ASSERT_EQ(servicios.llamadas.size(), 1u);
  }
}

TEST_F(Puerta, PreguntaAlServidorLocalComoSysdbaConLaClaveDeFabrica) {
  Servidor("WI-V2.5.9.27139 Firebird 2.5", {ajustes::kClaveFabrica});
  Verificar();
  ASSERT_EQ(servicios.llamadas.size(), 1u);
  const auto& l = servicios.llamadas[0];
  EXPECT_EQ(l.servidor, "LocalHost");
  EXPECT_EQ(l.usuario, "SYSDBA");
  EXPECT_TRUE(l.clave == ajustes::kClaveFabrica) << "not the factory password";
  EXPECT_EQ(l.items, kItemsVersion);
}

TEST_F(Puerta, ConLaClaveAlternaSeRechazaIgual) {
  // Only the fallback password opens this server, so the refused version can be read on the second
  // attempt alone.
  Servidor("WI-V2.1.7.18553 Firebird 2.1", {ClaveAlterna(cifrado)});
  Verificar();
  ExpectRechazo();
  // Refused attempts are recorded too, hence two calls: the factory password first, the fallback
  // second.
  ASSERT_EQ(servicios.llamadas.size(), 2u);
  EXPECT_TRUE(servicios.llamadas[0].clave == ajustes::kClaveFabrica)
      << "first attempt: not the factory password";
  EXPECT_TRUE(servicios.llamadas[1].clave == ClaveAlterna(cifrado))
      << "second attempt: not the fallback password";
  EXPECT_EQ(servicios.llamadas[1].servidor, "LocalHost");
  EXPECT_EQ(servicios.llamadas[1].usuario, "SYSDBA");
  EXPECT_EQ(servicios.llamadas[1].items, kItemsVersion);
}

TEST_F(Puerta, NingunaDeLasDosClavesPasaSinExaminar) {
  // The server is a refused 2.1, but its version is never read: the gate lets the installation go
  // on instead of blocking on something it does not know.
  Servidor("WI-V2.1.7.18553 Firebird 2.1", {"otra clave"});
  Verificar();
  ExpectSilencio();
  EXPECT_EQ(servicios.llamadas.size(), 2u);
}

TEST_F(Puerta, LaMarcaDeLoginSeBuscaSinMayusculas) {
  Servidor("WI-V2.1.7.18553 Firebird 2.1", {ClaveAlterna(cifrado)});
  // Throws for the factory password only, in capitals and with more text after the marker, so the
  // search must ignore case and accept the marker within a longer message.
  servicios.antes = [](const ServiciosFalsos::Llamada& l) {
    if (l.clave == ajustes::kClaveFabrica)
      throw ErrorFirebird(fb::isc_login, "YOUR USER NAME AND PASSWORD ARE NOT DEFINED. Ask.");
  };
  Verificar();
  ExpectRechazo();
  EXPECT_EQ(servicios.llamadas.size(), 2u);
}

TEST_F(Puerta, SinLaMarcaNoHaySegundoIntento) {
  const ErrorFirebird errores[] = {
      ErrorRed(),
      // The login code alone is not the marker: the text decides.
      ErrorFirebird(fb::isc_login, "Login refused."),
  };
  for (const ErrorFirebird& error : errores) {
    SCOPED_TRACE(error.Mensaje());
    servicios = ServiciosFalsos();
    ventana = VentanaFalsa();
    Servidor("WI-V2.1.7.18553 Firebird 2.1", {ClaveAlterna(cifrado)});
    // Throws on any attempt, so a second one would not change the verdict; only the count of calls
    // below would reveal it.
    servicios.antes = [&error](const ServiciosFalsos::Llamada&) { throw error; };
    Verificar();
    ExpectSilencio();
    EXPECT_EQ(servicios.llamadas.size(), 1u);
  }
}

TEST_F(Puerta, LoQueFallaDentroSeTraga) {
  // No client library.
  servicios.sinCliente = ErrorInstalador("No se encontró la biblioteca cliente de Firebird.");
  Verificar();
  ExpectSilencio();

  // Answers that make no sense.
  const std::vector<std::uint8_t> respuestas[] = {
      Respuesta().Texto(fb::isc_info_svc_server_version, "WI-V2.1.7.18553 Firebird 2.1").SinFin(),
      Respuesta().Byte(fb::isc_info_truncated).Fin(),
      Respuesta().Entero(fb::isc_info_svc_version, 2).Fin(),  // no server version
      {},
  };
  for (const auto& r : respuestas) {
    servicios = ServiciosFalsos();
    ventana = VentanaFalsa();
    // The login succeeds in these cases, so the failure comes from reading the reply.
    servicios.clavesAceptadas = {ajustes::kClaveFabrica};
    servicios.respuesta = r;
    Verificar();
    ExpectSilencio();
  }
}

TEST(TextoVersionServidor, DevuelveElTextoYElErrorDelUltimoIntento) {
  CifradoFalso cifrado;
  ServiciosFalsos servicios;
  servicios.respuesta = RespuestaVersion("WI-V2.5.9.27139 Firebird 2.5");
  servicios.clavesAceptadas = {"x"};
  EXPECT_EQ(TextoVersionServidor(servicios, cifrado, "Servidor1", "SYSDBA", "x"),
            "WI-V2.5.9.27139 Firebird 2.5");
  EXPECT_EQ(servicios.llamadas.at(0).servidor, "Servidor1");

  // With no password accepted, the given one fails, then the fallback, and the caller gets the
  // error of the last attempt.
  servicios.clavesAceptadas = {};
  try {
    (void)TextoVersionServidor(servicios, cifrado, "Servidor1", "SYSDBA", "x");
    ADD_FAILURE() << "sin error";
  } catch (const ErrorFirebird& e) {
    EXPECT_EQ(e.Codigo(), fb::isc_login);
  }
  // The double is not replaced between the two halves, so the first query's call is still in the
  // count.
  EXPECT_EQ(servicios.llamadas.size(), 3u);  // one, then two (with the second password)
}

}  // namespace
}  // namespace vqx::prueba
