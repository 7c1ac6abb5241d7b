#include "installer/linea_comandos.hpp"

#include "installer/aplicativos.hpp"
#include "installer/textos.hpp"

#include <string_view>

#include "platform/texto.hpp"

namespace vqx {
namespace {

// The part after "NOMBRE=" when the switch has that name, compared without case.
std::optional<std::string> Valor(std::string_view cuerpo, std::string_view nombre) {
  if (cuerpo.size() < nombre.size() + 1 || cuerpo[nombre.size()] != '=') return std::nullopt;
  if (AMinusculas(cuerpo.substr(0, nombre.size())) != nombre) return std::nullopt;
  return std::string(cuerpo.substr(nombre.size() + 1));
}

// The spellings of /S that deployment tools bring from other installers.
constexpr std::string_view kSilenciosos[] = {"s", "silencioso", "quiet", "q", "qn", "silent",
                                             "verysilent"};
// Accepted and ignored: the installer never restarts Windows, a silent run shows no box, no
// run asks before it starts, and none can be cancelled half way.
constexpr std::string_view kSinEfecto[] = {"norestart", "noreiniciar", "suppressmsgboxes", "sp-",
                                           "nocancel"};
constexpr std::string_view kDesinstalar[] = {"desinstalar", "uninstall"};

bool Es(std::string_view nombre, const auto& lista) {
  for (std::string_view n : lista)
    if (nombre == n) return true;
  return false;
}

bool MismoArchivo(const std::string& a, const std::string& b, const ResolverRuta& completa) {
  if (!completa) return IgualesSinMayusculas(a, b);
  return IgualesSinMayusculas(completa(a), completa(b));
}

// One reading of the command line: the options so far and the first fault.
class Analisis {
 public:
  explicit Analisis(const ResolverRuta& completa) : completa_(completa) {}

  void Argumento(const std::string& a) {
    if (a.size() < 2 || (a[0] != '/' && a[0] != '-')) return Fallar(TextoArgumentoNoReconocido(a));
    const std::string_view cuerpo = std::string_view(a).substr(1);
    const std::string nombre = AMinusculas(cuerpo);
    if (nombre == "?" || nombre == "ayuda") {
      o_.ayuda = true;
    } else if (Es(nombre, kSilenciosos)) {
      o_.silencioso = true;
    } else if (nombre == "comprobar") {
      o_.comprobar = true;
    } else if (nombre == "pasivo" || nombre == "passive") {
      o_.pasivo = true;
    } else if (Es(nombre, kDesinstalar)) {
      o_.desinstalar = true;
    } else if (Es(nombre, kSinEfecto)) {
      // accepted: nothing changes
    } else if (nombre == "log") {
      if (o_.log) Fallar(kDosBitacoras);
      logTemporal_ = true;
    } else if (auto v = Valor(cuerpo, "aplicativo")) {
      Aplicativo(a, *v);
    } else if (auto ruta = Valor(cuerpo, "log")) {
      Log(a, std::move(*ruta));
    } else {
      Fallar(TextoArgumentoNoReconocido(a));
    }
  }

  OpcionesLinea Fin() {
    if (o_.comprobar && o_.pasivo) Fallar(kComprobarConPasivo);
    if (o_.desinstalar && (o_.comprobar || o_.pasivo)) Fallar(kDesinstalarConComprobarOPasivo);
    // The record is removed whichever host it belongs to: a host named here would suggest a
    // condition that the uninstall does not check.
    if (o_.desinstalar && o_.aplicativo) Fallar(kDesinstalarConAplicativo);
    return std::move(o_);
  }

 private:
  void Fallar(std::string texto) {
    if (!o_.error) o_.error = std::move(texto);  // the first fault is the one worth reading
  }

  void Aplicativo(const std::string& a, const std::string& valor) {
    if (valor.empty()) return Fallar(TextoFaltaValorArgumento(a));
    const HostSoportado* host = HostPorNombreLinea(valor);
    if (!host) return Fallar(TextoAplicativoNoReconocido(a));
    const auto pedido = static_cast<AplicativoPedido>(host->etiqueta);
    if (o_.aplicativo && *o_.aplicativo != pedido) return Fallar(kDosAplicativos);
    o_.aplicativo = pedido;
  }

  void Log(const std::string& a, std::string ruta) {
    if (ruta.empty()) return Fallar(TextoFaltaValorArgumento(a));
    if (logTemporal_ || (o_.log && !MismoArchivo(*o_.log, ruta, completa_)))
      return Fallar(kDosBitacoras);
    if (!o_.log) o_.log = std::move(ruta);  // the first spelling of the file
  }

  const ResolverRuta& completa_;
  OpcionesLinea o_;
  bool logTemporal_ = false;  // a bare /LOG
};

}  // namespace

OpcionesLinea AnalizarLineaComandos(const std::vector<std::string>& argumentos,
                                    const ResolverRuta& completa) {
  Analisis analisis(completa);
  for (const std::string& a : argumentos) analisis.Argumento(a);
  return analisis.Fin();
}

}  // namespace vqx
