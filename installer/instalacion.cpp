// The installation run that "Continuar" starts, and the check that ends it.
#include <chrono>

#include "firebird/despliegue.hpp"
#include "firebird/escucha.hpp"
#include "firebird/instalacion_firebird.hpp"
#include "firebird/presencia.hpp"
#include "installer/motor.hpp"
#include "installer/textos.hpp"
#include "platform/error.hpp"
#include "platform/producto.hpp"
#include "platform/secreto.hpp"
#include "platform/texto.hpp"

namespace vqx {
namespace {

constexpr char kSubcarpetaModulo[] = "\\Ravozo QX\\";
constexpr char kArchivoSemilla[] = "\\vantraxx.mqx";

// Seconds with one decimal, rounded to the nearest tenth.
std::string Segundos(std::chrono::steady_clock::duration d) {
  const auto decimas =
      (std::chrono::duration_cast<std::chrono::milliseconds>(d).count() + 50) / 100;
  const unsigned long long n = decimas < 0 ? 0 : static_cast<unsigned long long>(decimas);
  return Digitos(n / 10) + "." + Digitos(n % 10);
}

}  // namespace

std::string RutaPadre(std::string_view ruta) {
  const auto p = ruta.find_last_of('\\');
  if (p == std::string_view::npos) return {};
  return std::string(ruta.substr(0, p));
}

namespace {

Resultado Instalar(const Pedido& pedido, Entorno& entorno, Informe& informe) {
  Resultado r;
  ConfiguracionModulo cfg = pedido.anterior;
  const BorrarAlSalir<std::string> borrarClave(cfg.FClaveSysDba);
  InstalacionEsperada esperada;
  const BorrarAlSalir<std::string> borrarClaveEsperada(esperada.claveSysDba);
  const auto listar = [&](const std::string& objeto, std::string problema) {
    informe.Problema(problema);
    r.problemas.push_back(std::move(problema));
    esperada.yaInformados.insert(objeto);
  };
  const Avance avance = [&informe](const std::string& texto) { informe.Progreso(texto); };
  // The Firebird installation as last read: before the setup, then after it.
  InstalacionFirebird firebird;
  // Who held the port when the deployment last looked; unknown until it does.
  std::optional<EstadoPuerto> puerto;
  const auto conservar = [&] {
    r.configuracion = cfg;
    BorrarSecreto(r.configuracion.FClaveSysDba);
  };
  try {
    if (pedido.etiqueta != kEtiquetaContable && pedido.etiqueta != kEtiquetaInmobiliario)
      throw ErrorInstalador("La opción elegida no corresponde a ningún aplicativo (etiqueta " +
                            std::to_string(pedido.etiqueta) + ").");
    const TAplicativoHost& host = pedido.host;
    esperada.tituloAplicativo =
        pedido.etiqueta == kEtiquetaContable ? kTituloContable : kTituloInmobiliario;
    informe.Anotar("Aplicativo elegido: " + esperada.tituloAplicativo + ".");
    // A setup left running by an earlier run still changes the server: wait for it.
    if (std::optional<std::string> enCurso = SetupFirebirdEnCurso(entorno.sistema)) {
      informe.Anotar(*enCurso);
      conservar();
      r.codigo = CodigoSalida::OtraEjecucion;
      r.error = std::move(enCurso);
      return r;
    }

    if (host.EsCliente) {
      cfg.FTipo = "C";
      cfg.FServidor = host.Servidor;
    } else {
      cfg.FTipo = "S";
    }

    cfg.FArchivos = RutaPadre(host.Archivos);
    cfg.FBaseDatos = RutaPadre(host.BaseDatos);
    const std::string modulo = std::string(kSubcarpetaModulo) + kEdicion;
    // A folder without its drive, or on the current drive, depends on where a program starts:
    // the module would look elsewhere. Nothing is written then.
    const std::pair<const std::string*, std::pair<const char*, const std::string*>> carpetas[] = {
        {&cfg.FArchivos, {"datos", &host.Archivos}},
        {&cfg.FBaseDatos, {"base de datos", &host.BaseDatos}}};
    for (const auto& [carpeta, registrada] : carpetas)
      if (!EsRutaCompleta(*carpeta + modulo))
        throw ErrorInstalador(Unir({"El aplicativo ", esperada.tituloAplicativo,
                                    " no tiene registrada su carpeta de ", registrada.first,
                                    " como una ruta completa, con su unidad o en la red (\"",
                                    *registrada.second,
                                    "\"). Corríjala en ese aplicativo y ejecute nuevamente la "
                                    "instalación."}));
    if (entorno.sistema.CrearCarpetas(cfg.FArchivos + modulo)) {
      informe.Anotar(Unir({"Carpeta de datos: ", cfg.FArchivos, modulo, "."}));
      r.carpetas.push_back(cfg.FArchivos + modulo);
    } else {
      listar(cfg.FArchivos + modulo,
             Unir({"No se pudo crear la carpeta de datos ", cfg.FArchivos, modulo, "."}));
    }
    cfg.FArchivos += modulo;
    cfg.FBaseDatos += modulo;

    const std::string origen = cfg.FPrograma + kArchivoSemilla;
    const std::string destino = cfg.FArchivos + kArchivoSemilla;
    esperada.semilla = {origen, destino};
    if (!EsRutaCompleta(cfg.FPrograma)) {
      esperada.estadoSemilla = EstadoSemilla::SinPrograma;
      listar(destino, Unir({"La carpeta del programa de Tributa 2023 no está registrada (valor "
                            "\"Programa\" = \"",
                            cfg.FPrograma, "\"): no se copió el archivo inicial ", destino,
                            "."}));
    } else if (entorno.sistema.ExisteArchivo(destino)) {
      // The module's own data once it has run: never replaced by the blank seed.
      esperada.estadoSemilla = EstadoSemilla::Conservada;
      informe.Anotar(Unir({"Archivo de datos conservado: ", destino,
                           " ya existe; no se copió el archivo inicial."}));
    } else if (entorno.sistema.CopiarArchivo(origen, destino)) {
      informe.Anotar(Unir({"Archivo inicial copiado: ", origen, " a ", destino, "."}));
      r.archivos.push_back({origen, destino});
    } else {
      listar(destino, Unir({"No se pudo copiar el archivo inicial ", origen, " a ", destino, "."}));
    }
    esperada.carpetaDatos = cfg.FArchivos;

    GuardarConfiguracion(entorno.registro, entorno.cifrado, cfg, pedido.etiqueta, informe);
    esperada.valores = {{"Archivos", cfg.FArchivos},    {"Base de datos", cfg.FBaseDatos},
                        {"Tipo", cfg.FTipo},            {"Servidor", cfg.FServidor},
                        {"Version Qx", std::to_string(cfg.FVersion)}, {"Programa", cfg.FPrograma}};
    esperada.claveSysDba = cfg.FClaveSysDba;
    esperada.servidorLocal = cfg.FTipo == "S";

    const bool windows64 = entorno.sistema.EsWindows64();
    firebird = LeerInstalacionFirebird(entorno);  // before the setup
    if (!firebird.ClaveEncontrada(windows64)) informe.AvisarInstalacionFirebird(kSinFirebird);
    const bool registrado = firebird.FirebirdInstalado(windows64);
    informe.Anotar(registrado ? "Firebird está registrado en este equipo."
                              : "Firebird no está registrado en este equipo.");
    if (!registrado) {
      informe.Anotar(Unir({"Programa de instalación de Firebird: ",
                           entorno.sistema.CarpetaInstalador(), "\\", kProgramaFirebird, " ",
                           ArgumentosSetup(pedido.desatendido, pedido.bitacora)}));
      const auto inicio = std::chrono::steady_clock::now();
      const ResultadoSetup setup = InstalarFirebird(entorno.sistema, avance, pedido.desatendido,
                                                    pedido.plazoSetup, pedido.bitacora);
      const std::string duracion = Segundos(std::chrono::steady_clock::now() - inicio);
      if (setup.error || setup.problema) {
        informe.Anotar(Unir({"El programa de instalación de Firebird duró ", duracion, " s."}));
        if (setup.error) throw ErrorInstalador(*setup.error);
        listar(kProgramaFirebird, *setup.problema);
      } else {
        informe.Anotar(Unir({"El programa de instalación de Firebird terminó con el código ",
                             setup.reiniciar ? "3010" : "0", " en ", duracion, " s."}));
      }
      if (setup.reiniciar) {
        r.reiniciarWindows = true;
        informe.Anotar("El programa de instalación de Firebird pide reiniciar Windows; el "
                       "instalador no lo reinicia.");
      }
      firebird = LeerInstalacionFirebird(entorno);  // after the setup
      if (!setup.puedeSeguirCorriendo) {
        ResultadoDespliegue despliegue = CopiarArchivosFirebird(
            entorno.servicios, entorno.sistema, firebird, entorno.red, avance, cfg.FClaveSysDba);
        puerto = despliegue.puerto;
        if (puerto && puerto->quien == EstadoPuerto::Quien::SinDueno)
          informe.Anotar(puerto->detalle);
        r.FRutaFirebird = despliegue.rutaFirebird;
        if (!r.FRutaFirebird.empty())
          informe.Anotar(Unir({"Carpeta base de Firebird: ", r.FRutaFirebird, "."}));
        for (const auto& [de, a] : despliegue.copiados) {
          informe.Anotar(Unir({"Archivo del servidor copiado: ", de, " a ", a, "."}));
          esperada.desplegados.push_back({de, a});
          r.archivos.push_back({de, a});
        }
        for (const std::string& a : despliegue.fallidos) esperada.yaInformados.insert(a);
        for (const std::string& p : despliegue.problemas) {
          informe.Problema(p);
          r.problemas.push_back(p);
        }
      }
    }
    // The module's password goes only to a registered server, as in the deployment.
    if (esperada.servidorLocal && firebird.Instancias().empty()) {
      esperada.servidorLocal = false;
      informe.Anotar("No hay ninguna instancia de Firebird registrada: no se comprobará la clave "
                     "SYSDBA en el servidor local.");
    }
  } catch (const std::exception& e) {
    conservar();
    r.codigo = CodigoSalida::NoCompletado;
    r.error = e.what();
    return r;
  }
  conservar();
  // The password was saved: it leaves memory before the check, which keeps its own copy.
  BorrarSecreto(cfg.FClaveSysDba);

  // The record was written: check what the run left. The deployment's last look at the port
  // stands, so that the tables are read once.
  const std::vector<std::string> hallados = VerificarInstalacion(
      esperada, entorno.registro, entorno.cifrado, entorno.sistema, entorno.servicios,
      [&] { return puerto ? *puerto : MirarPuerto(firebird, entorno.red); },
      informe);
  r.problemas.insert(r.problemas.end(), hallados.begin(), hallados.end());
  r.codigo = !r.problemas.empty() ? CodigoSalida::ConProblemas
             : r.reiniciarWindows     ? CodigoSalida::ReinicioPendiente
                                      : CodigoSalida::Instalado;
  return r;
}

}  // namespace

Resultado EjecutarInstalacion(const Pedido& pedido, Entorno& entorno, Informe& informe) {
  if (pedido.modo == Modo::Comprobar) return ComprobarLoInstalado(pedido, entorno, informe);
  Resultado r = Instalar(pedido, entorno, informe);
  MarcarComprobado(entorno.registro, informe, r);  // last
  return r;
}

}  // namespace vqx
