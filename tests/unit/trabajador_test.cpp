// The deadlined calls' worker: one thread for every call, and a thread stuck past its deadline
// never handed another call.
#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <thread>
#include <string>
#include <vector>

#include "firebird/servicios_con_plazo.hpp"
#include "platform/cifrado.hpp"
#include "platform/error.hpp"
#include "platform/trabajador.hpp"

namespace vqx {
namespace {

using namespace std::chrono_literals;

// How many calls the current thread has made: 1 on a thread's first call.
int LlamadaDelHilo() {
  thread_local int llamadas = 0;
  return ++llamadas;
}

// A call that answers with the thread's count, or waits until let go first.
class Llamada {
 public:
  std::shared_future<void> soltar;  // invalid: answers at once
  std::promise<void> entro;
  int Hacer() {
    const int n = LlamadaDelHilo();
    const std::shared_future<void> esperar = soltar;
    if (esperar.valid()) {
      entro.set_value();
      esperar.wait();
    }
    return n;
  }
};

class CifradoContado final : public Cifrado {
 public:
  Llamada llamada;
  std::string EncriptarCadena(std::string_view) override {
    return std::to_string(llamada.Hacer());
  }
  std::string DesEncriptarCadena(std::string_view t) override { return EncriptarCadena(t); }
};

class ServiciosContados final : public ServiciosFirebird {
 public:
  Llamada llamada;
  std::vector<std::uint8_t> Consultar(const std::string&, const std::string&, const std::string&,
                                      const std::vector<std::uint8_t>&) override {
    return {static_cast<std::uint8_t>(llamada.Hacer())};
  }
};

TEST(Trabajador, LasLlamadasDelCifradoYDeLosServiciosSeHacenEnUnMismoHilo) {
  Trabajador trabajador;
  auto cifrado = std::make_shared<CifradoContado>();
  auto servicios = std::make_shared<ServiciosContados>();
  CifradoConPlazo conPlazo(cifrado, nullptr, 1s, trabajador);
  ServiciosConPlazo serviciosConPlazo(servicios, 1s, trabajador);
  EXPECT_EQ(conPlazo.DesEncriptarCadena("a"), "1");
  EXPECT_EQ(serviciosConPlazo.Consultar("LocalHost", "SYSDBA", "c", {1}),
            std::vector<std::uint8_t>{2});
  EXPECT_EQ(conPlazo.EncriptarCadena("b"), "3") << "the same thread, not one per call";
  EXPECT_EQ(LlamadaDelHilo(), 1) << "and not the caller's";
}

// The services call that passed its deadline stays on its worker; the cipher call after it
// is made on another, and answers. A cipher call that passes its deadline is told (in the
// program: the run ends with 2) and the stuck worker gets nothing more either.
TEST(Trabajador, UnHiloAtascadoNoRecibeOtraLlamada) {
  Trabajador trabajador;
  std::promise<void> soltar;
  auto servicios = std::make_shared<ServiciosContados>();
  servicios->llamada.soltar = soltar.get_future().share();
  auto cifrado = std::make_shared<CifradoContado>();
  ServiciosConPlazo serviciosConPlazo(servicios, 20ms, trabajador);
  std::vector<std::string> vencidos;
  CifradoConPlazo conPlazo(cifrado, [&](const std::string& e) { vencidos.push_back(e); }, 5s,
                           trabajador);

  EXPECT_EQ(conPlazo.DesEncriptarCadena("a"), "1");
  EXPECT_THROW(serviciosConPlazo.Consultar("LocalHost", "SYSDBA", "c", {1}), ErrorInstalador);
  EXPECT_TRUE(serviciosConPlazo.Agotado());
  servicios->llamada.entro.get_future().wait();  // the stuck call is inside, on the old worker
  EXPECT_EQ(conPlazo.EncriptarCadena("b"), "1") << "a new worker's first call";
  EXPECT_EQ(conPlazo.EncriptarCadena("c"), "2") << "kept for the calls after it";
  EXPECT_TRUE(vencidos.empty());

  std::promise<void> soltarCifrado;
  cifrado->llamada.soltar = soltarCifrado.get_future().share();
  std::future<void> dentro = cifrado->llamada.entro.get_future();
  CifradoConPlazo corto(cifrado, [&](const std::string& e) { vencidos.push_back(e); }, 20ms,
                        trabajador);
  EXPECT_THROW((void)corto.DesEncriptarCadena("d"), ErrorInstalador);
  ASSERT_EQ(vencidos.size(), 1u);
  EXPECT_NE(vencidos[0].find("DesEncriptarCadena"), std::string::npos) << vencidos[0];
  dentro.wait();
  cifrado->llamada.soltar = {};
  EXPECT_EQ(conPlazo.EncriptarCadena("e"), "1") << "not handed to the worker stuck in the cipher";
  soltar.set_value();
  soltarCifrado.set_value();
}

// A call made while another is waited for (a message handled by the window's wait) is not
// queued behind it on the busy worker: it runs on a thread of its own, and each gets its answer.
TEST(Trabajador, UnaLlamadaDentroDeLaEsperaDeOtraTieneSuPropioHilo) {
  Trabajador trabajador;
  std::promise<void> soltar;
  std::shared_future<void> suelto = soltar.get_future().share();
  int primera = 0, anidada = 0;
  bool anidadaATiempo = false;
  const bool aTiempo = trabajador.Ejecutar(
      [&] {
        primera = LlamadaDelHilo();
        suelto.wait();
      },
      5s, [&](std::chrono::milliseconds, const std::function<bool()>& listo) {
        anidadaATiempo = trabajador.Ejecutar([&] { anidada = LlamadaDelHilo() + 10; }, 5s);
        soltar.set_value();
        while (!listo()) std::this_thread::sleep_for(1ms);
        return true;
      });
  EXPECT_TRUE(aTiempo);
  EXPECT_TRUE(anidadaATiempo) << "answered while the first call still held the worker";
  EXPECT_EQ(primera, 1);
  EXPECT_EQ(anidada, 11) << "a thread's first call, not queued on the busy worker";
}

}  // namespace
}  // namespace vqx
