#include "firebird/servicios_con_plazo.hpp"

#include <exception>
#include <memory>
#include <utility>

#include "firebird/textos.hpp"
#include "platform/secreto.hpp"

namespace vqx {
namespace {

// What the worker hands back; shared, so that a worker left behind still has it.
struct Resultado {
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
                                     std::chrono::milliseconds plazo, Trabajador& trabajador)
    : interno_(std::move(interno)), plazo_(plazo), trabajador_(trabajador) {}

std::vector<std::uint8_t> ServiciosConPlazo::Consultar(const std::string& servidor,
                                                       const std::string& usuario,
                                                       const std::string& clave,
                                                       const std::vector<std::uint8_t>& items) {
  if (agotado_) throw ErrorInstalador(SinRespuesta(servidor));
  auto resultado = std::make_shared<Resultado>();
  // The worker's copy of the password is wiped when the call ends; it is held through a pointer
  // so that it never moves and leaves no stray copy of its bytes behind.
  const bool aTiempo = trabajador_.Ejecutar(
      [resultado, interno = interno_, servidor, usuario, clave = std::make_shared<Secreto>(clave),
       items] {
        try {
          resultado->respuesta = interno->Consultar(servidor, usuario, clave->Texto(), items);
        } catch (...) {
          resultado->error = std::current_exception();
        }
      },
      plazo_, espera_);
  if (!aTiempo) {
    agotado_ = true;
    Retener(interno_);
    throw ErrorInstalador(SinRespuesta(servidor));
  }
  if (resultado->error) std::rethrow_exception(resultado->error);
  return std::move(resultado->respuesta);
}

}  // namespace vqx
