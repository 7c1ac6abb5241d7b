/*
 * Keeps registry keys in a map under their view and normalised path, and values under their
 * lower-case name. Calls that take a path count an opening; value calls then go to Leer, Escribir
 * or Borrar, which a ClaveMemoria calls directly, so both routes share refusals, counters and
 * planned failures. Plantar, CrearClave, ExisteClave, Valor and CantidadValores skip all of these,
 * so a test can set up and inspect even a refused key. A view must pass through VistaReal and a
 * path through Normalizar before a lookup, or a stored key would not be found.
 */
#include "tests/unit/registro_memoria.hpp"

#include "platform/error.hpp"
#include "platform/texto.hpp"

namespace vqx {

std::string RegistroMemoria::Normalizar(const std::string& ruta) {
  std::string r = AMinusculas(ruta);
  while (!r.empty() && r.back() == '\\') r.pop_back();
  while (!r.empty() && r.front() == '\\') r.erase(r.begin());
  return r;
}

RegistroMemoria::Vista RegistroMemoria::VistaDe(std::uint32_t mascara) const {
  return VistaReal((MascaraConVista(mascara) & kVista64) ? Vista::V64 : Vista::V32);
}

// A refused key refuses everything below it, in both views. The added backslash keeps neighbours
// apart: refusing software\vantra covers software\vantra\capulin but not software\vantrax.
bool RegistroMemoria::Denegada(const std::string& ruta) const {
  const std::string n = Normalizar(ruta);
  for (const auto& d : denegadas_)
    if (n == d || n.rfind(d + "\\", 0) == 0) return true;
  return false;
}

// Expects a view that has already been through VistaReal. For a\b\c the loop adds a and a\b, and
// the last line adds the key itself; operator[] leaves the values of existing keys alone.
void RegistroMemoria::Crear(Vista vista, const std::string& ruta) {
  std::string n = Normalizar(ruta);
  // Creating a key creates every missing level above it.
  for (std::size_t p = n.find('\\'); p != std::string::npos; p = n.find('\\', p + 1))
    claves_[{vista, n.substr(0, p)}];
  claves_[{vista, n}];
}

// Looks the key up again at each call and holds no node. If the key is deleted meanwhile, a read
// finds nothing and a write creates it again. The registry is held by reference and must outlive
// this object.
class RegistroMemoria::ClaveMemoria final : public ClaveAbierta {
 public:
  ClaveMemoria(RegistroMemoria& registro, std::string ruta, std::uint32_t mascara)
      : registro_(registro), ruta_(std::move(ruta)), mascara_(mascara) {}
  std::optional<ValorRegistro> LeerValor(const std::string& nombre) override {
    return registro_.Leer(ruta_, mascara_, nombre);
  }
  std::optional<ValorCrudo> LeerCrudo(const std::string& nombre) override {
    return Crudo(registro_.Leer(ruta_, mascara_, nombre));
  }
  void EscribirTexto(const std::string& nombre, const std::string& valor) override {
    registro_.Escribir(ruta_, mascara_, nombre, ValorRegistro{kRegSz, valor});
  }
  void EscribirCrudo(const std::string& nombre, const ValorCrudo& valor) override {
    registro_.Escribir(ruta_, mascara_, nombre, ValorRegistro{valor.tipo, valor.bytes});
  }
  void BorrarValor(const std::string& nombre) override {
    registro_.Borrar(ruta_, mascara_, nombre);
  }

