// The installation run that "Continuar" starts, step by step, and the judge that ends it.
#include <chrono>

#include "firebird/despliegue.hpp"
#include "firebird/escucha.hpp"
#include "firebird/instalacion_firebird.hpp"
#include "firebird/presencia.hpp"
#include "firebird/textos.hpp"
#include "installer/motor.hpp"
#include "installer/textos.hpp"
#include "platform/error.hpp"
#include "platform/producto.hpp"
#include "platform/secreto.hpp"
#include "platform/texto.hpp"

namespace vqx {

std::string RutaPadre(std::string_view ruta) {
  const auto p = ruta.find_last_of("\\/");
  if (p == std::string_view::npos) return {};
  return std::string(ruta.substr(0, p));
}

namespace {

constexpr char kSubcarpetaModulo[] = "\\Ravozo QX\\";

// Seconds with one decimal, rounded to the nearest tenth.
std::string Segundos(std::chrono::steady_clock::duration d) {
  const auto decimas =
      (std::chrono::duration_cast<std::chrono::milliseconds>(d).count() + 50) / 100;
  const unsigned long long n = decimas < 0 ? 0 : static_cast<unsigned long long>(decimas);
  return Digitos(n / 10) + "." + Digitos(n % 10);
}

// What the steps of one run share: the request, the settings on their way to the registry, the
// outcome so far and what the judge is to find.
struct Corrida {
  const Pedido& pedido;
  Entorno& entorno;
  Informe& informe;
  const HostSoportado& host;
  ConfiguracionModulo cfg;
  Resultado r;
  Expectativa esperada;
  ValoresModulo escritos;
  InstalacionFirebird firebird;  // as last read: before the setup, then after it
  bool escribio = false;         // "Comprobado" is gone: the run has begun to change the machine
  RegistroModulo modulo{entorno.registro};  // its key, held open for the whole run

