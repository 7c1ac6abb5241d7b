// The module's record: load, save with rollback, check, "Comprobado", uninstall.
#include "installer/registro_modulo.hpp"

#include <ctime>
#include <iterator>

#include "installer/aplicativos.hpp"
#include "installer/textos.hpp"
#include "platform/error.hpp"
#include "platform/producto.hpp"
#include "platform/secreto.hpp"
#include "platform/texto.hpp"

namespace vqx {
namespace {

// The record's values, each once: what the save writes from the settings (in this order), the
// rule the check reads it with, and whether the uninstall removes it.
struct ValorDelRegistro {
  const char* nombre;
  // What the save writes, and the rule the check reads it with; both null for the password,
  // which is written encrypted and has a rule of its own.
  std::string (*escrito)(const ConfiguracionModulo&);
  bool (*valido)(const std::string&);
  const char* porque;
  // Everything the installer writes goes at an uninstall but "Programa": the module's own setup
  // writes it too.
  bool quitado;
};

bool EsCarpeta(const std::string& t) { return EsCarpetaCompleta(t); }

constexpr ValorDelRegistro kValores[] = {
    {kValorArchivos, [](const ConfiguracionModulo& c) { return c.FArchivos; }, EsCarpeta,
     kReglaRutaCompleta, true},
    {kValorBaseDatos, [](const ConfiguracionModulo& c) { return c.FBaseDatos; }, EsCarpeta,
     kReglaRutaCompleta, true},
    {kValorClaveSysDba, nullptr, nullptr, nullptr, true},  // written encrypted
    {kValorTipo, [](const ConfiguracionModulo& c) { return c.FTipo; },
     [](const std::string& t) { return t == "S" || t == "C"; }, kReglaTipo, true},
    {kValorServidor, [](const ConfiguracionModulo& c) { return c.FServidor; },
     [](const std::string& t) { return !t.empty(); }, kReglaServidor, true},
    {kValorVersion, [](const ConfiguracionModulo& c) { return std::to_string(c.FVersion); },
     [](const std::string& t) { return HostPorVersion(t) != nullptr; }, kReglaVersion, true},
    {kValorPrograma, [](const ConfiguracionModulo& c) { return c.FPrograma; },
     [](const std::string& t) { return t.empty() || EsCarpeta(t); }, kReglaPrograma,
     false},
};

// What an uninstall removes, in order: the values above that go, then "Comprobado". A record
// that holds none of them holds nothing of the installer's.
std::vector<const char*> ValoresQuitados() {
  std::vector<const char*> r;
  for (const ValorDelRegistro& v : kValores)
    if (v.quitado) r.push_back(v.nombre);
  r.push_back(kValorComprobado);
  return r;
}

// The local date and time, ISO 8601 without a zone: "2026-12-16T16:55:03".
std::string FechaHoraLocal() {
  const std::time_t ahora = std::time(nullptr);
  std::tm t{};
#ifdef _WIN32  // the two builds' C libraries name the thread-safe call differently
  localtime_s(&t, &ahora);
#else
  localtime_r(&ahora, &t);
#endif
  char texto[32];
  std::strftime(texto, sizeof(texto), "%Y-%m-%dT%H:%M:%S", &t);
  return texto;
}

// Values as they were before a change, to put back when the change fails part way.
class Restitucion {
 public:
  Restitucion(ClaveAbierta& clave, Bitacora& bitacora) : clave_(clave), bitacora_(bitacora) {}

  // Keeps the value as it is now; call before changing it.
  void Guardar(const std::string& nombre) { previos_.emplace_back(nombre, clave_.LeerCrudo(nombre)); }
  // Puts every kept value back: rewritten, or deleted when it was not there.
  void Restituir() {
    for (auto it = previos_.rbegin(); it != previos_.rend(); ++it) {
      const auto& [nombre, previo] = *it;
      try {
        if (previo)
          clave_.EscribirCrudo(nombre, *previo);
        else
          clave_.BorrarValor(nombre);
      } catch (const std::exception& otro) {
        bitacora_.Anotar(TextoValorNoRestituido(nombre, otro.what()));
      }
    }
  }