 private:
  RegistroMemoria& registro_;
  std::string ruta_;
  std::uint32_t mascara_;
};

std::optional<ValorCrudo> RegistroMemoria::Crudo(std::optional<ValorRegistro> v) {
  if (!v) return std::nullopt;
  return ValorCrudo{v->tipo, std::move(v->datos)};
}

AperturaClave RegistroMemoria::Abrir(const std::string& ruta, std::uint32_t mascara,
                                     bool crear) {
  Abierta(ruta);
  AperturaClave a;
  const Vista v = VistaDe(mascara);
  // Refusal is tested first, so a refused key is neither reported as open nor created. A missing
  // key without crear takes no branch and gets no clave.
  if (Denegada(ruta)) {
    a.estado = kRegistroDenegado;
  } else if (claves_.count({v, Normalizar(ruta)})) {
    a.estado = kRegistroAbierto;
  } else if (crear) {
    Crear(v, ruta);
    a.estado = kRegistroAbierto;
    a.creada = true;
  }
  if (a.estado == kRegistroAbierto) a.clave = std::make_unique<ClaveMemoria>(*this, ruta, mascara);
  return a;
}

std::optional<ValorRegistro> RegistroMemoria::LeerValor(const std::string& ruta,
                                                        std::uint32_t mascara,
                                                        const std::string& nombre) {
  Abierta(ruta);
  return Leer(ruta, mascara, nombre);
}

std::optional<ValorCrudo> RegistroMemoria::LeerCrudo(const std::string& ruta,
                                                     std::uint32_t mascara,
                                                     const std::string& nombre) {
  Abierta(ruta);
  return Crudo(Leer(ruta, mascara, nombre));
}

void RegistroMemoria::EscribirTexto(const std::string& ruta, std::uint32_t mascara,
                                    const std::string& nombre, const std::string& valor) {
  Abierta(ruta);
  Escribir(ruta, mascara, nombre, ValorRegistro{kRegSz, valor});
}

void RegistroMemoria::EscribirCrudo(const std::string& ruta, std::uint32_t mascara,
                                    const std::string& nombre, const ValorCrudo& valor) {
  Abierta(ruta);
  Escribir(ruta, mascara, nombre, ValorRegistro{valor.tipo, valor.bytes});
}

void RegistroMemoria::BorrarValor(const std::string& ruta, std::uint32_t mascara,
                                  const std::string& nombre) {
  Abierta(ruta);
  Borrar(ruta, mascara, nombre);
}

std::optional<ValorRegistro> RegistroMemoria::Leer(const std::string& ruta,
                                                   std::uint32_t mascara,
                                                   const std::string& nombre) {
  ++lecturas[nombre];
  // A refused read looks like a missing value here, and was counted all the same.
  if (Denegada(ruta)) return std::nullopt;
  return Valor(VistaDe(mascara), ruta, nombre);
}

void RegistroMemoria::Escribir(const std::string& ruta, std::uint32_t mascara,
                               const std::string& nombre, const ValorRegistro& valor) {
  if (Denegada(ruta))
    throw ErrorInstalador("No se pudo crear la clave HKEY_LOCAL_MACHINE\\" + ruta + ".");
  // Counting comes first, so with fallarEscritura at 2 the first write is stored, the second
  // throws and stores nothing, and the third works again. Refused writes throw above and use up no
  // number.
  if (++escrituras == fallarEscritura)
    throw ErrorInstalador("No se pudo escribir el valor \"" + nombre + "\" (prueba).");
  Plantar(VistaDe(mascara), ruta, nombre, valor);
}

void RegistroMemoria::Borrar(const std::string& ruta, std::uint32_t mascara,
                             const std::string& nombre) {
  if (Denegada(ruta))
    throw ErrorInstalador("No se pudo abrir la clave HKEY_LOCAL_MACHINE\\" + ruta + ".");
  if (++borrados == fallarBorrado)
    throw ErrorInstalador("No se pudo borrar el valor \"" + nombre + "\" (prueba).");
  auto clave = claves_.find({VistaReal(VistaDe(mascara)), Normalizar(ruta)});
  // Deleting a value or key that is not there is no error, though it counts as a deletion.
  if (clave != claves_.end()) clave->second.valores.erase(AMinusculas(nombre));
}

// Returns false, changing nothing in the keys, when the key is missing, has values or has a key
// below it in the same view. Parents stay even if they are left empty.
bool RegistroMemoria::BorrarClaveVacia(const std::string& ruta, std::uint32_t mascara) {
  Abierta(ruta);
  if (Denegada(ruta) || negarBorradoClave)
    throw ErrorInstalador("No se pudo borrar la clave HKEY_LOCAL_MACHINE\\" + ruta + ".");
  const Vista v = VistaDe(mascara);
  const std::string n = Normalizar(ruta);
  auto clave = claves_.find({v, n});
  if (clave == claves_.end() || !clave->second.valores.empty()) return false;
  for (const auto& [otra, nodo] : claves_)
    if (otra.first == v && otra.second.rfind(n + "\\", 0) == 0) return false;
  claves_.erase(clave);
  return true;
}

void RegistroMemoria::Plantar(Vista vista, const std::string& ruta, const std::string& nombre,
                              ValorRegistro valor) {
  vista = VistaReal(vista);
  Crear(vista, ruta);
  // The lower-case name finds the entry, so writing TIPO over Tipo replaces that value and keeps
  // the new spelling.
  claves_[{vista, Normalizar(ruta)}].valores[AMinusculas(nombre)] = {nombre, std::move(valor)};
}

void RegistroMemoria::CrearClave(Vista vista, const std::string& ruta) {
  Crear(VistaReal(vista), ruta);
}

bool RegistroMemoria::ExisteClave(Vista vista, const std::string& ruta) const {
  return claves_.count({VistaReal(vista), Normalizar(ruta)}) != 0;
}

std::optional<ValorRegistro> RegistroMemoria::Valor(Vista vista, const std::string& ruta,
                                                    const std::string& nombre) const {
  auto clave = claves_.find({VistaReal(vista), Normalizar(ruta)});
  if (clave == claves_.end()) return std::nullopt;
  auto valor = clave->second.valores.find(AMinusculas(nombre));
  if (valor == clave->second.valores.end()) return std::nullopt;
  return valor->second.second;
}

// A missing key and a key without values both give 0; ExisteClave tells them apart.
std::size_t RegistroMemoria::CantidadValores(Vista vista, const std::string& ruta) const {
  auto clave = claves_.find({VistaReal(vista), Normalizar(ruta)});
  return clave == claves_.end() ? 0 : clave->second.valores.size();
}

}  // namespace vqx
