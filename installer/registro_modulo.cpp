// The module's record: load, save with rollback, check, "Comprobado", uninstall.
#include "installer/registro_modulo.hpp"

#include <ctime>
#include <iterator>

#include "installer/aplicativos.hpp"
#include "platform/error.hpp"
#include "platform/producto.hpp"
#include "platform/secreto.hpp"
#include "platform/texto.hpp"

namespace vqx {
namespace {

// The record's rules, as the check reads them; the password has its own.
struct Regla {
  const char* nombre;
  bool (*valido)(const std::string&);
  const char* porque;
};

constexpr char kRutaCompleta[] = "debe ser una ruta completa (C:\\... o \\\\servidor\\...)";
constexpr Regla kReglas[] = {
    {kValorArchivos, [](const std::string& t) { return EsRutaCompleta(t); }, kRutaCompleta},
    {kValorBaseDatos, [](const std::string& t) { return EsRutaCompleta(t); }, kRutaCompleta},
    {kValorTipo, [](const std::string& t) { return t == "S" || t == "C"; }, "debe ser S o C"},
    {kValorServidor, [](const std::string& t) { return !t.empty(); }, "está vacío"},
    {kValorVersion, [](const std::string& t) { return HostPorVersion(t) != nullptr; },
     "debe ser 2 o 4"},
    {kValorPrograma, [](const std::string& t) { return t.empty() || EsRutaCompleta(t); },
     "debe estar vacío o ser una ruta completa"},
};

// The values an uninstall removes: all the installer writes but "Programa".
constexpr const char* kValoresQuitados[] = {kValorArchivos, kValorBaseDatos, kValorClaveSysDba,
                                             kValorTipo,     kValorServidor,  kValorVersion,
                                             kValorComprobado};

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
  Restitucion(AccesoRegistro& registro, Bitacora& bitacora)
      : registro_(registro), bitacora_(bitacora) {}

  // Keeps the value as it is now; call before changing it.
  void Guardar(const std::string& nombre) {
    previos_.emplace_back(nombre,
                          registro_.LeerValor(RegistroModulo::Ruta(), kLecturaEscritura32, nombre));
  }
  // Puts every kept value back: rewritten, or deleted when it was not there.
  void Restituir() {
    for (auto it = previos_.rbegin(); it != previos_.rend(); ++it) {
      const auto& [nombre, previo] = *it;
      try {
        if (previo)
          registro_.EscribirValor(RegistroModulo::Ruta(), kLecturaEscritura32, nombre, *previo);
        else
          registro_.BorrarValor(RegistroModulo::Ruta(), kLecturaEscritura32, nombre);
      } catch (const std::exception& otro) {
        bitacora_.Anotar(Unir({"No se pudo restituir el valor \"", nombre, "\": ", otro.what()}));
      }
    }
  }