  // A problem the run lists now; the judge does not list the same thing again.
  void Listar(Sujeto sujeto, std::string cual, std::string texto) {
    informe.Problema(texto);
    r.problemas.push_back(texto);
    esperada.yaInformados.push_back({sujeto, std::move(cual), std::move(texto)});
  }
  // Right before the first write: the value that says the machine was checked goes first.
  void AntesDeEscribir() {
    if (escribio) return;
    modulo.BorrarComprobado(informe);
    escribio = true;
  }
  Avance Progreso() {
    return [this](const std::string& texto) { informe.Progreso(texto); };
  }
};

// Type, server and folders from the host. A host value the module cannot hold, or a data
// folder that is not a plain full path, stops the run before anything is written.
void DerivarCarpetas(Corrida& c) {
  const TAplicativoHost& h = c.pedido.host;
  for (const ValorExcedido& v : h.excedidos) {
    if (v.nombre == "Servidor" && !h.EsCliente) continue;  // a server host's name is not used
    throw ErrorInstalador(TextoValorExcedido(v.nombre, c.host.titulo, v.caracteres, v.capacidad));
  }
  if (h.EsCliente) {
    c.cfg.FTipo = "C";
    c.cfg.FServidor = h.Servidor;
  } else {
    c.cfg.FTipo = "S";
  }
  // The host's own folders must be full and plain: a part "." or "..", or a folder without its
  // drive (or on the current drive, which depends on where a program starts), would make the
  // module's folder another than the one derived here.
  if (!EsCarpetaCompleta(h.Archivos))
    throw ErrorInstalador(TextoCarpetaNoCompleta(c.host.titulo, "datos", h.Archivos));
  const std::string modulo = std::string(kSubcarpetaModulo) + kEdicion;
  c.cfg.FArchivos = RutaPadre(h.Archivos) + modulo;
  c.cfg.FBaseDatos = RutaPadre(h.BaseDatos) + modulo;
  // The database folder is only stored: the installer neither creates nor uses it.
  if (!EsCarpetaCompleta(h.BaseDatos))
    c.Listar(Sujeto::Valor, kValorBaseDatos,
             TextoCarpetaNoCompleta(c.host.titulo, "base de datos", h.BaseDatos));
}

// The data folder and the data file: the seed copied only when there is none yet.
void PrepararCarpetaDatos(Corrida& c) {
  c.AntesDeEscribir();
  const std::string& carpeta = c.cfg.FArchivos;
  // Below the host's folder every level is the run's own: a link there is refused (code 2).
  const std::string modulo = std::string(kSubcarpetaModulo) + kEdicion;
  const std::string carpetaHost = carpeta.substr(0, carpeta.size() - modulo.size());
  if (c.entorno.sistema.CrearCarpetasSinVinculos(carpetaHost, modulo)) {
    c.informe.Anotar(TextoCarpetaDatos(carpeta));
    c.r.carpetas.push_back(carpeta);
  } else {
    c.Listar(Sujeto::CarpetaDatos, carpeta, TextoCarpetaDatosNoCreada(carpeta));
  }
  const std::string origen = c.cfg.FPrograma + "\\" + kArchivoDatos;
  const std::string destino = carpeta + "\\" + kArchivoDatos;
  if (!EsCarpetaCompleta(c.cfg.FPrograma)) {
    c.Listar(Sujeto::ArchivoDatos, destino, TextoProgramaNoRegistrado(c.cfg.FPrograma, destino));
    // The same problem as the value's: listed once.
    c.esperada.yaInformados.push_back({Sujeto::Valor, kValorPrograma, {}});
  } else if (const Entrada hay = c.entorno.sistema.QueHay(destino); hay == Entrada::Archivo) {
    // The module's own data once it has run: never replaced by the blank seed.
    c.informe.Anotar(TextoArchivoDatosConservado(destino));
    c.esperada.conservados.push_back(destino);
  } else if (hay != Entrada::Nada) {
    // A link would carry the module's data wherever it leads; nothing is written through it.
    c.Listar(Sujeto::ArchivoDatos, destino, TextoNoEsArchivoComun(kArchivoDeDatos, destino));
  } else if (c.entorno.sistema.CopiarArchivoNuevo(origen, carpetaHost,
                                                    modulo + "\\" + kArchivoDatos)) {
    c.informe.Anotar(TextoArchivoInicialCopiado(origen, destino));
    c.r.archivos.push_back({origen, destino});
    c.esperada.copiados.push_back({origen, destino});
  } else {
    c.Listar(Sujeto::ArchivoDatos, destino, TextoArchivoInicialNoCopiado(origen, destino));
  }
}

void GuardarRegistro(Corrida& c) {
  c.AntesDeEscribir();
  c.escritos = c.modulo.Guardar(c.entorno.cifrado, c.cfg, c.pedido.etiqueta, c.informe);
}

// The server files as a deployment left them: copied ones are judged against their source.
void AnotarDespliegue(Corrida& c, const ResultadoDespliegue& d) {
  if (d.puerto && d.puerto->quien == EstadoPuerto::Quien::SinDueno)
    c.informe.Anotar(d.puerto->detalle);
  // The wait for a new server said that nothing listens, and what to do: the judge does not
  // say it again.
  if (d.puerto && !d.puerto->Atiende())
    c.esperada.yaInformados.push_back({Sujeto::ClaveServidor, "", {}});
  if (!d.rutaFirebird.empty())
    c.informe.Anotar(TextoCarpetaBaseFirebird(d.rutaFirebird));
  c.r.FRutaFirebird = d.rutaFirebird;
  for (const auto& [de, a] : d.copiados) {
    c.informe.Anotar(TextoArchivoServidorCopiado(de, a));
    c.r.archivos.push_back({de, a});
    c.esperada.copiados.push_back({de, a});
  }
  for (const std::string& a : d.conservados)
    c.informe.Anotar(TextoArchivoServidorConservado(a));
  for (const ProblemaDespliegue& p : d.problemas)
    c.Listar(Sujeto::ArchivoServidor, p.archivo, p.texto);
}

// Firebird registered, or installed by its setup; then the server files deployed.
void AsegurarFirebird(Corrida& c) {
  Sistema& sistema = c.entorno.sistema;
  const bool windows64 = sistema.EsWindows64();
  c.firebird = c.entorno.firebird.Leer();  // before the setup
  if (!c.firebird.ClaveEncontrada(windows64)) c.informe.AvisarInstalacionFirebird(kSinFirebird);
  const bool registrado = c.firebird.FirebirdInstalado(windows64);
  c.informe.Anotar(TextoFirebirdRegistrado(registrado));
  if (registrado) {
    // Installed some other way, or by a run whose deployment did not finish: what is missing.
    AnotarDespliegue(c, CompletarArchivosFirebird(sistema, c.firebird));
    return;
  }
  const auto inicio = std::chrono::steady_clock::now();
  const ResultadoSetup setup = InstalarFirebird(sistema, c.informe, c.Progreso(),
                                                c.pedido.desatendido, c.pedido.plazoSetup,
                                                c.pedido.bitacora);
  const std::string duracion = Segundos(std::chrono::steady_clock::now() - inicio);
  if (setup.error || setup.problema) {
    c.informe.Anotar(TextoDuracionSetup(duracion));
    if (setup.error) throw ErrorInstalador(*setup.error);
    c.Listar(Sujeto::Firebird, kProgramaFirebird, *setup.problema);
  } else {
    c.informe.Anotar(TextoFinSetup(setup.reiniciar, duracion));
  }
  if (setup.reiniciar) {
    c.r.reiniciarWindows = true;
    c.informe.Anotar(kSetupPideReiniciar);
  }
  c.firebird = c.entorno.firebird.Leer();  // after the setup
  // A setup that failed may have left the server half installed: nothing goes into it. A later
  // run completes the files once a setup has succeeded.
  if (setup.problema || setup.puedeSeguirCorriendo) return;
  AnotarDespliegue(c, CopiarArchivosFirebird(c.entorno.servicios, sistema, c.firebird,
                                             c.entorno.red, c.Progreso(), c.cfg.FClaveSysDba));
}

// What the run left, judged as /COMPROBAR judges it.
void Juzgar(Corrida& c) {
  c.esperada.escritos = &c.escritos;
  c.esperada.claveEsperada = c.cfg.FClaveSysDba;
  // The password was saved: it leaves the settings before the judge, which keeps its own copy.
  BorrarSecreto(c.cfg.FClaveSysDba);
  c.esperada.tituloAplicativo = c.host.titulo;
  const Veredicto v = JuzgarInstalacion(c.esperada, c.firebird, c.modulo, c.entorno, c.informe);
  BorrarSecreto(c.esperada.claveEsperada);
  for (const Hallazgo& h : v.hallazgos) c.r.problemas.push_back(h.texto);
}

}  // namespace

Resultado EjecutarInstalacion(const Pedido& pedido, Entorno& entorno, Informe& informe) {
  const HostSoportado* host = HostPorEtiqueta(pedido.etiqueta);
  if (!host) {
    Resultado r;
    r.error = TextoOpcionSinAplicativo(pedido.etiqueta);
    return r;
  }
  Corrida c{pedido, entorno, informe, *host, pedido.anterior, {}, {}, {}, {}};
  const BorrarAlSalir<std::string> borrarClave(c.cfg.FClaveSysDba);
  informe.Anotar(TextoAplicativoElegido(host->titulo));
  for (const Hallazgo& h : pedido.problemasPrevios) c.Listar(h.sujeto, h.cual, h.texto);
  const auto conservar = [&c] {
    c.r.configuracion = c.cfg;
    BorrarSecreto(c.r.configuracion.FClaveSysDba);
  };
  try {
    // A setup left running by an earlier run still changes the server: wait for it.
    if (std::optional<std::string> enCurso = SetupFirebirdEnCurso(entorno.sistema, informe)) {
      informe.Anotar(*enCurso);
      conservar();
      c.r.codigo = CodigoSalida::OtraEjecucion;
      c.r.error = std::move(enCurso);
      return std::move(c.r);
    }
    DerivarCarpetas(c);
    PrepararCarpetaDatos(c);
    GuardarRegistro(c);
    AsegurarFirebird(c);
  } catch (const std::exception& e) {
    conservar();
    c.r.codigo = CodigoSalida::NoCompletado;
    c.r.error = e.what();
    return std::move(c.r);
  }
  conservar();
  Juzgar(c);
  c.r.codigo = !c.r.problemas.empty() ? CodigoSalida::ConProblemas
               : c.r.reiniciarWindows ? CodigoSalida::ReinicioPendiente
                                      : CodigoSalida::Instalado;
  // Last: the machine is as the judge found it.
  if (TerminoSinProblemas(c.r.codigo)) {
    try {
      c.modulo.MarcarComprobado(informe);
    } catch (const std::exception& error) {
      informe.Problema(error.what());
      c.r.problemas.push_back(error.what());
      c.r.codigo = CodigoSalida::ConProblemas;
    }
  }
  return std::move(c.r);
}

// Installed with nothing to report; a restart that the Firebird setup asked for is no problem.
bool TerminoSinProblemas(CodigoSalida codigo) {
  return codigo == CodigoSalida::Instalado || codigo == CodigoSalida::ReinicioPendiente;
}

}  // namespace vqx
