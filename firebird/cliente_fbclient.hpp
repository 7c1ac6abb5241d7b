#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "firebird/servicios.hpp"

namespace vqx {

class BibliotecaCliente;

// The Services interface of the Firebird client library, loaded at run time from the first of
// the candidate paths that loads and exports every function needed. Nothing is loaded until the
// first query; a failed load is tried again on the next query, with the candidates asked anew
// (a Firebird server installed meanwhile brings its own client library).
class ClienteFbClient final : public ServiciosFirebird {
 public:
  using Candidatas = std::function<std::vector<std::string>()>;
  explicit ClienteFbClient(std::vector<std::string> candidatas);
  explicit ClienteFbClient(Candidatas candidatas);
  ~ClienteFbClient() override;
  ClienteFbClient(const ClienteFbClient&) = delete;
  ClienteFbClient& operator=(const ClienteFbClient&) = delete;

  std::vector<std::uint8_t> Consultar(const std::string& servidor, const std::string& usuario,
                                      const std::string& clave,
                                      const std::vector<std::uint8_t>& items) override;

  // The path of the library in use, empty while none is loaded.
  std::string RutaCargada() const;

 private:
  BibliotecaCliente& Biblioteca();

  Candidatas candidatas_;
  std::unique_ptr<BibliotecaCliente> biblioteca_;
};

// The client library's name on this platform, for builds that run against the system's own.
#if !defined(_WIN32)
inline constexpr char kBibliotecaClienteSistema[] = "libfbclient.so.2";
#endif

}  // namespace vqx