 private:
  AccesoRegistro& registro_;
  Bitacora& bitacora_;
  std::vector<std::pair<std::string, std::optional<ValorRegistro>>> previos_;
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
    juicio.Bien("valor \"Clave SysDba\" = (cifrada), se descifra.");
  } catch (const std::exception& error) {
    juicio.Problema(Sujeto::Valor, kValorClaveSysDba,
                    Unir({"El valor \"Clave SysDba\" de ", clave, " no se puede descifrar: ",
                          error.what()}));
    return std::nullopt;
  }
  if (!claveEsperada) return descifrada;
  if (*descifrada == *claveEsperada)
    juicio.Bien("valor \"Clave SysDba\" = (cifrada), corresponde a la clave SYSDBA " +
                (titulo.empty() ? std::string("del aplicativo") : "de " + titulo) + ".");
  else
    juicio.Problema(Sujeto::Valor, kValorClaveSysDba,
                    Unir({"El valor \"Clave SysDba\" de ", clave,
                          " no corresponde a la clave SYSDBA ",
                          titulo.empty() ? "del aplicativo" : "del aplicativo " + titulo, "."}));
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

void RegistroModulo::Guardar(Cifrado& cifrado, ConfiguracionModulo& c, int etiqueta,
                             Bitacora& bitacora) {
  // Every value first, the password's encryption included: a failure there writes nothing.
  const auto version = static_cast<std::uint16_t>(etiqueta & 0xFFFF);
  const std::pair<const char*, std::string> valores[] = {
      {kValorArchivos, c.FArchivos},
      {kValorBaseDatos, c.FBaseDatos},
      {kValorClaveSysDba, cifrado.EncriptarCadena(c.FClaveSysDba)},
      {kValorTipo, c.FTipo},
      {kValorServidor, c.FServidor},
      {kValorVersion, std::to_string(version)},
      {kValorPrograma, c.FPrograma},
  };
  RegistryStore reg(registro_, kLecturaEscritura32);
  if (!reg.OpenKey(kClaveVantra, true))
    throw ErrorInstalador(std::string("No se pudo abrir ni crear la clave HKEY_LOCAL_MACHINE\\") +
                          kClaveVantra + " para guardar la configuración.");
  c.FVersion = version;
  const bool claveNueva = registro_.AbrirClave(Ruta(), kLectura32, false) == kRegistroNoExiste;
  // The record as it was, so that a write failing part way leaves it as it was.
  Restitucion restitucion(registro_, bitacora);
  try {
    for (const auto& [nombre, valor] : valores) {
      restitucion.Guardar(nombre);
      reg.WriteString(kSubclaveModulo, nombre, valor);
    }
  } catch (const std::exception& e) {
    bitacora.Anotar(Unir({"Error al guardar la configuración: ", e.what(),
                          " Se restituyen los valores anteriores de ", Nombre(), "."}));
    restitucion.Restituir();
    // A first save leaves no empty key behind: a key without values reads as installed.
    try {
      if (claveNueva && registro_.BorrarClaveVacia(Ruta(), kLecturaEscritura32))
        bitacora.Anotar("Clave " + Nombre() + " borrada: la creó este guardado.");
    } catch (const std::exception& otro) {
      bitacora.Anotar(otro.what());
    }
    throw;
  }
  reg.CloseKey();
  // What was written, for the log; the password only as "(cifrada)".
  for (const auto& [nombre, valor] : valores) {
    const bool cifrada = std::string_view(nombre) == kValorClaveSysDba;
    bitacora.Anotar(Unir({"Registro: ", Nombre(), " \"", nombre, "\" = ", cifrada ? "(" : "\"",
                          cifrada ? "cifrada" : std::string_view(valor), cifrada ? ")" : "\"",
                          "."}));
  }
}

std::optional<LecturaModulo> RegistroModulo::Verificar(
    Cifrado& cifrado, const ValoresModulo* escritos,
    const std::optional<std::string>& claveEsperada, const std::string& titulo, Juicio& juicio) {
  const std::string clave = Nombre();
  juicio.Log().Anotar("Comprobación del registro " + clave + ".");
  const EstadoRegistro estado = registro_.AbrirClave(Ruta(), kLectura32, false);
  if (estado == kRegistroNoExiste) return std::nullopt;
  if (estado != kRegistroAbierto)
    throw ErrorInstalador("No se pudo leer la clave " + clave + " (código " +
                              std::to_string(estado) + ").",
                          "RegOpenKeyExW", estado);
  LecturaModulo m;
  const auto leer = [&](const char* nombre) -> std::optional<std::string> {
    std::optional<ValorRegistro> valor = registro_.LeerValor(Ruta(), kLectura32, nombre);
    if (!valor) {
      juicio.Problema(Sujeto::Valor, nombre, Unir({"Falta el valor \"", nombre, "\" en ", clave,
                                                  "."}));
      return std::nullopt;
    }
    if (valor->tipo != kRegSz) {
      juicio.Problema(Sujeto::Valor, nombre,
                      Unir({"El valor \"", nombre, "\" de ", clave, " no es de texto."}));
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
  for (const Regla& regla : kReglas) {
    const std::optional<std::string> texto = leer(regla.nombre);
    if (!texto) continue;
    if (const std::string* e = escrito(regla.nombre); e && *e != *texto) {
      juicio.Problema(Sujeto::Valor, regla.nombre,
                      Unir({"El valor \"", regla.nombre, "\" de ", clave, " quedó con \"",
                            *texto, "\" en lugar de \"", *e, "\"."}));
      continue;
    }
    if (!regla.valido(*texto)) {
      juicio.Problema(Sujeto::Valor, regla.nombre,
                      Unir({"El valor \"", regla.nombre, "\" de ", clave, " es \"", *texto,
                            "\": ", regla.porque, "."}));
      continue;
    }
    juicio.Bien(Unir({"valor \"", regla.nombre, "\" = \"", *texto, "\"."}));
    if (regla.nombre == kValorArchivos) m.archivos = *texto;
    if (regla.nombre == kValorTipo) m.tipo = *texto;
  }
  // The password is compared in the clear, in memory; neither form is ever written out.
  if (const std::optional<std::string> cifrada = leer(kValorClaveSysDba))
    m.claveSysDba = VerificarClave(cifrado, *cifrada, claveEsperada, titulo, juicio);
  return m;
}

void RegistroModulo::MarcarComprobado(Bitacora& bitacora) {
  const std::string fecha = FechaHoraLocal();
  registro_.EscribirTexto(Ruta(), kLecturaEscritura32, kValorComprobado, fecha);
  bitacora.Anotar(Unir({"Valor \"", kValorComprobado, "\" = \"", fecha, "\"."}));
}

void RegistroModulo::BorrarComprobado(Bitacora& bitacora) {
  if (!registro_.LeerValor(Ruta(), kLecturaEscritura32, kValorComprobado)) return;
  registro_.BorrarValor(Ruta(), kLecturaEscritura32, kValorComprobado);
  bitacora.Anotar(Unir({"Valor \"", kValorComprobado, "\" borrado."}));
}

ResultadoQuitar RegistroModulo::Quitar(Bitacora& bitacora) {
  ResultadoQuitar r;
  const EstadoRegistro estado = registro_.AbrirClave(Ruta(), kLecturaEscritura32, false);
  if (estado == kRegistroNoExiste) return r;
  if (estado != kRegistroAbierto)
    throw ErrorInstalador("No se pudo abrir la clave " + Nombre() + " (código " +
                              std::to_string(estado) + ").",
                          "RegOpenKeyExW", estado);
  Restitucion restitucion(registro_, bitacora);
  try {
    for (const char* nombre : kValoresQuitados) {
      if (!registro_.LeerValor(Ruta(), kLecturaEscritura32, nombre)) continue;
      restitucion.Guardar(nombre);
      registro_.BorrarValor(Ruta(), kLecturaEscritura32, nombre);
      r.borrados.emplace_back(nombre);
    }
  } catch (const std::exception& e) {
    bitacora.Anotar(Unir({"Error al quitar la configuración: ", e.what(),
                          " Se restituyen los valores de ", Nombre(), "."}));
    restitucion.Restituir();
    throw;
  }
  for (const std::string& nombre : r.borrados)
    bitacora.Anotar(Unir({"Registro: ", Nombre(), " \"", nombre, "\" borrado."}));
  r.claveBorrada = registro_.BorrarClaveVacia(Ruta(), kLecturaEscritura32);
  if (r.claveBorrada) bitacora.Anotar("Clave " + Nombre() + " borrada: quedó vacía.");
  return r;
}

bool LeerConfiguracion(AccesoRegistro& registro, ConfiguracionModulo& configuracion) {
  return RegistroModulo(registro).Leer(configuracion);
}

void GuardarConfiguracion(AccesoRegistro& registro, Cifrado& cifrado,
                          ConfiguracionModulo& configuracion, int etiqueta, Bitacora& bitacora) {
  RegistroModulo(registro).Guardar(cifrado, configuracion, etiqueta, bitacora);
}

}  // namespace vqx
