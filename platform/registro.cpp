/*
 * Offers section-and-name access on top of AccesoRegistro. Opening a key only proves that it opens
 * and remembers its path; no handle is held, and each later read, write or check joins that path
 * with the section through Debajo and goes to the registry again. With no key open, sections are
 * taken as full paths.
 */
#include "platform/registro.hpp"

#include "platform/error.hpp"
#include "platform/texto.hpp"
#include "platform/textos.hpp"

namespace vqx {

std::optional<std::string> ComoTexto(std::optional<ValorRegistro> valor, const std::string& ruta,
                                     const std::string& nombre) {
  if (!valor) return std::nullopt;
  if (valor->tipo != kRegSz && valor->tipo != kRegExpandSz)
    throw ErrorInstalador(TextoRegistroValorNoEsTexto(nombre, ruta, valor->tipo));
  return std::move(valor->datos);
}

// From here on `mascara_` carries a view bit, which ReadString relies on when it picks the view
// out of it.
RegistryStore::RegistryStore(AccesoRegistro& acceso, std::uint32_t mascara)
    : acceso_(acceso), mascara_(MascaraConVista(mascara)) {}

// With `A\B` open, `C` gives `A\B\C` and an empty path gives `A\B` itself, without a trailing
// backslash.
std::string RegistryStore::Debajo(const std::string& ruta) const {
  if (!abierta_ || abierta_->empty()) return ruta;
  if (ruta.empty()) return *abierta_;
  return *abierta_ + "\\" + ruta;
}

EstadoRegistro RegistryStore::AbrirClave(const std::string& ruta, bool crear) {
  // Forgotten before the attempt, so a failed opening leaves no key open rather than the previous
  // one.
  CloseKey();
  const EstadoRegistro estado = acceso_.AbrirClave(ruta, mascara_, crear);
  if (estado == kRegistroAbierto) abierta_ = ruta;
  return estado;
}

bool RegistryStore::OpenKey(const std::string& ruta, bool crear) {
  return AbrirClave(ruta, crear) == kRegistroAbierto;
}

bool RegistryStore::KeyExists(const std::string& ruta) const {
  return acceso_.AbrirClave(Debajo(ruta), mascara_, false) == kRegistroAbierto;
}

void RegistryStore::CloseKey() { abierta_.reset(); }

std::optional<std::string> RegistryStore::LeerTexto(const std::string& ruta,
                                                    std::uint32_t mascara,
                                                    const std::string& nombre) const {
  return ComoTexto(acceso_.LeerValor(ruta, mascara, nombre), ruta, nombre);
}

std::string RegistryStore::ReadString(const std::string& seccion, const std::string& nombre,
                                      const std::string& predeterminado) const {
  // A section is read with read-only rights, in the store's view.
  const std::uint32_t lectura = kLecturaSinVista | (mascara_ & (kVista64 | kVista32));
  // The default replaces a missing value alone; one of a non-text type throws in ComoTexto.
  return LeerTexto(Debajo(seccion), lectura, nombre).value_or(predeterminado);
}

void RegistryStore::WriteString(const std::string& seccion, const std::string& nombre,
                                const std::string& valor) {
  acceso_.EscribirTexto(Debajo(seccion), mascara_, nombre, valor);
}

}  // namespace vqx
