// The check-only mode (/COMPROBAR) and the "Comprobado" value a sound run leaves.
#include <ctime>

#include "firebird/despliegue.hpp"
#include "firebird/escucha.hpp"
#include "installer/motor.hpp"
#include "installer/textos.hpp"
#include "platform/producto.hpp"
#include "platform/secreto.hpp"

namespace vqx {
namespace {

std::string RutaModulo() { return std::string(kClaveVantra) + "\\" + kSubclaveModulo; }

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

// The password the host with this tag keeps, decrypted; nullopt when the host is not installed.
std::optional<std::string> ClaveDelHost(Entorno& entorno, int etiqueta) {
  const std::string ruta = std::string(kClaveVantra) + "\\" +
                           (etiqueta == kEtiquetaContable ? kSubclaveContable
                                                          : kSubclaveInmobiliario);
  if (entorno.registro.AbrirClave(ruta, kLectura32, false) != kRegistroAbierto)
    return std::nullopt;
  const std::optional<std::string> cifrada =
      ComoTexto(entorno.registro.LeerValor(ruta, kLectura32, "SYSDBA"), ruta, "SYSDBA");
  return entorno.cifrado.DesEncriptarCadena(cifrada.value_or(""));
}

}  // namespace

Resultado ComprobarLoInstalado(const Pedido& pedido, Entorno& entorno, Informe& informe) {
  Resultado r;
  std::optional<std::string> claveHost;
  InstalacionEsperada e;
  e.conRegistro = false;
  const BorrarAlSalir<std::string> borrarClave(e.claveSysDba);
  try {
    std::string tituloHost;
    if (pedido.etiqueta != 0) {
      tituloHost = pedido.etiqueta == kEtiquetaContable ? kTituloContable : kTituloInmobiliario;
      claveHost = ClaveDelHost(entorno, pedido.etiqueta);
      if (!claveHost) {
        const std::string p = kAplicativoPedidoAusente + tituloHost + ".";
        informe.Problema(p);
        r.problemas.push_back(p);
      }
    }
    RegistroModulo m = ComprobarRegistroModulo(entorno.registro, entorno.cifrado, claveHost,
                                               tituloHost, r.problemas, informe);
    if (claveHost) BorrarSecreto(*claveHost);
    if (!m.existe) {
      r.codigo = CodigoSalida::SinAplicativo;
      r.error = kSinRegistroModulo;
      return r;
    }
    if (m.claveSysDba) {
      e.claveSysDba = *m.claveSysDba;
      BorrarSecreto(*m.claveSysDba);
    }
    // The data folder and its file, when "Archivos" could be read.
    if (!m.archivos.empty()) {
      e.carpetaDatos = m.archivos;
      e.semilla = {"", m.archivos + "\\vantraxx.mqx"};
    } else {
      // "Archivos" is already listed: no folder to look at, and nothing listed for it again.
      e.yaInformados.insert("");
    }
    const InstalacionFirebird firebird = LeerInstalacionFirebird(entorno);
    const bool registrado = firebird.FirebirdInstalado(entorno.sistema.EsWindows64());
    const std::vector<std::string> carpetas = firebird.CarpetasInstancia();
    informe.Anotar(registrado ? "Firebird está registrado en este equipo."
                              : "Firebird no está registrado en este equipo.");
    if (registrado && !carpetas.empty()) {
      // The files of the first instance, each against the file of that name beside the
      // installer when it is there.
      for (const ArchivoServidor& a : kArchivosServidor) {
        const std::string origen = entorno.sistema.CarpetaInstalador() + "\\" + a.origen;
        e.desplegados.push_back({entorno.sistema.ExisteArchivo(origen) ? origen : "",
                                 carpetas.front() + a.destino});
      }
    }
    e.servidorLocal = m.tipo == "S" && registrado && m.claveSysDba.has_value();
    // The login is with the module's own password: no host is named in its problem.
    e.tituloAplicativo.clear();
    const std::vector<std::string> hallados = VerificarInstalacion(
        e, entorno.registro, entorno.cifrado, entorno.sistema, entorno.servicios,
        [&] { return MirarPuerto(firebird, entorno.red); }, informe);
    r.problemas.insert(r.problemas.end(), hallados.begin(), hallados.end());
  } catch (const std::exception& error) {
    r.codigo = CodigoSalida::NoCompletado;
    r.error = error.what();
    return r;
  }
  r.codigo = r.problemas.empty() ? CodigoSalida::Instalado : CodigoSalida::ConProblemas;
  return r;
}

// Installed with nothing to report; a restart that the Firebird setup asked for is no problem.
bool TerminoSinProblemas(CodigoSalida codigo) {
  return codigo == CodigoSalida::Instalado || codigo == CodigoSalida::ReinicioPendiente;
}

void MarcarComprobado(AccesoRegistro& registro, Informe& informe, Resultado& r) {
  const std::string ruta = RutaModulo();
  try {
    if (TerminoSinProblemas(r.codigo)) {
      const std::string fecha = FechaHoraLocal();
      registro.EscribirTexto(ruta, kLecturaEscritura32, kValorComprobado, fecha);
      informe.Anotar(std::string("Valor \"") + kValorComprobado + "\" = \"" + fecha + "\".");
      return;
    }
    if (registro.AbrirClave(ruta, kLectura32, false) != kRegistroAbierto) return;
    registro.BorrarValor(ruta, kLecturaEscritura32, kValorComprobado);
    informe.Anotar(std::string("Valor \"") + kValorComprobado + "\" borrado.");
  } catch (const std::exception& error) {
    informe.Problema(error.what());
    r.problemas.push_back(error.what());
    if (r.codigo == CodigoSalida::Instalado) r.codigo = CodigoSalida::ConProblemas;
  }
}

}  // namespace vqx
