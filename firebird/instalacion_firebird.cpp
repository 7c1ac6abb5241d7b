#include "firebird/instalacion_firebird.hpp"

#include "firebird/escucha.hpp"
#include "platform/error.hpp"
#include "platform/texto.hpp"

namespace vqx {
namespace {

VistaFirebird LeerVista(AccesoRegistro& registro, std::uint32_t mascara) {
  VistaFirebird vista;
  vista.clave = registro.AbrirClave(kClaveFirebird, mascara, false) == kRegistroAbierto;
  if (!vista.clave) return vista;
  try {
    vista.instancia = registro.LeerValor(kClaveFirebird, mascara, kValorInstancia);
  } catch (const ErrorInstalador& e) {
    vista.error = e;
  } catch (const std::exception& e) {
    vista.error = ErrorInstalador(e.what());
  }
  return vista;
}

}  // namespace

bool InstalacionFirebird::ClaveEncontrada(bool windows64) const {
  return (windows64 && vista64.clave) || vista32.clave;
}

bool InstalacionFirebird::FirebirdInstalado(bool windows64) const {
  const VistaFirebird* vista = windows64 && vista64.clave ? &vista64
                               : vista32.clave            ? &vista32
                                                          : nullptr;
  if (!vista) return false;
  if (vista->error) throw *vista->error;
  const std::optional<std::string> instancia =
      ComoTexto(vista->instancia, kClaveFirebird, kValorInstancia);
  return instancia && !instancia->empty();
}

std::vector<std::string> InstalacionFirebird::Instancias() const {
  std::vector<std::string> instancias;
  for (const VistaFirebird* vista : {&vista64, &vista32}) {
    if (!vista->instancia) continue;
    const ValorRegistro& v = *vista->instancia;
    if ((v.tipo != kRegSz && v.tipo != kRegExpandSz) || v.datos.empty()) continue;
    bool repetida = false;
    for (const std::string& i : instancias) repetida = repetida || i == v.datos;
    if (!repetida) instancias.push_back(v.datos);
  }
  return instancias;
}

std::vector<std::string> InstalacionFirebird::CarpetasInstancia() const {
  std::vector<std::string> carpetas;
  for (std::string raiz : Instancias()) {
    if (!EsRutaCompleta(raiz)) continue;
    if (raiz.back() != '\\') raiz += '\\';
    carpetas.push_back(std::move(raiz));
  }
  return carpetas;
}

InstalacionFirebird LeerInstalacionFirebird(AccesoRegistro& registro) {
  InstalacionFirebird firebird;
  firebird.vista64 = LeerVista(registro, kLectura64);
  firebird.vista32 = LeerVista(registro, kLectura32);
  return firebird;
}

InstalacionFirebird LeerInstalacionFirebird(AccesoRegistro& registro, Red& red) {
  InstalacionFirebird firebird = LeerInstalacionFirebird(registro);
  firebird.puerto = PuertoServidorFirebird(firebird.CarpetasInstancia(), red);
  return firebird;
}

}  // namespace vqx
