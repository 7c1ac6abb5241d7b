// The services client, the version gate and the base-location query against the real Firebird 3
// server that scripts/firebird-servidor.sh starts on 127.0.0.1:3050 with SYSDBA's factory
// password, through the system's own client library.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>

#include "ajustes_secretos.hpp"
#include "firebird/api_cliente.hpp"
#include "firebird/cliente_fbclient.hpp"
#include "firebird/respuesta_servicio.hpp"
#include "firebird/ruta_base.hpp"
#include "firebird/version_servidor.hpp"
#include "installer/presentacion.hpp"
#include "tests/unit/dobles.hpp"

namespace vqx::prueba {
namespace {

// Both literals join into one sentence, so the space that ends the first belongs to the expected
// text. The tests compare the message whole, so a change of wording in the client library shows up
// here.
constexpr char kMensajeLogin[] =
    "Your user name and password are not defined. Ask your database administrator to set up a "
    "Firebird login.";

// Records every conversation with the real client; can send "LocalHost" to another port.
class ServiciosObservados final : public ServiciosFirebird {
 public:
  // One entry per call to Consultar, with the server name as it was sent, suffix included. Only an
  // ErrorFirebird fills codigo and mensaje.
  struct Intento {
    std::string servidor, clave;
    long codigo = 0;  // 0: answered
    std::string mensaje;
  };
  // The suffix goes after every server name: with "/40000" a query for "LocalHost" goes out to
  // "LocalHost/40000", the client library's host/port form. The real client is held by reference
  // and must outlive this object.
  explicit ServiciosObservados(ServiciosFirebird& real, std::string sufijo = {})
      : real_(real), sufijo_(std::move(sufijo)) {}

  std::vector<std::uint8_t> Consultar(const std::string& servidor, const std::string& usuario,
                                      const std::string& clave,
                                      const std::vector<std::uint8_t>& items) override {
    // Stored before the call, so an attempt that throws is recorded too; the handler below then
    // completes this same last entry.
    intentos.push_back({servidor + sufijo_, clave, 0, {}});
    try {
      return real_.Consultar(servidor + sufijo_, usuario, clave, items);
    } catch (const ErrorFirebird& e) {
      intentos.back().codigo = e.Codigo();
      intentos.back().mensaje = e.Mensaje();
      // Passes on the original exception, so the code under test meets the refusal just as the
      // real client raised it and can decide on a second attempt.
      throw;
    }
  }
  std::vector<Intento> intentos;

 private:
  ServiciosFirebird& real_;
  std::string sufijo_;
};

// SYSDBA's password changes through SQL over TCP (the server holds the security database), from a
// throwaway database; the statements go through isql's input, never its command line.
bool CambiarClaveSysdba(const std::string& actual, const std::string& nueva) {
  // The server creates this file, so the path is one on its own disk. The process id keeps two
  // test runs from choosing the same name.
  const std::string base =
      "localhost:/var/lib/firebird/3.0/data/vqx_claves_" + std::to_string(getpid()) + ".fdb";
  // With -b isql stops at the first failing statement and ends with a nonzero code; without it a
  // refused ALTER USER would not show in the exit status that is checked below.
  FILE* isql = popen("isql-fb -q -b >/dev/null", "w");
  if (!isql) return false;
  // The create statement logs in with the current password, so a wrong one fails before anything
  // changes. The new password takes effect with the commit. Both are pasted between single quotes
  // as they are, so neither may contain one.
  const std::string sql = "create database '" + base + "' user 'SYSDBA' password '" + actual +
                          "';\nalter user SYSDBA password '" + nueva +
                          "';\ncommit;\ndrop database;\n";
  fputs(sql.c_str(), isql);
  // Closing the pipe ends isql's input and waits for it to finish, so the change is in force once
  // this function returns true.
  const int estado = pclose(isql);
  return estado != -1 && WIFEXITED(estado) && WEXITSTATUS(estado) == 0;
}

// Gives SYSDBA another password for the life of the object, then the factory one back.
class ClaveTemporal {
 public:
  // A constructor has no result to return, so the outcome is kept for Cambiada(), which each test
  // asserts before it relies on the new password.
  explicit ClaveTemporal(std::string clave) : clave_(std::move(clave)) {
    cambiada_ = CambiarClaveSysdba(ajustes::kClaveFabrica, clave_);
  }
  // Runs even when a failed ASSERT leaves the test early. It undoes only a change that took place,
  // and logs in with the temporary password, the one valid at that moment. The suite checks the
  // factory password just once, so the tests that follow depend on this step.
  ~ClaveTemporal() {
    if (cambiada_ && !CambiarClaveSysdba(clave_, ajustes::kClaveFabrica))
      ADD_FAILURE() << "No se pudo devolver a SYSDBA su clave de fábrica: el servidor quedó con "
                       "otra; vuelva a ejecutar scripts/firebird-servidor.sh tras detenerlo.";
  }
  bool Cambiada() const { return cambiada_; }

