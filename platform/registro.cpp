#include "platform/registro.hpp"

#include <charconv>

#include "platform/error.hpp"
#include "platform/texto.hpp"

namespace vqx {

std::uint32_t MascaraConVista(std::uint32_t mascara) {
  if ((mascara & (kVista64 | kVista32)) == 0) mascara |= kVista32;
  return mascara;
}

RegistryStore::RegistryStore(AccesoRegistro& acceso, std::uint32_t mascara)
    : acceso_(acceso), mascara_(MascaraConVista(mascara)) {}

std::string RegistryStore::Debajo(const std::string& ruta) const {
  if (!abierta_ || abierta_->empty()) return ruta;
  if (ruta.empty()) return *abierta_;
  return *abierta_ + "\\" + ruta;
}

bool RegistryStore::OpenKey(const std::string& ruta, bool crear) {
  CloseKey();
  if (!acceso_.AbrirClave(ruta, mascara_, crear)) return false;
  abierta_ = ruta;
  return true;
}

bool RegistryStore::KeyExists(const std::string& ruta) const {
  return acceso_.AbrirClave(Debajo(ruta), mascara_, false);
}

void RegistryStore::CloseKey() { abierta_.reset(); }

std::optional<std::string> RegistryStore::LeerTexto(const std::string& ruta,
                                                    std::uint32_t mascara,
                                                    const std::string& nombre) const {
  auto valor = acceso_.LeerValor(ruta, mascara, nombre);
  if (!valor) return std::nullopt;
  if (valor->tipo != kRegSz && valor->tipo != kRegExpandSz)
    throw ErrorInstalador("El valor \"" + nombre + "\" de la clave HKEY_LOCAL_MACHINE\\" + ruta +
                          " no es de tipo texto (tipo " + std::to_string(valor->tipo) + ").");
  return std::move(valor->datos);
}

std::string RegistryStore::ReadString(const std::string& nombre) const {
  if (!abierta_) return {};
  return LeerTexto(*abierta_, mascara_, nombre).value_or(std::string{});
}

std::string RegistryStore::ReadString(const std::string& seccion, const std::string& nombre,
                                      const std::string& predeterminado) const {
  // A section is read with read-only rights, in the store's view.
  const std::uint32_t lectura = kLecturaSinVista | (mascara_ & (kVista64 | kVista32));
  return LeerTexto(Debajo(seccion), lectura, nombre).value_or(predeterminado);
}

int RegistryStore::ReadInteger(const std::string& seccion, const std::string& nombre,
                               int predeterminado) const {
  const std::string texto = ReadString(seccion, nombre, {});
  int valor = 0;
  const char* fin = texto.data() + texto.size();
  auto [p, ec] = std::from_chars(texto.data(), fin, valor);
  if (texto.empty() || ec != std::errc{} || p != fin) return predeterminado;
  return valor;
}

void RegistryStore::WriteString(const std::string& seccion, const std::string& nombre,
                                const std::string& valor) {
  acceso_.EscribirTexto(Debajo(seccion), mascara_, nombre, valor);
}

void RegistryStore::WriteInteger(const std::string& seccion, const std::string& nombre,
                                 int valor) {
  WriteString(seccion, nombre, std::to_string(valor));
}

// ---- In-memory registry ----

std::string RegistroMemoria::Normalizar(const std::string& ruta) {
  std::string r = AMinusculas(ruta);
  while (!r.empty() && r.back() == '\\') r.pop_back();
  while (!r.empty() && r.front() == '\\') r.erase(r.begin());
  return r;
}

RegistroMemoria::Vista RegistroMemoria::VistaDe(std::uint32_t mascara) const {
  return VistaReal((MascaraConVista(mascara) & kVista64) ? Vista::V64 : Vista::V32);
}

bool RegistroMemoria::Denegada(const std::string& ruta) const {
  const std::string n = Normalizar(ruta);
  for (const auto& d : denegadas_)
    if (n == d || n.rfind(d + "\\", 0) == 0) return true;
  return false;
}

void RegistroMemoria::Crear(Vista vista, const std::string& ruta) {
  std::string n = Normalizar(ruta);
  // Creating a key creates every missing level above it.
  for (std::size_t p = n.find('\\'); p != std::string::npos; p = n.find('\\', p + 1))
    claves_[{vista, n.substr(0, p)}];
  claves_[{vista, n}];
}

bool RegistroMemoria::AbrirClave(const std::string& ruta, std::uint32_t mascara, bool crear) {
  if (Denegada(ruta)) return false;
  const Vista v = VistaDe(mascara);
  if (claves_.count({v, Normalizar(ruta)})) return true;
  if (!crear) return false;
  Crear(v, ruta);
  return true;
}

std::optional<ValorRegistro> RegistroMemoria::LeerValor(const std::string& ruta,
                                                        std::uint32_t mascara,
                                                        const std::string& nombre) {
  if (Denegada(ruta)) return std::nullopt;
  return Valor(VistaDe(mascara), ruta, nombre);
}

void RegistroMemoria::EscribirTexto(const std::string& ruta, std::uint32_t mascara,
                                    const std::string& nombre, const std::string& valor) {
  if (Denegada(ruta))
    throw ErrorInstalador("No se pudo crear la clave HKEY_LOCAL_MACHINE\\" + ruta + ".");
  Plantar(VistaDe(mascara), ruta, nombre, ValorRegistro{kRegSz, valor});
}

void RegistroMemoria::Plantar(Vista vista, const std::string& ruta, const std::string& nombre,
                              ValorRegistro valor) {
  vista = VistaReal(vista);
  Crear(vista, ruta);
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

std::size_t RegistroMemoria::CantidadValores(Vista vista, const std::string& ruta) const {
  auto clave = claves_.find({VistaReal(vista), Normalizar(ruta)});
  return clave == claves_.end() ? 0 : clave->second.valores.size();
}

}  // namespace vqx
