// Which port the local server is looked for on, whether something listens there, and what the
// start-up gate and the deployment do when nothing does.
#include <gtest/gtest.h>

#include "firebird/despliegue.hpp"
#include "firebird/escucha.hpp"
#include "installer/motor.hpp"
#include "entorno_prueba.hpp"

namespace vqx::prueba {
namespace {

using V = RegistroMemoria::Vista;
using namespace std::chrono_literals;

// The same path as RedFalsa's default `rutaServicios`. The fake looks files up by exact text, so
// if the two differed the planted gds_db entry would not be found and the port would fall back to
// 3050.
constexpr char kServicios[] = "C:\\Windows\\System32\\drivers\\etc\\services";

// The cases fix the order of precedence: a RemoteServicePort other than 0, then RemoteServiceName
// (a number, or a name looked up in the services file), then the gds_db entry, then 3050.
TEST(PuertoCliente, FirebirdConfYBaseDeServicios) {
  struct Caso {
    const char* nombre;
    // nullopt stands for a file that is not there, for this field and the next.
    std::optional<std::string> conf;
    std::optional<std::string> servicios;
    std::uint16_t puerto;
  };
  // CRLF endings, two spaces and a trailing comment test the parser, and 3051 differs from the
  // default 3050, so the result shows which source it came from.
  const std::string gds = "# Firebird\r\ngds_db  3051/tcp   #Firebird Server 2.5\r\n";
  // Two cases are easy to break. 70000 does not fit in 16 bits and must be dropped; a plain cast
  // would give 70000 - 65536 = 4464. And a RemoteServiceName with no entry gives 3050, not the
  // 3051 of gds_db: once another name is set, gds_db is no longer consulted.
  const Caso casos[] = {
      {"nada: el puerto de siempre", std::nullopt, std::nullopt, 3050},
      {"la base de servicios", std::nullopt, gds, 3051},
      {"sin entrada gds_db", std::nullopt, "echo 7/tcp\nftp 21/tcp\n", 3050},
      {"gds_db solo como alias no cuenta", std::nullopt, "gds-db 3052/tcp gds_db\n", 3050},
      {"la primera línea que lo nombra", std::nullopt, "gds_db 3053/tcp\ngds_db 3054/tcp\n",
       3053},
      {"una entrada udp no cuenta", std::nullopt, "gds_db 3055/udp\ngds_db 3056/tcp\n", 3056},
      {"nombre y protocolo sin mayúsculas", std::nullopt, "GDS_DB\t3057/TCP\n", 3057},
      {"comentada no cuenta", std::nullopt, "#gds_db 3058/tcp\n  # gds_db 3059/tcp\n", 3050},
      {"puerto sin sentido no cuenta", std::nullopt, "gds_db 70000/tcp\n", 3050},
      {"RemoteServicePort manda", "RemoteServicePort = 3060\n", gds, 3060},
      {"sin mayúsculas y con comentario", "  remoteserviceport=3061   # propio\r\n", gds, 3061},
      {"RemoteServicePort comentado", "#RemoteServicePort = 3062\n", gds, 3051},
      {"RemoteServicePort 0 es sin fijar", "RemoteServicePort = 0\n", gds, 3051},
      {"RemoteServiceName en la base", "RemoteServiceName = fb_otro\n",
       gds + "fb_otro 3063/tcp\n", 3063},
      {"RemoteServiceName sin entrada", "RemoteServiceName = fb_otro\n", gds, 3050},
      {"RemoteServiceName numérico", "RemoteServiceName = 3064\n", gds, 3064},
      {"el puerto antes que el nombre",
       "RemoteServiceName = fb_otro\nRemoteServicePort = 3065\n", gds + "fb_otro 3066/tcp\n",
       3065},
  };
  for (const Caso& c : casos)
    EXPECT_EQ(PuertoCliente(c.conf, c.servicios), c.puerto) << c.nombre;
}

TEST(AtiendeLocal, DireccionesQueUnClienteLocalAlcanza) {
  // Sets just the first and last bytes of the address: v6(0) is ::, v6(1) is ::1, and a non-zero
  // `primero` gives an address that ends like ::1 but is not loopback, so a check of the last byte
  // alone would fail.
  auto v6 = [](std::uint8_t ultimo, std::uint8_t primero = 0) {
    EscuchaTcp e;
    e.ipv6 = true;
    e.direccion[0] = primero;
    e.direccion[15] = ultimo;
    e.puerto = 3050;
    return e;
  };
  struct Caso {
    const char* nombre;
    EscuchaTcp escucha;
    bool atiende;
  };
  const Caso casos[] = {
      {"0.0.0.0", RedFalsa::Escucha(3050, {0, 0, 0, 0}), true},
      {"127.0.0.1", RedFalsa::Escucha(3050, {127, 0, 0, 1}), true},
      {"::", v6(0), true},
      {"::1", v6(1), true},
      {"otro puerto", RedFalsa::Escucha(3051, {0, 0, 0, 0}), false},
      {"otra dirección de la red", RedFalsa::Escucha(3050, {192, 168, 1, 5}), false},
      {"127.0.0.2", RedFalsa::Escucha(3050, {127, 0, 0, 2}), false},
      {"fe80::1", v6(1, 0xfe), false},
  };
  for (const Caso& c : casos) EXPECT_EQ(AtiendeLocal({c.escucha}, 3050), c.atiende) << c.nombre;
  // With no listeners the answer is no, not an error.
  EXPECT_FALSE(AtiendeLocal({}, 3050));
}

TEST(EsServidorRegistrado, ProgramaDeServidorEnUnaCarpetaRegistrada) {
  // These folders end in a backslash; the instance planted without one in
  // LaClaveSoloVaAUnServidorRegistrado covers the other form from the registry onwards.
  const std::vector<std::string> carpetas = {"C:\\Program Files\\Firebird\\Firebird_2_5\\",
                                             "C:\\Archivos de programa\\Borland\\InterBase\\"};
  struct Caso {
    const char* imagen;
    bool registrado;
  };
  // A match needs both a known server program name and a place directly in a registered folder or
  // in its bin. Letter case and the direction of the slashes do not matter. A deeper folder, the
  // parent folder, the guardian program and a bare file name are refused.
  const Caso casos[] = {
      {"C:\\Program Files\\Firebird\\Firebird_2_5\\bin\\fbserver.exe", true},
      {"C:\\Program Files\\Firebird\\Firebird_2_5\\bin\\fb_inet_server.exe", true},
      {"C:\\Program Files\\Firebird\\Firebird_2_5\\fb_smp_server.exe", true},
      {"c:/program files/firebird/FIREBIRD_2_5/BIN/FireBird.EXE", true},
      {"C:\\Archivos de programa\\Borland\\InterBase\\bin\\ibserver.exe", true},
      {"C:\\Program Files\\Firebird\\Firebird_2_5\\bin\\fbguard.exe", false},
      {"C:\\Program Files\\Firebird\\Firebird_2_5\\bin\\otro\\fbserver.exe", false},
      {"C:\\Program Files\\Firebird\\fbserver.exe", false},
      {"C:\\Users\\Publico\\Descargas\\fbserver.exe", false},
      {"C:\\Users\\Publico\\Descargas\\escucha.exe", false},
      {"fbserver.exe", false},
  };
  for (const Caso& c : casos)
    EXPECT_EQ(EsServidorRegistrado(c.imagen, carpetas), c.registrado) << c.imagen;
  // With no folder registered, even the usual installation path proves nothing.
  EXPECT_FALSE(EsServidorRegistrado("C:\\Program Files\\Firebird\\Firebird_2_5\\bin\\fbserver.exe",
                                    {}));
}

// Inherits the whole environment, so a test body uses `red`, `registro`, `ventana` and the rest as
// its own members. The listener factory has the same name as this fixture, hence the qualified
// RedFalsa::Escucha in the tests.
struct Escucha : ::testing::Test, EntornoPrueba {
  // Moves the expected port to 3051 while RedFalsa listens on 3050 by default, so unless a test
  // sets its own listeners nothing is listening where the client looks.
  Escucha() { red.archivos[kServicios] = "gds_db 3051/tcp\n"; }
  // The wait on this machine's installation as it is now, reported in the window.
  std::optional<std::string> Esperar(std::chrono::milliseconds limite = kEsperaServidorNuevo,
                                     std::chrono::milliseconds paso = kPasoEspera) {
    // The installation is read again at each call, so whatever a test has planted in the registry
    // or the files by then is taken into account.
    return EsperarServidorFirebird(LeerInstalacionFirebird(registro, red), red,
                                   [this](const std::string& t) { ventana.MostrarProgreso(t); },
                                   limite, paso);
  }
};

TEST_F(Escucha, ElPuertoDeLaInstanciaRegistrada) {
  // Planted without a final backslash, while the 64-bit instance below has one: the path of
  // firebird.conf must come out right from both.
  RegistrarFirebird(V::V32, "C:\\Program Files (x86)\\Firebird\\Firebird_2_5");
  red.archivos["C:\\Program Files (x86)\\Firebird\\Firebird_2_5\\firebird.conf"] =
      "RemoteServicePort = 3070\n";
  // The services file still says 3051, so 3070 can come only from the instance's firebird.conf.
  EXPECT_EQ(LeerInstalacionFirebird(registro, red).puerto, 3070);
  RegistrarFirebird(V::V64, "C:\\Program Files\\Firebird\\Firebird_3_0\\");
  red.archivos["C:\\Program Files\\Firebird\\Firebird_3_0\\firebird.conf"] =
      "RemoteServicePort = 3071\n";
  EXPECT_EQ(LeerInstalacionFirebird(registro, red).puerto, 3071) << "the 64-bit view first";
  // The 32-bit instance's file with 3070 is still there. Getting 3051 shows that the search goes
  // on to the services file and not to the other instance.
  red.archivos.erase("C:\\Program Files\\Firebird\\Firebird_3_0\\firebird.conf");
  EXPECT_EQ(LeerInstalacionFirebird(registro, red).puerto, 3051)
      << "the registered instance's file is the only one read";
}

TEST_F(Escucha, SinNadaEscuchandoLaPuertaNoLlamaAlServidor) {
  red.escuchas = {RedFalsa::Escucha(3050)};  // 3050 is not the port in use here
  // Not a password the start-up offers, so once something listens each question ends in the fake's
  // login error. That is what brings the count below to two.
  servicios.clavesAceptadas = {"x"};
  frm.FormCreate();
  frm.FormShow();
  EXPECT_TRUE(servicios.llamadas.empty());
  EXPECT_TRUE(ventana.simples.empty());
  EXPECT_FALSE(ventana.terminada);
  EXPECT_FALSE(ventana.titulo.empty()) << "the start-up goes on";

  // No call was recorded in the first half, so the count after this second start-up belongs to it
  // alone.
  red.escuchas = {RedFalsa::Escucha(3051)};
  frm.FormCreate();
  frm.FormShow();
  EXPECT_EQ(servicios.llamadas.size(), 2u) << "listening: asked, login refused, asked again";
}

// A table that cannot be read hides whoever listens: no password goes out.
TEST_F(Escucha, TablasIlegiblesNoDejanEnviarNingunaClave) {
  // A server is registered, so the refusal below comes from the unreadable tables and not from a
  // missing registration.
  RegistrarFirebird(V::V32, "C:\\FB");
  red.tablasIlegibles = true;
  frm.FormCreate();
  frm.FormShow();
  EXPECT_TRUE(servicios.llamadas.empty());
  const EstadoPuerto e = MirarPuerto(LeerInstalacionFirebird(registro, red), red);
  // A failed reading counts as Ajeno, not SinDueno. The difference matters: SinDueno, where the
  // table was read but names no owner, still admits the password.
  EXPECT_EQ(e.quien, EstadoPuerto::Quien::Ajeno);
  EXPECT_FALSE(e.AdmiteClave());
  // The text of the exception is inserted as it was thrown, so a change to RedFalsa's message
  // changes this one too.
  EXPECT_EQ(e.detalle, "No se pudo saber qué programa atiende el puerto 3051 de LocalHost: "
                       "tablas ilegibles No se envió ninguna clave.");
}

TEST_F(Escucha, LaEsperaTerminaCuandoElServidorEscucha) {
  red.escuchas.clear();
  // The hook runs after the pause has been recorded, so the server appears during the third pause
  // and the next look finds it. A fourth pause would mean that look was missed.
  red.alPausar = [this] {
    if (red.pausas.size() == 3) red.escuchas = {RedFalsa::Escucha(3051, {0, 0, 0, 0})};
  };
  EXPECT_EQ(Esperar(), std::nullopt);
  EXPECT_EQ(red.pausas.size(), 3u);
  // The waiting text is shown once, not at each look, and the empty text then takes it down.
  EXPECT_EQ(ventana.progreso, (std::vector<std::string>{kProgresoEsperaServidor, ""}));
}

TEST_F(Escucha, LaEsperaTieneLimiteYNombraElPuerto) {
  red.escuchas.clear();
  // The limit and step are given here rather than taken from the defaults, because the pause
  // counts below are worked out from 30 s and 250 ms.
  const auto problema = Esperar(30s, 250ms);
  ASSERT_TRUE(problema);
  EXPECT_EQ(*problema,
            "El servidor Firebird no está atendiendo en LocalHost, puerto 3051: Tributa 2023 no "
            "podrá conectarse a sus bases de datos. Inicie el servicio de Firebird y ejecute "
            "nuevamente la instalación.");
  // Soon at first, then wider apart; the last pause ends at the limit.
  ASSERT_EQ(red.pausas.size(), 123u);
  // The pause doubles from 25 ms until the step caps it: 25 + 50 + 100 + 200 = 375 ms. Of the
  // remaining 29625 ms, 118 pauses of 250 ms take 29500 and a last one takes 125, so 4 + 118 + 1 =
  // 123 pauses.
  EXPECT_EQ(std::vector<std::chrono::milliseconds>(red.pausas.begin(), red.pausas.begin() + 6),
            (std::vector<std::chrono::milliseconds>{25ms, 50ms, 100ms, 200ms, 250ms, 250ms}));
  EXPECT_EQ(red.pausas.back(), 125ms);
  // Exact because readings cost nothing here and the fake clock moves only with the pauses.
  EXPECT_EQ(red.reloj, 30s);
  EXPECT_EQ(ventana.progreso.back(), "") << "the progress text is taken down";
}

// The limit is time: looks that take long themselves make fewer looks, not a longer wait.
TEST_F(Escucha, ElLimiteDeLaEsperaEsTiempo) {
  red.escuchas.clear();
  // Each reading now moves the fake clock too. A wait that added up just its own pauses would run
  // well past the limit.
  red.costeLectura = 100ms;
  ASSERT_TRUE(Esperar(30s, 250ms));
  EXPECT_GE(red.reloj, 30s);
  EXPECT_LE(red.reloj, 30s + 250ms + 2 * red.costeLectura) << "a look past the limit at most";
  // A steady round costs 100 ms of reading and 250 ms of pause, so 30 s hold roughly 86 rounds,
  // against the 123 pauses when reading is free.
  EXPECT_LT(red.pausas.size(), 100u);
}

// The owners' table is read only about a port where something listens, and only for the
// families in which it does.
TEST_F(Escucha, LasTablasConDuenosSoloSiAlgoEscuchaEnElPuerto) {
  using P = PedidoEscuchas;
  EscuchaTcp seis = RedFalsa::Escucha(3051);
  seis.ipv6 = true;
  seis.direccion = {};
  seis.direccion[15] = 1;  // ::1
  struct Caso {
    const char* nombre;
    std::vector<EscuchaTcp> escuchas;
    std::vector<P> pedidos;
  };
  const std::vector<Caso> casos = {
      {"nada en el puerto", {RedFalsa::Escucha(3050)}, {P{}}},
      {"IPv4", {RedFalsa::Escucha(3051), RedFalsa::Escucha(3050)},
       {P{}, P{.ipv4 = true, .ipv6 = false, .duenos = true}}},
      {"IPv6", {seis}, {P{}, P{.ipv4 = false, .ipv6 = true, .duenos = true}}},
      {"ambas", {seis, RedFalsa::Escucha(3051)},
       {P{}, P{.ipv4 = true, .ipv6 = true, .duenos = true}}},
      {"otra dirección", {RedFalsa::Escucha(3051, {10, 0, 0, 5})}, {P{}}},
  };
  const InstalacionFirebird firebird = LeerInstalacionFirebird(registro, red);
  for (const Caso& c : casos) {
    red.escuchas = c.escuchas;
    // The fake keeps adding to this list, so without clearing it the requests of earlier cases
    // would be counted.
    red.pedidos.clear();
    (void)MirarPuerto(firebird, red);
    // Must be an ASSERT: the loop below indexes `red.pedidos` up to the expected size, which would
    // run past the end of a shorter list.
    ASSERT_EQ(red.pedidos.size(), c.pedidos.size()) << c.nombre;
    for (std::size_t i = 0; i < c.pedidos.size(); ++i) {
      EXPECT_EQ(red.pedidos[i].ipv4, c.pedidos[i].ipv4) << c.nombre << " " << i;
      EXPECT_EQ(red.pedidos[i].ipv6, c.pedidos[i].ipv6) << c.nombre << " " << i;
      EXPECT_EQ(red.pedidos[i].duenos, c.pedidos[i].duenos) << c.nombre << " " << i;
    }
  }
}

TEST_F(Escucha, SiYaEscuchaNoHayEspera) {
  red.escuchas = {RedFalsa::Escucha(3051)};
  EXPECT_EQ(Esperar(), std::nullopt);
  EXPECT_TRUE(red.pausas.empty());
  // Not even the empty closing text is sent, since nothing was shown that has to be taken down.
  EXPECT_TRUE(ventana.progreso.empty());
}

// A listener on the port, owned by process `pid`.
EscuchaTcp Dueno(std::uint16_t puerto, std::uint32_t pid,
                 std::array<std::uint8_t, 4> ip = {127, 0, 0, 1}) {
  EscuchaTcp e = RedFalsa::Escucha(puerto, ip);
  // RedFalsa sets this back to 0 in readings made without owners, so the code under test sees the
  // pid only if it asks for them.
  e.proceso = pid;
  return e;
}

TEST_F(Escucha, LaClaveSoloVaAUnServidorRegistrado) {
  using Q = EstadoPuerto::Quien;
  const std::string fb = "C:\\Program Files\\Firebird\\Firebird_2_5";
  const std::string fb10 = "C:\\Program Files\\Firebird";
  const std::string ib = "C:\\Archivos de programa\\Borland\\InterBase";
  const std::string ajeno = "C:\\Users\\Publico\\escucha.exe";
  struct Caso {
    const char* nombre;
    std::function<void(EntornoPrueba&)> preparar;
    std::vector<EscuchaTcp> escuchas;
    Q quien;
    std::string detalle;  // empty: not looked at
  };
  const auto instancia = [fb](EntornoPrueba& t) { t.RegistrarFirebird(V::V32, fb); };
  // Registers a server the older way, by a RootDirectory value in the 32-bit view. The folder is
  // captured by value because the returned function runs after this call has ended.
  const auto raiz = [](const char* clave, std::string carpeta) {
    return [clave, carpeta](EntornoPrueba& t) { t.PlantarTexto(clave, "RootDirectory", carpeta); };
  };
  const std::string foraneo =
      "El puerto 3051 de LocalHost lo atiende " + ajeno +
      ", que no es un servidor Firebird registrado en este equipo; no se le envió ninguna clave.";
  // The pids refer to the images set in the loop: 10 to 15 have one, 99 has none and so cannot be
  // opened, and 0 means that the table names no owner. With several listeners on the port, one
  // foreign program outweighs a good server or an unknown owner.
  const Caso casos[] = {
      {"servidor en la carpeta registrada", instancia, {Dueno(3051, 10)}, Q::Firebird, ""},
      {"servidor en su bin", instancia, {Dueno(3051, 11)}, Q::Firebird, ""},
      {"el nombre correcto en otra carpeta", instancia, {Dueno(3051, 12)}, Q::Ajeno,
       "El puerto 3051 de LocalHost lo atiende C:\\Users\\Publico\\fbserver.exe, que no es un "
       "servidor Firebird registrado en este equipo; no se le envió ninguna clave."},
      {"otro programa", instancia, {Dueno(3051, 13)}, Q::Ajeno, foraneo},
      {"un proceso que no se puede abrir", instancia, {Dueno(3051, 99)}, Q::Ajeno,
       "El puerto 3051 de LocalHost lo atiende el proceso 99, que no se pudo abrir para saber "
       "qué programa es; no se le envió ninguna clave."},
      {"la tabla no dice el dueño", instancia, {Dueno(3051, 0)}, Q::SinDueno,
       "No se pudo saber qué programa atiende el puerto 3051 de LocalHost: la tabla de "
       "conexiones TCP del sistema no lo dice."},
      {"dos escuchas, una ajena", instancia, {Dueno(3051, 10, {0, 0, 0, 0}), Dueno(3051, 13)},
       Q::Ajeno, foraneo},
      {"sin dueño y ajeno: manda el ajeno", instancia, {Dueno(3051, 0), Dueno(3051, 13)},
       Q::Ajeno, foraneo},
      {"el mismo servidor en IPv4 e IPv6", instancia, {Dueno(3051, 10), Dueno(3051, 10, {0, 0, 0, 0})},
       Q::Firebird, ""},
      {"un ajeno en otra dirección no cuenta", instancia,
       {Dueno(3051, 10), Dueno(3051, 13, {192, 168, 1, 5})}, Q::Firebird, ""},
      {"nada en el puerto", instancia, {Dueno(3050, 13)}, Q::Nadie, ""},
      {"sin registro ningún servidor es el registrado", [](EntornoPrueba&) {}, {Dueno(3051, 10)},
       Q::Ajeno, ""},
      {"Firebird 1.0, RootDirectory", raiz("SOFTWARE\\FirebirdSQL\\Firebird\\CurrentVersion", fb10),
       {Dueno(3051, 14)}, Q::Firebird, ""},
      {"la versión 6 del predecesor", raiz("SOFTWARE\\Borland\\InterBase\\CurrentVersion", ib),
       {Dueno(3051, 15)}, Q::Firebird, ""},
      {"un RootDirectory no registra otra carpeta",
       raiz("SOFTWARE\\Borland\\InterBase\\CurrentVersion", ib), {Dueno(3051, 10)}, Q::Ajeno, ""},
  };
  // Lists a token for process 10 explicitly. A nullopt listed here means the account cannot be
  // read, whereas leaving the process out would make RedFalsa answer with a service's token.
  const auto tokenDe10 = [instancia](std::optional<TokenProceso> token) {
    return [instancia, token](EntornoPrueba& t) {
      instancia(t);
      t.red.tokens[10] = token;
    };
  };
  using U = TokenProceso::Usuario;
  // Elevation does not make a process a service: the elevated case is refused, while the service's
  // group or a system account is enough.
  const Caso porCuenta[] = {
      // A registered folder is not enough: who runs the program counts too.
      {"servidor registrado como programa de un usuario", tokenDe10(prueba::kTokenUsuario),
       {Dueno(3051, 10)}, Q::Ajeno,
       "El puerto 3051 de LocalHost lo atiende " + fb + "\\fbserver.exe (proceso 10), que no se "
       "ejecuta como un servicio de Windows; no se le envió ninguna clave."},
      {"servidor registrado elevado pero no servicio",
       tokenDe10(TokenProceso{true, kIntegridadAlta, U::Otro, false}), {Dueno(3051, 10)},
       Q::Ajeno, ""},
      {"servidor cuya cuenta no se puede leer", tokenDe10(std::nullopt), {Dueno(3051, 10)},
       Q::Ajeno,
       "El puerto 3051 de LocalHost lo atiende " + fb + "\\fbserver.exe (proceso 10), cuya "
       "cuenta no se pudo saber; no se le envió ninguna clave."},
      // With the Guardian the server is the guardian's child: it holds the service's group.
      {"servidor que arrancó el Guardian", tokenDe10(TokenProceso{false, kIntegridadAlta,
                                                                 U::Otro, true}),
       {Dueno(3051, 10)}, Q::Firebird, ""},
      {"servidor como SYSTEM", tokenDe10(TokenProceso{false, kIntegridadSistema, U::Sistema,
                                                     false}),
       {Dueno(3051, 10)}, Q::Firebird, ""},
      {"servidor como NETWORK SERVICE", tokenDe10(TokenProceso{false, kIntegridadSistema,
                                                              U::ServicioRed, false}),
       {Dueno(3051, 10)}, Q::Firebird, ""},
  };
  std::vector<Caso> todos(std::begin(casos), std::end(casos));
  todos.insert(todos.end(), std::begin(porCuenta), std::end(porCuenta));
  for (const Caso& c : todos) {
    // A new environment for each case, so that registry keys and tokens of one do not register a
    // server for the next. The fixture's own is not used here, which is why the services file is
    // planted again.
    EntornoPrueba t;
    t.red.archivos[kServicios] = "gds_db 3051/tcp\n";
    c.preparar(t);
    t.red.imagenes = {{10, fb + "\\fbserver.exe"},
                      {11, fb + "\\bin\\fb_inet_server.exe"},
                      {12, "C:\\Users\\Publico\\fbserver.exe"},
                      {13, ajeno},
                      {14, fb10 + "\\bin\\ibserver.exe"},
                      {15, ib + "\\bin\\ibserver.exe"}};
    t.red.escuchas = c.escuchas;
    const EstadoPuerto e = MirarPuerto(LeerInstalacionFirebird(t.registro, t.red), t.red);
    EXPECT_EQ(e.quien, c.quien) << c.nombre;
    // An empty text means the detail is not compared, not that it must be empty; some Ajeno cases
    // leave it out.
    if (!c.detalle.empty()) {
      EXPECT_EQ(e.detalle, c.detalle) << c.nombre;
    }
    // An unknown owner still admits the password; Ajeno and Nadie do not.
    EXPECT_EQ(e.AdmiteClave(), c.quien == Q::Firebird || c.quien == Q::SinDueno) << c.nombre;
  }
}

TEST_F(Escucha, LaPuertaNoPreguntaAUnProgramaAjeno) {
  RegistrarFirebird(V::V32, "C:\\FB");
  red.escuchas = {Dueno(3051, 13)};
  red.imagenes = {{13, "C:\\Users\\Publico\\escucha.exe"}};
  servicios.clavesAceptadas = {"x"};
  InformeMemoria log;
  // Joins the notes of both start-up checks below, as they share one log. The second search is for
  // a text the first check does not produce.
  const auto todo = [&log] {
    std::string r;
    for (const auto& l : log.lineas) r += l + "\n";
    return r;
  };
  const ResultadoPuerta puerta = ComprobarServidorAlArrancar(entorno, log);
  EXPECT_TRUE(servicios.llamadas.empty()) << "no password goes out";
  // A foreign program on the port does not stop the installation: the check is noted as not done
  // and the start-up goes on.
  EXPECT_FALSE(puerta.rechazada);
  EXPECT_NE(todo().find("Servidor Firebird local: sin comprobar: El puerto 3051 de LocalHost "
                            "lo atiende C:\\Users\\Publico\\escucha.exe"),
            std::string::npos)
      << todo();

  red.escuchas = {Dueno(3051, 0)};  // as under Wine: the table names no owner
  (void)ComprobarServidorAlArrancar(entorno, log);
  EXPECT_FALSE(servicios.llamadas.empty()) << "asked as before";
  EXPECT_NE(todo().find("No se pudo saber qué programa atiende el puerto 3051"),
            std::string::npos);
}

TEST_F(Escucha, ElDespliegueNoEnviaLaClaveAUnProgramaAjeno) {
  RegistrarFirebird(V::V32, "C:\\FB");
  red.escuchas = {Dueno(3051, 13)};
  red.imagenes = {{13, "C:\\Users\\Publico\\escucha.exe"}};
  // The fake would accept this password and answer with a base folder, so the absence of calls
  // below is due to the check of the port and not to a refused login.
  ServidorConBase("C:\\FB/", "clave");
  const ResultadoDespliegue r = CopiarArchivosFirebird(
      servicios, sistema, LeerInstalacionFirebird(registro, red), red, [](const std::string&) {},
      "clave");
  EXPECT_TRUE(servicios.llamadas.empty());
  EXPECT_TRUE(r.copiados.empty());
  ASSERT_EQ(r.problemas.size(), 1u);
  EXPECT_NE(r.problemas[0].texto.find("C:\\Users\\Publico\\escucha.exe"), std::string::npos);
  ASSERT_TRUE(r.puerto);
  EXPECT_EQ(r.puerto->quien, EstadoPuerto::Quien::Ajeno);

  // Same port and same pid; only the program changes. No token is listed for 13, so RedFalsa
  // reports a service's token and the account check passes as well.
  red.imagenes[13] = "C:\\FB\\bin\\fbserver.exe";
  const ResultadoDespliegue bien = CopiarArchivosFirebird(
      servicios, sistema, LeerInstalacionFirebird(registro, red), red, [](const std::string&) {},
      "clave");
  EXPECT_EQ(servicios.llamadas.size(), 1u) << "the registered server is asked";
  // The server's answer was C:\FB/ with a forward slash; the result holds it with a backslash.
  EXPECT_EQ(bien.rutaFirebird, "C:\\FB\\");
}

}  // namespace
}  // namespace vqx::prueba