 private:
  std::string clave_;
  bool cambiada_ = false;
};

// A port on 127.0.0.1 where nothing listens: taken from the system, then let go.
int PuertoLibre() {
  // Binding to port 0 makes the system choose a free port, and getsockname reads back which one.
  // The socket never listens. A failure gives 0, which the caller must rule out.
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = 0;
  socklen_t largo = sizeof a;
  if (s < 0 || bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
      getsockname(s, reinterpret_cast<sockaddr*>(&a), &largo) != 0) {
    // The condition above also leads here when socket() itself failed, and then there is nothing
    // to close.
    if (s >= 0) close(s);
    return 0;
  }
  close(s);
  // The port is stored in network byte order: the bytes 9C 40 are port 40000, but a little-endian
  // machine would read them as 16540 without ntohs.
  return ntohs(a.sin_port);
}

// The server is probed once for the suite, and the static members carry the outcome to each test.
// The client, cipher and window are new for every test, because gtest builds a fixture object for
// each.
class ServidorReal : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ClienteFbClient cliente({kBibliotecaClienteSistema});
    try {
      cliente.Consultar("LocalHost", "SYSDBA", ajustes::kClaveFabrica,
                        {fb::isc_info_svc_server_version});
    } catch (const std::exception& e) {
      // An exception here may mean a library that does not load as well as a refused login, so the
      // reason is kept for SetUp to print.
      listo_ = false;
      motivo_ = e.what();
    }
  }
  void SetUp() override {
    // A fatal failure in SetUp keeps gtest from running the test body, so without a usable server
    // each test reports this cause and not a string of unrelated ones.
    ASSERT_TRUE(listo_) << "El servidor Firebird de 127.0.0.1:3050 no acepta a SYSDBA con la "
                           "clave de fábrica (¿se ejecutó scripts/firebird-servidor.sh?): "
                        << motivo_;
  }

  ClienteFbClient cliente{{kBibliotecaClienteSistema}};
  CifradoFalso cifrado;
  VentanaFalsa ventana;

 private:
  static inline bool listo_ = true;
  static inline std::string motivo_;
};

TEST_F(ServidorReal, LaVersionDeUnServidorRealPasaLaPuerta) {
  const RespuestaServicio r = AnalizarRespuestaServicio(cliente.Consultar(
      "LocalHost", "SYSDBA", ajustes::kClaveFabrica,
      {fb::isc_info_svc_version, fb::isc_info_svc_server_version,
       fb::isc_info_svc_implementation}));
  const std::string texto = r.Texto(fb::isc_info_svc_server_version).value_or("");
  // Searching backwards from position 0 can only match at the start, so a result of 0 means that
  // the text begins with this prefix.
  EXPECT_EQ(texto.rfind("LI-V3.0.", 0), 0u) << texto;
  EXPECT_TRUE(r.Entero(fb::isc_info_svc_version).has_value());
  EXPECT_FALSE(r.Texto(fb::isc_info_svc_implementation).value_or("").empty());
  EXPECT_EQ(cliente.RutaCargada(), kBibliotecaClienteSistema);

  EXPECT_EQ(CorteVersion(TextoVersionServidor(cliente, cifrado, "LocalHost", "SYSDBA",
                                              ajustes::kClaveFabrica)),
            "3.0");

  ServiciosObservados observados(cliente);
  EXPECT_FALSE(VerificarVersionServidor(observados, cifrado).rechazada);
  EXPECT_TRUE(ventana.simples.empty());
  EXPECT_FALSE(ventana.terminada);
  // A single attempt with code 0 shows that the factory password was enough and the fallback was
  // not tried.
  ASSERT_EQ(observados.intentos.size(), 1u);
  EXPECT_EQ(observados.intentos[0].codigo, 0);
}

TEST_F(ServidorReal, LaCarpetaBaseVieneDeLaConsultaReal) {
  // The server leaves the configuration item out and answers the other four.
  const RespuestaServicio r = AnalizarRespuestaServicio(cliente.Consultar(
      "LocalHost", "SYSDBA", ajustes::kClaveFabrica,
      {fb::isc_info_svc_get_config, fb::isc_info_svc_get_env, fb::isc_info_svc_get_env_lock,
       fb::isc_info_svc_get_env_msg, fb::isc_info_svc_user_dbpath}));
  EXPECT_EQ(r.Texto(fb::isc_info_svc_get_env), "/usr/lib/x86_64-linux-gnu/firebird/3.0/");
  EXPECT_TRUE(r.Texto(fb::isc_info_svc_get_env_lock).has_value());
  EXPECT_TRUE(r.Texto(fb::isc_info_svc_get_env_msg).has_value());
  EXPECT_TRUE(r.Texto(fb::isc_info_svc_user_dbpath).has_value());

  // Only the first character differs from the server's answer above: the leading "/" becomes "\"
  // and the other slashes stay.
  EXPECT_EQ(RutaBaseFirebird(cliente, ajustes::kClaveFabrica),
            "\\usr/lib/x86_64-linux-gnu/firebird/3.0/");
}

