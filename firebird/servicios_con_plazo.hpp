#pragma once
// A deadline for every services call: a server that accepts the connection and never answers
// must not hold the installer.
#include <chrono>
#include <functional>
#include <memory>

#include "firebird/servicios.hpp"
#include "platform/trabajador.hpp"

namespace vqx {

inline constexpr std::chrono::seconds kPlazoServicios{5};

// Runs each call of `interno` on the deadlined calls' worker (Trabajador), handing it copies of
// the call's inputs (the password too, wiped when the call ends) and a share of `interno`. A
// call that misses the deadline is left running; it and every later call fail as for an
// unreachable server, and no later call reaches `interno`, which is kept (with the client
// library it holds) until the process ends: the stuck worker may still be inside it.
class ServiciosConPlazo final : public ServiciosFirebird {
 public:
  explicit ServiciosConPlazo(std::shared_ptr<ServiciosFirebird> interno,
                             std::chrono::milliseconds plazo = kPlazoServicios,
                             Trabajador& trabajador = Trabajador::DelPrograma());

  std::vector<std::uint8_t> Consultar(const std::string& servidor, const std::string& usuario,
                                      const std::string& clave,
                                      const std::vector<std::uint8_t>& items) override;

  // How later calls are waited for; empty: a plain wait.
  void FijarEspera(EsperaDeLlamada espera) { espera_ = std::move(espera); }

  // Whether a call has missed its deadline.
  bool Agotado() const { return agotado_; }

 private:
  std::shared_ptr<ServiciosFirebird> interno_;
  std::chrono::milliseconds plazo_;
  Trabajador& trabajador_;
  EsperaDeLlamada espera_;
  bool agotado_ = false;
};

}  // namespace vqx
