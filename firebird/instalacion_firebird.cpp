/*
 * Reads Firebird's registrations from both registry views into one plain value and derives
 * everything else from that value. The registry is read first, because the port lookup needs the
 * instance folders found there. A failed read of the instance value is stored rather than thrown,
 * and surfaces when the presence rule is asked. LectorFirebird keeps the latest reading under a
 * mutex, so that another thread can use the folders a step worked with.
 */
#include "firebird/instalacion_firebird.hpp"

#include "firebird/escucha.hpp"
#include "firebird/textos.hpp"
#include "platform/error.hpp"
#include "platform/texto.hpp"

namespace vqx {
namespace {

// A key that does not open leaves the view empty, without an error. Once it opens, `clave` stays
// true even if reading the value fails, so the view still decides the presence rule.
VistaFirebird LeerVista(AccesoRegistro& registro, std::uint32_t mascara) {
  VistaFirebird vista;
  const AperturaClave clave = registro.Abrir(kClaveFirebird, mascara, false);
  vista.clave = clave.estado == kRegistroAbierto;
  if (!vista.clave) return vista;
  try {
    vista.instancia = clave.clave->LeerValor(kValorInstancia);
  } catch (const ErrorInstalador& e) {
    // Kept whole for a later rethrow; other exceptions below keep only their message.
    vista.error = e;
  } catch (const std::exception& e) {
    vista.error = ErrorInstalador(e.what());
  }
  return vista;
}

// "RootDirectory" of an older registration in one view, when it is a non-empty text. Whatever
// fails is no root: such a registration simply names no server folder.
std::optional<std::string> LeerRaizAntigua(AccesoRegistro& registro, const char* clave,
                                           std::uint32_t mascara) {
  try {
    const AperturaClave abierta = registro.Abrir(clave, mascara, false);
    if (abierta.estado != kRegistroAbierto) return std::nullopt;
    const std::optional<ValorRegistro> v = abierta.clave->LeerValor(kValorRaiz);
    if (!v || (v->tipo != kRegSz && v->tipo != kRegExpandSz) || v->datos.empty())
      return std::nullopt;
    return v->datos;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// Compares exactly, case included: "C:\FB\" and "c:\fb\" both stay in the list. The first
// occurrence keeps its place.
void AgregarUnaVez(std::vector<std::string>& lista, std::string elemento) {
  for (const std::string& e : lista)
    if (e == elemento) return;
  lista.push_back(std::move(elemento));
}

}  // namespace

bool InstalacionFirebird::ClaveEncontrada(bool windows64) const {
  return (windows64 && vista64.clave) || vista32.clave;
}

bool InstalacionFirebird::FirebirdInstalado(bool windows64) const {
  // The key decides, not its value. If the 64-bit key exists without a "DefaultInstance", the
  // answer is false even when the 32-bit view names a folder.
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
    AgregarUnaVez(instancias, v.datos);
  }
  return instancias;
}

std::vector<std::string> InstalacionFirebird::CarpetasInstancia() const {
  std::vector<std::string> carpetas;
  for (const VistaFirebird* vista : {&vista64, &vista32}) {
    if (!vista->instancia) continue;
    const ValorRegistro& v = *vista->instancia;
    if (v.tipo != kRegSz || !EsCarpetaCompleta(v.datos)) continue;
    std::string raiz = v.datos;
    // The separator goes on before the duplicate check, so "C:\FB" and "C:\FB\" give one entry.
    // Callers append names such as "firebird.conf" directly to the result.
    if (raiz.back() != '\\' && raiz.back() != '/') raiz += '\\';
    AgregarUnaVez(carpetas, std::move(raiz));
  }
  return carpetas;
}

std::vector<std::string> InstalacionFirebird::ProblemasInstancia() const {
  std::vector<std::string> problemas;
  for (const VistaFirebird* vista : {&vista64, &vista32}) {
    // A missing or empty value is no problem here, and a type other than the two text ones passes
    // unreported.
    if (!vista->instancia || vista->instancia->datos.empty()) continue;
    const ValorRegistro& v = *vista->instancia;
    if (v.tipo == kRegExpandSz)
      AgregarUnaVez(problemas, TextoInstanciaExpandible(v.datos));
    else if (v.tipo == kRegSz && !EsCarpetaCompleta(v.datos))
      AgregarUnaVez(problemas, TextoInstanciaNoCompleta(v.datos));
  }
  return problemas;
}

std::vector<std::string> InstalacionFirebird::CarpetasServidor() const {
  std::vector<std::string> carpetas = CarpetasInstancia();
  // Taken by copy, since the separator is appended to it. A root equal to an instance folder is
  // dropped, and the instance folders stay in front.
  for (std::string raiz : raicesAntiguas) {
    if (!EsRutaCompleta(raiz)) continue;
    if (raiz.back() != '\\') raiz += '\\';
    AgregarUnaVez(carpetas, std::move(raiz));
  }
  return carpetas;
}

namespace {

InstalacionFirebird LeerRegistro(AccesoRegistro& registro) {
  InstalacionFirebird firebird;
  firebird.vista64 = LeerVista(registro, kLectura64);
  firebird.vista32 = LeerVista(registro, kLectura32);
  // Both views of one key are read before the next key, which fixes the order of the roots.
  for (const char* clave : kClavesAntiguas)
    for (const std::uint32_t mascara : {kLectura64, kLectura32})
      if (std::optional<std::string> raiz = LeerRaizAntigua(registro, clave, mascara))
        AgregarUnaVez(firebird.raicesAntiguas, std::move(*raiz));
  return firebird;
}

}  // namespace

InstalacionFirebird LeerInstalacionFirebird(AccesoRegistro& registro, Red& red) {
  InstalacionFirebird firebird = LeerRegistro(registro);
  firebird.puerto = PuertoServidorFirebird(firebird.CarpetasInstancia(), red);
  return firebird;
}

InstalacionFirebird LectorFirebird::Leer() {
  // Read before locking, so that slow registry and file access does not hold up Ultima. With two
  // calls at once, the last to take the lock sets `ultima_`.
  InstalacionFirebird firebird = LeerInstalacionFirebird(registro_, red_);
  const std::lock_guard<std::mutex> cerrojo(mutex_);
  ultima_ = firebird;
  ++tomadas_;
  return firebird;
}

InstalacionFirebird LectorFirebird::Ultima() {
  {
    const std::lock_guard<std::mutex> cerrojo(mutex_);
    if (ultima_) return *ultima_;
  }
  // Reached with the lock released. This reading is neither stored nor counted, so each call
  // before the first Leer reads afresh.
  return LeerInstalacionFirebird(registro_, red_);
}

int LectorFirebird::Tomadas() const {
  const std::lock_guard<std::mutex> cerrojo(mutex_);
  return tomadas_;
}

}  // namespace vqx