 private:
  ClaveAbierta& clave_;
  Bitacora& bitacora_;
  // Each value as it was, byte for byte: a text's NULs and unpaired surrogates included.
  std::vector<std::pair<std::string, std::optional<ValorCrudo>>> previos_;
};

// "Clave SysDba": it must decrypt and, when a password is expected, be that one. The password
// in the clear, when it decrypts.
std::optional<std::string> VerificarClave(Cifrado& cifrado, const std::string& cifrada,
                                          const std::optional<std::string>& claveEsperada,
                                          const std::string& titulo, Juicio& juicio) {
  const std::string clave = RegistroModulo::Nombre();
  std::optional<std::string> descifrada;
  try {
    descifrada = cifrado.DesEncriptarCadena(cifrada);
    juicio.Bien(TextoClaveSeDescifra());
  } catch (const std::exception& error) {
    juicio.Problema(Sujeto::Valor, kValorClaveSysDba, TextoClaveNoSeDescifra(clave, error.what()));
    return std::nullopt;
  }
  if (!claveEsperada) return descifrada;
  if (*descifrada == *claveEsperada)
    juicio.Bien(TextoClaveCorresponde(titulo));
  else
    juicio.Problema(Sujeto::Valor, kValorClaveSysDba, TextoClaveNoCorresponde(clave, titulo));
  return descifrada;
}

}  // namespace

std::string RegistroModulo::Ruta() { return std::string(kClaveVantra) + "\\" + kSubclaveModulo; }

std::string RegistroModulo::Nombre() { return "HKEY_LOCAL_MACHINE\\" + Ruta(); }

bool RegistroModulo::Leer(ConfiguracionModulo& configuracion) {
  RegistryStore reg(registro_, kLecturaEscritura32);
  if (!reg.OpenKey(kClaveVantra, true)) return false;
  // Read into locals first: a failing read leaves the fields as they were.
  std::string servidor = reg.ReadString(kSubclaveModulo, kValorServidor, "localhost");
  std::string programa = reg.ReadString(kSubclaveModulo, kValorPrograma, "");
  configuracion.FServidor = std::move(servidor);
  configuracion.FPrograma = std::move(programa);
  reg.CloseKey();
  return true;
}

EstadoRegistro RegistroModulo::Tomar(bool escribir, bool crear, bool* creada) {
  if (clave_ && (escritura_ || !escribir)) return kRegistroAbierto;
  AperturaClave a = registro_.Abrir(Ruta(), escribir ? kLecturaEscritura32 : kLectura32, crear);
  if (a.estado != kRegistroAbierto) return a.estado;
  clave_ = std::move(a.clave);
  escritura_ = escribir;
  if (creada) *creada = a.creada;
  return kRegistroAbierto;
}

void RegistroModulo::Soltar() {
  clave_.reset();
  escritura_ = false;
}

ValoresModulo RegistroModulo::Guardar(Cifrado& cifrado, ConfiguracionModulo& c, int etiqueta,
                                      Bitacora& bitacora) {
  c.FVersion = static_cast<std::uint16_t>(etiqueta & 0xFFFF);
  // Every value first, the password's encryption included: a failure there writes nothing.
  ValoresModulo valores;
  for (const ValorDelRegistro& v : kValores)
    valores.emplace_back(v.nombre,
                         v.escrito ? v.escrito(c) : cifrado.EncriptarCadena(c.FClaveSysDba));
  if (registro_.AbrirClave(kClaveVantra, kLecturaEscritura32, true) != kRegistroAbierto)
    throw ErrorInstalador(
        TextoClaveNoCreada(std::string("HKEY_LOCAL_MACHINE\\") + kClaveVantra));
  bool claveNueva = false;
  if (const EstadoRegistro estado = Tomar(true, true, &claveNueva); estado != kRegistroAbierto)
    throw ErrorInstalador(TextoClaveNoCreada(Nombre()), "RegCreateKeyExW", estado);
  // The record as it was, so that a write failing part way leaves it as it was.
  Restitucion restitucion(*clave_, bitacora);
  try {
    for (const auto& [nombre, valor] : valores) {
      restitucion.Guardar(nombre);
      clave_->EscribirTexto(nombre, valor);
    }
  } catch (const std::exception& e) {
    bitacora.Anotar(TextoErrorAlGuardar(e.what(), Nombre()));
    restitucion.Restituir();
    // A first save leaves no empty key behind: a key without values reads as installed.
    try {
      if (claveNueva) {
        Soltar();
        if (registro_.BorrarClaveVacia(Ruta(), kLecturaEscritura32))
          bitacora.Anotar(TextoClaveBorradaNueva(Nombre()));
      }
    } catch (const std::exception& otro) {
      bitacora.Anotar(otro.what());
    }
    throw;
  }
  // What was written, for the log; the password only as "(cifrada)".
  for (const auto& [nombre, valor] : valores) {
    const bool cifrada = nombre == kValorClaveSysDba;
    bitacora.Anotar(TextoValorEscrito(Nombre(), nombre, valor, cifrada));
  }
  return valores;
}

std::optional<LecturaModulo> RegistroModulo::Verificar(
    Cifrado& cifrado, const ValoresModulo* escritos,
    const std::optional<std::string>& claveEsperada, const std::string& titulo, Juicio& juicio) {
  const std::string clave = Nombre();
  juicio.Log().Anotar(TextoComprobacionRegistro(clave));
  const EstadoRegistro estado = Tomar(false, false);
  if (estado == kRegistroNoExiste) return std::nullopt;
  if (estado != kRegistroAbierto)
    throw ErrorInstalador(TextoClaveNoLeida(clave, estado), "RegOpenKeyExW", estado);
  // The key alone is not an installation: after an uninstall it keeps the module's "Programa".
  bool alguno = false;
  for (const char* nombre : ValoresQuitados())
    alguno = alguno || clave_->LeerValor(nombre).has_value();
  if (!alguno) return std::nullopt;
  LecturaModulo m;
  const auto leer = [&](const char* nombre) -> std::optional<std::string> {
    std::optional<ValorRegistro> valor = clave_->LeerValor(nombre);
    if (!valor) {
      juicio.Problema(Sujeto::Valor, nombre, TextoFaltaValor(nombre, clave));
      return std::nullopt;
    }
    if (valor->tipo != kRegSz) {
      juicio.Problema(Sujeto::Valor, nombre, TextoValorNoEsTexto(nombre, clave));
      return std::nullopt;
    }
    return std::move(valor->datos);
  };
  const auto escrito = [&](const char* nombre) -> const std::string* {
    if (!escritos) return nullptr;
    for (const auto& [n, v] : *escritos)
      if (n == nombre) return &v;
    return nullptr;
  };
  for (const ValorDelRegistro& regla : kValores) {
    if (!regla.valido) continue;  // the password, below
    const std::optional<std::string> texto = leer(regla.nombre);
    if (!texto) continue;
    if (const std::string* e = escrito(regla.nombre); e && *e != *texto) {
      juicio.Problema(Sujeto::Valor, regla.nombre,
                      TextoValorCambiado(regla.nombre, clave, *texto, *e));
      continue;
    }
    if (!regla.valido(*texto)) {
      juicio.Problema(Sujeto::Valor, regla.nombre,
                      TextoValorNoValido(regla.nombre, clave, *texto, regla.porque));
      continue;
    }
    juicio.Bien(TextoValorBien(regla.nombre, *texto));
    if (regla.nombre == kValorArchivos) m.archivos = *texto;
    if (regla.nombre == kValorTipo) m.tipo = *texto;
  }
  // The password is compared in the clear, in memory; neither form is ever written out.
  if (const std::optional<std::string> cifrada = leer(kValorClaveSysDba))
    m.claveSysDba = VerificarClave(cifrado, *cifrada, claveEsperada, titulo, juicio);
  return m;
}

bool RegistroModulo::ClaveExiste() {
  return clave_ || registro_.AbrirClave(Ruta(), kLectura32, false) != kRegistroNoExiste;
}

void RegistroModulo::MarcarComprobado(Bitacora& bitacora) {
  const std::string fecha = FechaHoraLocal();
  if (const EstadoRegistro estado = Tomar(true, true); estado != kRegistroAbierto)
    throw ErrorInstalador(TextoClaveNoAbierta(Nombre(), estado), "RegCreateKeyExW", estado);
  clave_->EscribirTexto(kValorComprobado, fecha);
  bitacora.Anotar(TextoComprobadoEscrito(fecha));
}

void RegistroModulo::BorrarComprobado(Bitacora& bitacora) {
  // A key that does not open holds nothing to delete; the save that follows says what stops it.
  if (Tomar(true, false) != kRegistroAbierto) return;
  if (!clave_->LeerValor(kValorComprobado)) return;
  clave_->BorrarValor(kValorComprobado);
  bitacora.Anotar(TextoComprobadoBorrado());
}

ResultadoQuitar RegistroModulo::Quitar(Bitacora& bitacora) {
  ResultadoQuitar r;
  const EstadoRegistro estado = Tomar(true, false);
  if (estado == kRegistroNoExiste) return r;
  if (estado != kRegistroAbierto)
    throw ErrorInstalador(TextoClaveNoAbierta(Nombre(), estado), "RegOpenKeyExW", estado);
  Restitucion restitucion(*clave_, bitacora);
  try {
    for (const char* nombre : ValoresQuitados()) {
      if (!clave_->LeerValor(nombre)) continue;
      restitucion.Guardar(nombre);
      clave_->BorrarValor(nombre);
      r.borrados.emplace_back(nombre);
    }
  } catch (const std::exception& e) {
    bitacora.Anotar(TextoErrorAlQuitar(e.what(), Nombre()));
    restitucion.Restituir();
    throw;
  }
  for (const std::string& nombre : r.borrados)
    bitacora.Anotar(TextoValorBorrado(Nombre(), nombre));
  // The values are gone, which is what the uninstall is for: a key that stays reads as "not
  // installed", and a later uninstall finds nothing to do either.
  Soltar();
  try {
    r.claveBorrada = registro_.BorrarClaveVacia(Ruta(), kLecturaEscritura32);
  } catch (const std::exception& e) {
    bitacora.Anotar(TextoClaveQueda(Nombre(), e.what()));
  }
  if (r.claveBorrada) bitacora.Anotar(TextoClaveBorradaVacia(Nombre()));
  return r;
}

bool LeerConfiguracion(AccesoRegistro& registro, ConfiguracionModulo& configuracion) {
  return RegistroModulo(registro).Leer(configuracion);
}

}  // namespace vqx
