#include "firebird/escucha.hpp"

#include <algorithm>
#include <charconv>

#include "firebird/textos.hpp"
#include "firebird/version_servidor.hpp"
#include "platform/texto.hpp"

namespace vqx {
namespace {

constexpr std::string_view kBlancos = " \t\r\f\v";

std::string_view Recortar(std::string_view s) {
  const std::size_t a = s.find_first_not_of(kBlancos);
  if (a == std::string_view::npos) return {};
  return s.substr(a, s.find_last_not_of(kBlancos) - a + 1);
}

// Each line of a text without its comment ("#" to the end) and surrounding blanks.
template <typename F>
void PorLinea(std::string_view texto, F&& f) {
  while (!texto.empty()) {
    const std::size_t fin = texto.find('\n');
    std::string_view linea = texto.substr(0, fin);
    texto = fin == std::string_view::npos ? std::string_view() : texto.substr(fin + 1);
    linea = Recortar(linea.substr(0, linea.find('#')));
    if (!linea.empty()) f(linea);
  }
}

// A port number 1..65535, all digits; nullopt otherwise (0 included).
std::optional<std::uint16_t> Puerto(std::string_view s) {
  unsigned valor = 0;
  const auto [fin, error] = std::from_chars(s.data(), s.data() + s.size(), valor);
  if (error != std::errc() || fin != s.data() + s.size() || valor == 0 || valor > 0xFFFF)
    return std::nullopt;
  return static_cast<std::uint16_t>(valor);
}

bool Iguales(std::string_view a, std::string_view b) { return AMinusculas(a) == AMinusculas(b); }

std::string Ajeno(std::uint16_t puerto, const std::string& quien) {
  return TextoPuertoAjeno(puerto, kServidorLocal, quien);
}

// Whether `imagen` is one of `programas` in one of `carpetas` or in the "bin" folder below one.
template <std::size_t N>
bool EsProgramaRegistrado(std::string_view imagen, const char* const (&programas)[N],
                          const std::vector<std::string>& carpetas) {
  const std::size_t barra = imagen.find_last_of("\\/");
  if (barra == std::string_view::npos) return false;
  const std::string_view carpeta = imagen.substr(0, barra);
  const std::string_view nombre = imagen.substr(barra + 1);
  bool es = false;
  for (const char* programa : programas) es = es || IgualesSinMayusculas(nombre, programa);
  if (!es) return false;
  for (const std::string& raiz : carpetas)
    if (MismaCarpeta(carpeta, raiz) || MismaCarpeta(carpeta, raiz + "bin")) return true;
  return false;
}

// The program of a service's command line: quoted, or up to its ".exe".
std::string_view ProgramaDeComando(std::string_view comando) {
  comando = Recortar(comando);
  if (!comando.empty() && comando.front() == '"') {
    comando.remove_prefix(1);
    return comando.substr(0, comando.find('"'));
  }
  const std::size_t exe = AMinusculas(comando).find(".exe");
  return exe == std::string::npos ? comando : comando.substr(0, exe + 4);
}

}  // namespace

bool EsServidorRegistrado(std::string_view imagen, const std::vector<std::string>& carpetas) {
  return EsProgramaRegistrado(imagen, kProgramasServidor, carpetas);
}

std::string ServicioFirebird(const InstalacionFirebird& firebird, Red& red) {
  std::vector<ServicioSistema> servicios;
  try {
    servicios = red.Servicios();
  } catch (const std::exception&) {
    return {};  // the text then names no service
  }
  const std::vector<std::string> carpetas = firebird.CarpetasServidor();
  std::string guardian;
  for (const ServicioSistema& s : servicios) {
    const std::string_view programa = ProgramaDeComando(s.comando);
    if (EsProgramaRegistrado(programa, kProgramasServidor, carpetas)) return s.nombre;
    if (guardian.empty() && EsProgramaRegistrado(programa, kProgramasGuardian, carpetas))
      guardian = s.nombre;
  }
  return guardian;
}

std::string TextoSinServidor(const InstalacionFirebird& firebird, Red& red) {
  return TextoNoAtiende(kServidorLocal, firebird.puerto, ServicioFirebird(firebird, red));
}

EstadoPuerto MirarPuerto(const InstalacionFirebird& firebird, Red& red) {
  using Quien = EstadoPuerto::Quien;
  std::vector<EscuchaTcp> escuchas;
  try {
    // The table without owners first: the owners' costs more, and is asked only of the
    // families in which something listens on the port.
    PedidoEscuchas conDuenos{.ipv4 = false, .ipv6 = false, .duenos = true};
    for (const EscuchaTcp& e : red.Escuchas({}))
      if (LlegaDesdeLocal(e, firebird.puerto)) (e.ipv6 ? conDuenos.ipv6 : conDuenos.ipv4) = true;
    if (!conDuenos.ipv4 && !conDuenos.ipv6) return {};
    escuchas = red.Escuchas(conDuenos);
  } catch (const std::exception& e) {
    // Whatever listens there is unseen: it may be anyone's program.
    return {Quien::Ajeno, TextoSinTablaTcp(firebird.puerto, e.what())};
  }
  const std::vector<std::string> carpetas = firebird.CarpetasServidor();
  bool alguno = false, sinDueno = false;
  std::vector<std::uint32_t> vistos;  // one process often listens on IPv4 and IPv6
  for (const EscuchaTcp& e : escuchas) {
    if (!LlegaDesdeLocal(e, firebird.puerto)) continue;
    alguno = true;
    if (e.proceso == 0) {
      sinDueno = true;
      continue;
    }
    bool visto = false;
    for (std::uint32_t p : vistos) visto = visto || p == e.proceso;
    if (visto) continue;
    vistos.push_back(e.proceso);
    const std::optional<std::string> imagen = red.ImagenProceso(e.proceso);
    if (!imagen)
      return {Quien::Ajeno, Ajeno(firebird.puerto, TextoProcesoNoAbierto(e.proceso))};
    if (!EsServidorRegistrado(*imagen, carpetas))
      return {Quien::Ajeno, Ajeno(firebird.puerto, TextoImagenAjena(*imagen))};
    // A registered folder is not enough: a stale registration's folder may be re-created by
    // anyone. The server runs as a service (or was started by one, as by the Guardian).
    const std::optional<TokenProceso> token = red.TokenDeProceso(e.proceso);
    if (!token || !CorreComoServicio(*token))
      return {Quien::Ajeno, Ajeno(firebird.puerto, TextoServidorSinServicio(*imagen, e.proceso,
                                                                            token.has_value()))};
  }
  if (!alguno) return {};
  if (sinDueno)
    return {Quien::SinDueno, TextoPuertoSinDueno(firebird.puerto, kServidorLocal)};
  return {Quien::Firebird, {}};
}

PuertoConfigurado LeerPuertoConfigurado(std::string_view firebirdConf) {
  PuertoConfigurado r;
  PorLinea(firebirdConf, [&r](std::string_view linea) {
    const std::size_t igual = linea.find('=');
    if (igual == std::string_view::npos) return;
    const std::string_view nombre = Recortar(linea.substr(0, igual));
    const std::string_view valor = Recortar(linea.substr(igual + 1));
    if (Iguales(nombre, "RemoteServicePort")) {
      r.puerto = Puerto(valor);  // 0 or nonsense: not set
    } else if (Iguales(nombre, "RemoteServiceName")) {
      if (valor.empty()) r.servicio.reset();
      else r.servicio = std::string(valor);
    }
  });
  return r;
}

std::optional<std::uint16_t> BuscarPuertoServicio(std::string_view baseServicios,
                                                  std::string_view servicio) {
  std::optional<std::uint16_t> encontrado;
  PorLinea(baseServicios, [&](std::string_view linea) {
    if (encontrado) return;
    const std::size_t finNombre = linea.find_first_of(kBlancos);
    if (finNombre == std::string_view::npos) return;
    if (!Iguales(linea.substr(0, finNombre), servicio)) return;  // aliases do not count
    std::string_view resto = Recortar(linea.substr(finNombre));
    const std::string_view entrada = resto.substr(0, resto.find_first_of(kBlancos));
    const std::size_t barra = entrada.find('/');
    if (barra == std::string_view::npos || !Iguales(entrada.substr(barra + 1), "tcp")) return;
    encontrado = Puerto(entrada.substr(0, barra));
  });
  return encontrado;
}

std::uint16_t PuertoCliente(const std::optional<std::string>& firebirdConf,
                            const std::optional<std::string>& baseServicios) {
  const PuertoConfigurado conf =
      firebirdConf ? LeerPuertoConfigurado(*firebirdConf) : PuertoConfigurado{};
  if (conf.puerto) return *conf.puerto;
  const std::string servicio = conf.servicio.value_or(kServicioFirebird);
  if (const auto numero = Puerto(servicio)) return *numero;
  if (baseServicios)
    if (const auto puerto = BuscarPuertoServicio(*baseServicios, servicio)) return *puerto;
  return kPuertoFirebird;
}

std::uint16_t PuertoServidorFirebird(const std::vector<std::string>& carpetas, Red& red) {
  std::optional<std::string> conf;
  for (const std::string& raiz : carpetas) {
    try {
      conf = red.LeerArchivo(raiz + "firebird.conf");
      break;
    } catch (const std::exception&) {
      // a settings file that cannot be read is no setting: the next registration
    }
  }
  std::optional<std::string> servicios;
  try {
    servicios = red.LeerArchivo(red.RutaBaseServicios());
  } catch (const std::exception&) {
    // without the database the client falls back to its own port, and so do we
  }
  return PuertoCliente(conf, servicios);
}

std::optional<std::string> EsperarServidorFirebird(const InstalacionFirebird& firebird, Red& red,
                                                   const Avance& avance,
                                                   std::chrono::milliseconds limite,
                                                   std::chrono::milliseconds paso,
                                                   EstadoPuerto* visto) {
  EstadoPuerto puerto = MirarPuerto(firebird, red);
  if (!puerto.Atiende()) {
    avance(kProgresoEsperaServidor);
    // By the clock: a look costs time too. The first looks come soon (a server often listens
    // within a moment), then further apart, up to `paso`; the last one at the limit.
    const std::chrono::milliseconds inicio = red.Reloj();
    std::chrono::milliseconds pausa = std::min(kPrimeraPausaEspera, paso);
    for (auto esperado = red.Reloj() - inicio; esperado < limite && !puerto.Atiende();
         esperado = red.Reloj() - inicio) {
      red.Pausa(std::min(pausa, limite - esperado));
      pausa = std::min(pausa * 2, paso);
      puerto = MirarPuerto(firebird, red);
    }
    avance("");
  }
  const bool atiende = puerto.Atiende();
  if (visto) *visto = std::move(puerto);
  if (atiende) return std::nullopt;
  return TextoSinServidor(firebird, red);
}

}  // namespace vqx
