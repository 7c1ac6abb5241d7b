#pragma once
// Stands for the machine's registry below HKEY_LOCAL_MACHINE in the native unit tests: both
// views, paths without case, keys that refuse access.
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "platform/registro.hpp"

namespace vqx {

// Paths compare without case, as in Windows.
class RegistroMemoria final : public AccesoRegistro {
 public:
  enum class Vista { V64, V32 };
  // On 32-bit Windows both views are one registry.
  explicit RegistroMemoria(bool windows64 = true) : windows64_(windows64) {}

  // The key held open is the key's path and view: what goes through it goes through the calls
  // below (counted, refused and failed alike), and only the opening counts as one.
  AperturaClave Abrir(const std::string& ruta, std::uint32_t mascara, bool crear) override;
  std::optional<ValorRegistro> LeerValor(const std::string& ruta, std::uint32_t mascara,
                                         const std::string& nombre) override;
  bool BorrarClaveVacia(const std::string& ruta, std::uint32_t mascara) override;
  void EscribirTexto(const std::string& ruta, std::uint32_t mascara, const std::string& nombre,
                     const std::string& valor) override;
  // The stored form here is the value itself: its text in UTF-8.
  std::optional<ValorCrudo> LeerCrudo(const std::string& ruta, std::uint32_t mascara,
                                      const std::string& nombre) override;
  void EscribirCrudo(const std::string& ruta, std::uint32_t mascara, const std::string& nombre,
                     const ValorCrudo& valor) override;
  void BorrarValor(const std::string& ruta, std::uint32_t mascara,
                   const std::string& nombre) override;

  // Test helpers.
  // The write through EscribirTexto or EscribirCrudo with this number (1: the first) fails,
  // as a full or refusing registry would; 0: none does.
  int fallarEscritura = 0;
  // The same for the deletions through BorrarValor.
  int fallarBorrado = 0;
  // Every BorrarClaveVacia fails, as on a key whose deletion the system refuses.
  bool negarBorradoClave = false;
  int borrados = 0;
  int escrituras = 0;
  void Plantar(Vista vista, const std::string& ruta, const std::string& nombre,
               ValorRegistro valor);
  void CrearClave(Vista vista, const std::string& ruta);
  void Denegar(const std::string& ruta) { denegadas_.insert(Normalizar(ruta)); }
  bool ExisteClave(Vista vista, const std::string& ruta) const;
  std::optional<ValorRegistro> Valor(Vista vista, const std::string& ruta,
                                     const std::string& nombre) const;
  std::size_t CantidadValores(Vista vista, const std::string& ruta) const;
  // How many times each value was read, by its name as asked, and how many times each key was
  // opened, by its path in lower case: each path-addressed call opens it once, as the real
  // registry does, and a key held open counts once for all that goes through it.
  std::map<std::string, int> lecturas;
  std::map<std::string, int> aperturas;

 private:
  using Clave = std::pair<Vista, std::string>;
  struct Nodo {
    std::map<std::string, std::pair<std::string, ValorRegistro>> valores;  // lower name -> (name, value)
  };
  class ClaveMemoria;
  Vista VistaDe(std::uint32_t mascara) const;
  void Abierta(const std::string& ruta) { ++aperturas[Normalizar(ruta)]; }
  // What the calls do once the key is open.
  std::optional<ValorRegistro> Leer(const std::string& ruta, std::uint32_t mascara,
                                    const std::string& nombre);
  void Escribir(const std::string& ruta, std::uint32_t mascara, const std::string& nombre,
                const ValorRegistro& valor);
  void Borrar(const std::string& ruta, std::uint32_t mascara, const std::string& nombre);
  static std::optional<ValorCrudo> Crudo(std::optional<ValorRegistro> v);
  Vista VistaReal(Vista v) const { return windows64_ ? v : Vista::V32; }
  static std::string Normalizar(const std::string& ruta);
  bool Denegada(const std::string& ruta) const;
  void Crear(Vista vista, const std::string& ruta);

  bool windows64_;
  std::map<Clave, Nodo> claves_;
  std::set<std::string> denegadas_;
};

}  // namespace vqx