TEST_F(ServidorReal, UnaClaveEquivocadaEsElErrorDeLogin) {
  // A try block rather than EXPECT_THROW, because the code, the operation and the message of the
  // exception are examined too.
  try {
    cliente.Consultar("LocalHost", "SYSDBA", "no es la clave", {fb::isc_info_svc_server_version});
    ADD_FAILURE() << "el servidor aceptó la clave";
  } catch (const ErrorFirebird& e) {
    EXPECT_EQ(e.Codigo(), fb::isc_login);
    EXPECT_EQ(e.Operacion(), "isc_service_attach");
    EXPECT_EQ(e.Mensaje(), kMensajeLogin);
  }
  // The client stays usable after a refusal: the attachment was not left behind.
  EXPECT_EQ(CorteVersion(TextoVersionServidor(cliente, cifrado, "LocalHost", "SYSDBA",
                                              ajustes::kClaveFabrica)),
            "3.0");
  // The base-location query has no second password to try here: the refusal reaches the caller.
  EXPECT_THROW(RutaBaseFirebird(cliente, "no es la clave"), ErrorFirebird);
}

TEST_F(ServidorReal, ConLaClaveAlternaElSegundoIntentoEntra) {
  // The server now accepts only the fallback password, so the first attempt must fail with
  // isc_login and the second must get in.
  ClaveTemporal clave(ClaveAlterna(cifrado));
  ASSERT_TRUE(clave.Cambiada()) << "no se pudo cambiar la clave de SYSDBA";

  ServiciosObservados observados(cliente);
  EXPECT_EQ(CorteVersion(TextoVersionServidor(observados, cifrado, "LocalHost", "SYSDBA",
                                              ajustes::kClaveFabrica)),
            "3.0");
  ASSERT_EQ(observados.intentos.size(), 2u);
  // Comparing inside EXPECT_TRUE keeps the passwords out of the test output; EXPECT_EQ would print
  // both on a failure.
  EXPECT_TRUE(observados.intentos[0].clave == ajustes::kClaveFabrica)
      << "first attempt: not the factory password";
  EXPECT_EQ(observados.intentos[0].codigo, fb::isc_login);
  EXPECT_EQ(observados.intentos[0].mensaje, kMensajeLogin);
  EXPECT_TRUE(observados.intentos[1].clave == ClaveAlterna(cifrado))
      << "second attempt: not the fallback password";
  EXPECT_EQ(observados.intentos[1].codigo, 0);

  // Cleared so that the count below covers the gate alone. It is 2 again: the password that worked
  // before is not remembered.
  observados.intentos.clear();
  EXPECT_FALSE(VerificarVersionServidor(observados, cifrado).rechazada);
  EXPECT_TRUE(ventana.simples.empty());
  EXPECT_FALSE(ventana.terminada);
  EXPECT_EQ(observados.intentos.size(), 2u);
}

TEST_F(ServidorReal, SinNingunaDeLasDosClavesLaPuertaPasaSinExaminar) {
  // Neither password the gate knows is valid now. It cannot learn the version, and an unknown
  // version is not a rejected one.
  ClaveTemporal clave("ni-la-una-ni-la-otra");
  ASSERT_TRUE(clave.Cambiada()) << "no se pudo cambiar la clave de SYSDBA";

  ServiciosObservados observados(cliente);
  EXPECT_FALSE(VerificarVersionServidor(observados, cifrado).rechazada);
  EXPECT_TRUE(ventana.simples.empty());
  EXPECT_FALSE(ventana.terminada);
  ASSERT_EQ(observados.intentos.size(), 2u);
  for (const auto& i : observados.intentos) EXPECT_EQ(i.codigo, fb::isc_login);
}

// Does not use the ServidorReal fixture, so it needs the client library but no running server.
TEST(SinServidor, LaPuertaCallaYNoHaySegundoIntento) {
  const int puerto = PuertoLibre();
  ASSERT_NE(puerto, 0);
  ClienteFbClient cliente({kBibliotecaClienteSistema});
  ServiciosObservados observados(cliente, "/" + std::to_string(puerto));
  CifradoFalso cifrado;
  VentanaFalsa ventana;
  EXPECT_FALSE(VerificarVersionServidor(observados, cifrado).rechazada);
  EXPECT_TRUE(ventana.simples.empty());
  EXPECT_TRUE(ventana.errores.empty());
  EXPECT_FALSE(ventana.terminada);
  // A second password cannot help when nobody answers, so only a login refusal leads to a second
  // attempt.
  ASSERT_EQ(observados.intentos.size(), 1u);
  // The network error, with every line the library makes of the status vector.
  EXPECT_EQ(observados.intentos[0].codigo, fb::isc_network_error) << observados.intentos[0].mensaje;
  // Each entry of the status vector gives one line, joined by a newline with none at the end.
  EXPECT_EQ(observados.intentos[0].mensaje,
            "Unable to complete network request to host \"LocalHost\".\n"
            "Failed to establish a connection.");
}

}  // namespace
}  // namespace vqx::prueba
