#include "firebird/servicios_con_plazo.hpp"

#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "firebird/textos.hpp"
#include "platform/secreto.hpp"

namespace vqx {
namespace {

// What the worker hands back; shared, so that a worker left behind still has it.
struct Resultado {
  std::mutex mutex;
  std::condition_variable listo;
  bool terminado = false;
  std::vector<std::uint8_t> respuesta;
  std::exception_ptr error;
};

std::string SinRespuesta(const std::string& servidor) {
  return TextoSinRespuesta(servidor);
}

// Keeps what a stuck worker may still use until the process ends; never freed.
void Retener(std::shared_ptr<ServiciosFirebird> interno) {
  static auto* retenidos = new std::vector<std::shared_ptr<ServiciosFirebird>>();
  retenidos->push_back(std::move(interno));
}

}  // namespace

ServiciosConPlazo::ServiciosConPlazo(std::shared_ptr<ServiciosFirebird> interno,
                                     std::chrono::milliseconds plazo)
    : interno_(std::move(interno)), plazo_(plazo) {}

std::vector<std::uint8_t> ServiciosConPlazo::Consultar(const std::string& servidor,
                                                       const std::string& usuario,
                                                       const std::string& clave,
                                                       const std::vector<std::uint8_t>& items) {
  if (agotado_) throw ErrorInstalador(SinRespuesta(servidor));
  auto resultado = std::make_shared<Resultado>();
  // The worker's copy of the password is wiped when the worker ends; it is held through a
  // pointer so that it never moves and leaves no stray copy of its bytes behind.
  std::thread trabajador(
      [resultado, interno = interno_, servidor, usuario, clave = std::make_unique<Secreto>(clave),
       items] {
        std::vector<std::uint8_t> respuesta;
        std::exception_ptr error;
        try {
          respuesta = interno->Consultar(servidor, usuario, clave->Texto(), items);
        } catch (...) {
          error = std::current_exception();
        }
        const std::lock_guard<std::mutex> cierre(resultado->mutex);
        resultado->respuesta = std::move(respuesta);
        resultado->error = error;
        resultado->terminado = true;
        resultado->listo.notify_one();
      });
  bool aTiempo = false;
  if (espera_) {
    aTiempo = espera_(plazo_, [&resultado] {
      const std::lock_guard<std::mutex> cierre(resultado->mutex);
      return resultado->terminado;
    });
  } else {
    std::unique_lock<std::mutex> cierre(resultado->mutex);
    aTiempo = resultado->listo.wait_for(cierre, plazo_, [&] { return resultado->terminado; });
  }
  if (!aTiempo) {
    agotado_ = true;
    Retener(interno_);
    trabajador.detach();
    throw ErrorInstalador(SinRespuesta(servidor));
  }
  trabajador.join();
  if (resultado->error) std::rethrow_exception(resultado->error);
  return std::move(resultado->respuesta);
}

}  // namespace vqx
