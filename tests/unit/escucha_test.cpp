// Which port the local server is looked for on, whether something listens there, and what the
// start-up gate and the deployment do when nothing does.
#include <gtest/gtest.h>

#include "firebird/escucha.hpp"
#include "entorno_prueba.hpp"

namespace vqx::prueba {
namespace {

using V = RegistroMemoria::Vista;
using namespace std::chrono_literals;

constexpr char kServicios[] = "C:\\Windows\\System32\\drivers\\etc\\services";

TEST(PuertoCliente, FirebirdConfYBaseDeServicios) {
  struct Caso {
    const char* nombre;
    std::optional<std::string> conf;
    std::optional<std::string> servicios;
    std::uint16_t puerto;
  };
  const std::string gds = "# Firebird\r\ngds_db  3051/tcp   #Firebird Server 2.5\r\n";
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
  EXPECT_FALSE(AtiendeLocal({}, 3050));
}

struct Escucha : ::testing::Test, EntornoPrueba {
  Escucha() { red.archivos[kServicios] = "gds_db 3051/tcp\n"; }
  // The wait on this machine's installation as it is now, reported in the window.
  std::optional<std::string> Esperar(std::chrono::milliseconds limite = kEsperaServidorNuevo,
                                     std::chrono::milliseconds paso = kPasoEspera) {
    return EsperarServidorFirebird(LeerInstalacionFirebird(registro, red), red,
                                   [this](const std::string& t) { ventana.MostrarProgreso(t); },
                                   limite, paso);
  }
};

TEST_F(Escucha, ElPuertoDeLaInstanciaRegistrada) {
  RegistrarFirebird(V::V32, "C:\\Program Files (x86)\\Firebird\\Firebird_2_5");
  red.archivos["C:\\Program Files (x86)\\Firebird\\Firebird_2_5\\firebird.conf"] =
      "RemoteServicePort = 3070\n";
  EXPECT_EQ(LeerInstalacionFirebird(registro, red).puerto, 3070);
  RegistrarFirebird(V::V64, "C:\\Program Files\\Firebird\\Firebird_3_0\\");
  red.archivos["C:\\Program Files\\Firebird\\Firebird_3_0\\firebird.conf"] =
      "RemoteServicePort = 3071\n";
  EXPECT_EQ(LeerInstalacionFirebird(registro, red).puerto, 3071) << "the 64-bit view first";
  red.archivos.erase("C:\\Program Files\\Firebird\\Firebird_3_0\\firebird.conf");
  EXPECT_EQ(LeerInstalacionFirebird(registro, red).puerto, 3051)
      << "the registered instance's file is the only one read";
}

TEST_F(Escucha, SinNadaEscuchandoLaPuertaNoLlamaAlServidor) {
  red.escuchas = {RedFalsa::Escucha(3050)};  // 3050 is not the port in use here
  servicios.clavesAceptadas = {"x"};
  frm.FormCreate();
  frm.FormShow();
  EXPECT_TRUE(servicios.llamadas.empty());
  EXPECT_TRUE(ventana.simples.empty());
  EXPECT_FALSE(ventana.terminada);
  EXPECT_FALSE(ventana.titulo.empty()) << "the start-up goes on";

  red.escuchas = {RedFalsa::Escucha(3051)};
  frm.FormCreate();
  frm.FormShow();
  EXPECT_EQ(servicios.llamadas.size(), 2u) << "listening: asked, login refused, asked again";
}

TEST_F(Escucha, TablasIlegiblesDejanPreguntarAlServidor) {
  red.tablasIlegibles = true;
  frm.FormCreate();
  frm.FormShow();
  EXPECT_FALSE(servicios.llamadas.empty());
}

TEST_F(Escucha, LaEsperaTerminaCuandoElServidorEscucha) {
  red.escuchas.clear();
  red.alPausar = [this] {
    if (red.pausas.size() == 3) red.escuchas = {RedFalsa::Escucha(3051, {0, 0, 0, 0})};
  };
  EXPECT_EQ(Esperar(), std::nullopt);
  EXPECT_EQ(red.pausas.size(), 3u);
  EXPECT_EQ(ventana.progreso, (std::vector<std::string>{kProgresoEsperaServidor, ""}));
}

TEST_F(Escucha, LaEsperaTieneLimiteYNombraElPuerto) {
  red.escuchas.clear();
  const auto problema = Esperar(30s, 250ms);
  ASSERT_TRUE(problema);
  EXPECT_EQ(*problema, "El servidor Firebird no está atendiendo en LocalHost, puerto 3051.");
  EXPECT_EQ(red.pausas.size(), 120u) << "30 seconds in steps of 250 ms";
  EXPECT_EQ(ventana.progreso.back(), "") << "the progress text is taken down";
}

TEST_F(Escucha, SiYaEscuchaNoHayEspera) {
  red.escuchas = {RedFalsa::Escucha(3051)};
  EXPECT_EQ(Esperar(), std::nullopt);
  EXPECT_TRUE(red.pausas.empty());
  EXPECT_TRUE(ventana.progreso.empty());
}

}  // namespace
}  // namespace vqx::prueba
