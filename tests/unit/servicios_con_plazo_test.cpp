// The deadline of the services calls: a server that never answers does not hold the installer.
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

#include "firebird/servicios_con_plazo.hpp"

namespace vqx {
namespace {

using namespace std::chrono_literals;

// Stands for a client library whose call blocks until the test lets it go (a server that
// accepted the connection and never answers), or answers at once.
class ServiciosColgados final : public ServiciosFirebird {
 public:
  std::atomic<int> llamadas{0};
  std::string claveRecibida;
  bool colgar = true;
  std::shared_future<void> soltar;
  std::promise<void> entro;  // set by the first call

  std::vector<std::uint8_t> Consultar(const std::string&, const std::string&,
                                      const std::string& clave,
                                      const std::vector<std::uint8_t>& items) override {
    if (++llamadas == 1) entro.set_value();
    claveRecibida = clave;
    if (colgar) soltar.wait();
    if (items.empty()) throw ErrorFirebird(335544472, "login");
    return items;
  }
};

TEST(ErrorFirebird, LlevaSuCausa) {
  const ErrorFirebird e(335544472, "Your user name and password are not defined.");
  const ErrorInstalador& base = e;
  EXPECT_EQ(base.Codigo(), 335544472);
  EXPECT_EQ(base.Operacion(), "isc_service_attach") << "the call that failed";
  EXPECT_EQ(ErrorFirebird(1, "x", "isc_service_query").Operacion(), "isc_service_query");
  EXPECT_EQ(std::string(base.what()),
            "Error de Firebird 335544472: Your user name and password are not defined.");
  EXPECT_EQ(ErrorInstalador("sin causa").Codigo(), 0);
  EXPECT_TRUE(ErrorInstalador("sin causa").Operacion().empty());
}

TEST(ServiciosConPlazo, RespuestaYErrorPasanIntactos) {
  auto interno = std::make_shared<ServiciosColgados>();
  interno->colgar = false;
  ServiciosConPlazo servicios(interno);
  EXPECT_EQ(servicios.Consultar("LocalHost", "SYSDBA", "clave", {55, 56}),
            (std::vector<std::uint8_t>{55, 56}));
  EXPECT_TRUE(interno->claveRecibida == "clave");
  try {
    servicios.Consultar("LocalHost", "SYSDBA", "clave", {});
    ADD_FAILURE() << "the server's error must come through";
  } catch (const ErrorFirebird& e) {
    EXPECT_EQ(e.Codigo(), 335544472);  // its type kept: the gate looks for the login refusal
  }
  EXPECT_EQ(interno->llamadas, 2);
  EXPECT_FALSE(servicios.Agotado());
}

TEST(ServiciosConPlazo, SinRespuestaSeRindeYNoVuelveALlamar) {
  std::promise<void> soltar;
  auto interno = std::make_shared<ServiciosColgados>();
  interno->soltar = soltar.get_future().share();
  std::future<void> entrada = interno->entro.get_future();
  ServiciosConPlazo servicios(interno, 20ms);
  for (int i = 0; i < 2; ++i) {
    try {
      servicios.Consultar("LocalHost", "SYSDBA", "clave", {55});
      ADD_FAILURE() << "a call without an answer cannot succeed";
    } catch (const ErrorFirebird&) {
      ADD_FAILURE() << "not a server's answer";
    } catch (const ErrorInstalador& e) {
      EXPECT_STREQ(e.what(), "El servidor Firebird de LocalHost no respondió a tiempo. Reinicie el "
                             "servicio de Firebird y ejecute nuevamente la instalación.");
    }
  }
  EXPECT_TRUE(servicios.Agotado());
  entrada.wait();  // the worker may start after the deadline passed
  EXPECT_EQ(interno->llamadas, 1) << "after the deadline nothing more is sent";
  soltar.set_value();  // the worker left behind ends on its own; what it uses is kept
}

// The caller's wait is handed in from outside: it is the one used, with the deadline, and what
// it answers decides.
TEST(ServiciosConPlazo, LaEsperaDadaEsLaQueSeUsa) {
  auto interno = std::make_shared<ServiciosColgados>();
  interno->colgar = false;
  ServiciosConPlazo servicios(interno, 40ms);
  std::vector<std::chrono::milliseconds> plazos;
  int miradas = 0;
  servicios.FijarEspera([&](std::chrono::milliseconds plazo, const std::function<bool()>& listo) {
    plazos.push_back(plazo);
    // As a window's thread does: looks again and again, doing other work between looks.
    while (!listo()) {
      ++miradas;
      std::this_thread::sleep_for(1ms);
    }
    return true;
  });
  EXPECT_EQ(servicios.Consultar("LocalHost", "SYSDBA", "clave", {55}),
            std::vector<std::uint8_t>{55});
  EXPECT_EQ(plazos, std::vector<std::chrono::milliseconds>{40ms});
  EXPECT_FALSE(servicios.Agotado());

  std::promise<void> soltar;
  auto colgado = std::make_shared<ServiciosColgados>();
  colgado->soltar = soltar.get_future().share();
  ServiciosConPlazo otro(colgado, 40ms);
  otro.FijarEspera([](std::chrono::milliseconds, const std::function<bool()>& listo) {
    return listo();  // the deadline passed with the worker still inside
  });
  EXPECT_THROW(otro.Consultar("LocalHost", "SYSDBA", "clave", {55}), ErrorInstalador);
  EXPECT_TRUE(otro.Agotado());
  soltar.set_value();
}

}  // namespace
}  // namespace vqx
