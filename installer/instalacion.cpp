// The installation run that "Continuar" starts.
#include <chrono>
#include <cstdio>

#include "firebird/despliegue.hpp"
#include "firebird/escucha.hpp"
#include "firebird/presencia.hpp"
#include "firebird/ruta_base.hpp"
#include "installer/controlador.hpp"
#include "platform/secreto.hpp"
#include "platform/texto.hpp"

namespace vqx {
namespace {

constexpr char kSubcarpetaModulo[] = "\\Ravozo QX\\";
constexpr char kArchivoSemilla[] = "\\vantraxx.mqx";

// Texts from outside (the client library, the system) may carry anything: what is shown is
// always well-formed.
void Informar(Ventana& ventana, const std::string& texto, TipoDialogo tipo) {
  ventana.MostrarMensaje(Utf8Tolerante(texto), tipo, static_cast<Botones>(Boton::Aceptar));
}

std::string Segundos(std::chrono::steady_clock::duration d) {
  char texto[32];
  std::snprintf(texto, sizeof(texto), "%.1f",
                std::chrono::duration<double>(d).count());
  return texto;
}

// The run ends with the window closed, whatever happens while it reports.
class CerrarAlTerminar {
 public:
  explicit CerrarAlTerminar(Ventana& ventana) : ventana_(ventana) {}
  CerrarAlTerminar(const CerrarAlTerminar&) = delete;
  CerrarAlTerminar& operator=(const CerrarAlTerminar&) = delete;
  ~CerrarAlTerminar() { ventana_.Cerrar(); }

 private:
  Ventana& ventana_;
};

}  // namespace

std::string RutaPadre(std::string_view ruta) {
  const auto p = ruta.find_last_of('\\');
  if (p == std::string_view::npos) return {};
  return std::string(ruta.substr(0, p));
}

void TFrmInstalacion::EjecutarInstalacion() {
  Bitacora& log = *bitacora_;
  // A detection that failed is not "no host installed": the run ends with that error.
  if (arranqueFallido_) {
    FCodigoSalida = CodigoSalida::NoCompletado;
    const CerrarAlTerminar cerrar(ventana_);
    Informar(ventana_, kDeteccionFallida + *arranqueFallido_, TipoDialogo::Error);
    return;
  }
  const std::optional<int> etiqueta = cxRdnVersion_.EtiquetaSeleccionada();
  if (!etiqueta) {
    if (cxRdnVersion_.CantidadOpciones() == 0) {
      FCodigoSalida = CodigoSalida::SinAplicativo;
      const CerrarAlTerminar cerrar(ventana_);
      Informar(ventana_, kSinAplicativos, TipoDialogo::Advertencia);
    } else {
      // The user can still pick one: the window stays.
      Informar(ventana_, kElijaAplicativo, TipoDialogo::Advertencia);
    }
    return;
  }

  const CerrarAlTerminar cerrar(ventana_);
  std::vector<std::string> problemas;
  InstalacionEsperada esperada;
  const BorrarAlSalir<std::string> borrarClaveEsperada(esperada.claveSysDba);
  const auto listar = [&](const std::string& objeto, std::string problema) {
    log.Anotar("Problema: " + problema);
    problemas.push_back(std::move(problema));
    esperada.yaInformados.insert(objeto);
  };
  try {
    if (*etiqueta != kEtiquetaContable && *etiqueta != kEtiquetaInmobiliario)
      throw ErrorInstalador("La opción elegida no corresponde a ningún aplicativo (etiqueta " +
                            std::to_string(*etiqueta) + ").");
    const bool contable = *etiqueta == kEtiquetaContable;
    const TAplicativoHost& host = contable ? FContable : FInmobiliario;
    esperada.tituloAplicativo = contable ? kTituloContable : kTituloInmobiliario;
    log.Anotar("Aplicativo elegido: " + esperada.tituloAplicativo + ".");

    if (host.EsCliente) {
      FTipo = "C";
      FServidor = host.Servidor;
    } else {
      FTipo = "S";
    }

    FArchivos = RutaPadre(host.Archivos);
    FBaseDatos = RutaPadre(host.BaseDatos);
    const std::string modulo = std::string(kSubcarpetaModulo) + kEdicion;
    if (sistema_.CrearCarpetas(FArchivos + modulo))
      log.Anotar("Carpeta de datos: " + FArchivos + modulo + ".");
    else
      listar(FArchivos + modulo,
             "No se pudo crear la carpeta de datos " + FArchivos + modulo + ".");
    FArchivos += modulo;
    FBaseDatos += modulo;

    const std::string origen = FPrograma + kArchivoSemilla;
    const std::string destino = FArchivos + kArchivoSemilla;
    if (sistema_.CopiarArchivo(origen, destino))
      log.Anotar("Archivo inicial copiado: " + origen + " a " + destino + ".");
    else
      listar(destino, "No se pudo copiar el archivo inicial " + origen + " a " + destino + ".");
    esperada.carpetaDatos = FArchivos;
    esperada.semilla = {origen, destino};

    GuardarConfiguracion();
    esperada.valores = {{"Archivos", FArchivos},    {"Base de datos", FBaseDatos},
                        {"Tipo", FTipo},            {"Servidor", FServidor},
                        {"Version Qx", std::to_string(FVersion)}, {"Programa", FPrograma}};
    esperada.claveSysDba = FClaveSysDba;
    esperada.servidorLocal = FTipo == "S";

    const bool registrado = FirebirdInstalado(registro_, sistema_, ventana_);
    log.Anotar(registrado ? "Firebird está registrado en este equipo."
                          : "Firebird no está registrado en este equipo.");
    if (!registrado) {
      log.Anotar("Programa de instalación de Firebird: " + sistema_.CarpetaInstalador() + "\\" +
                 kProgramaFirebird + " /silent");
      const auto inicio = std::chrono::steady_clock::now();
      const ResultadoSetup setup = InstalarFirebird(sistema_, ventana_);
      const std::string duracion = Segundos(std::chrono::steady_clock::now() - inicio);
      if (setup.problema) {
        listar(kProgramaFirebird, *setup.problema);
        log.Anotar("El programa de instalación de Firebird duró " + duracion + " s.");
      } else {
        log.Anotar("El programa de instalación de Firebird terminó con el código 0 en " +
                   duracion + " s.");
      }
      if (!setup.puedeSeguirCorriendo) {
        ResultadoDespliegue despliegue =
            CopiarArchivosFirebird(servicios_, sistema_, registro_, red_, ventana_,
                                   FClaveSysDba);
        FRutaFirebird = despliegue.rutaFirebird;
        if (!FRutaFirebird.empty())
          log.Anotar("Carpeta base de Firebird: " + FRutaFirebird + ".");
        for (const auto& [de, a] : despliegue.copiados) {
          log.Anotar("Archivo del servidor copiado: " + de + " a " + a + ".");
          esperada.desplegados.push_back({de, a});
        }
        for (const std::string& a : despliegue.fallidos) esperada.yaInformados.insert(a);
        for (const std::string& p : despliegue.problemas) {
          log.Anotar("Problema: " + p);
          problemas.push_back(p);
        }
      }
    }
    // The module's password goes only to the registered server, as in the deployment.
    if (esperada.servidorLocal && InstanciasRegistradas(registro_).empty()) {
      esperada.servidorLocal = false;
      log.Anotar("No hay ninguna instancia de Firebird registrada: no se comprobará la clave "
                 "SYSDBA en el servidor local.");
    }
  } catch (const std::exception& e) {
    FCodigoSalida = CodigoSalida::NoCompletado;
    // The password was saved (or is of no further use): it leaves memory before the report.
    BorrarSecreto(FClaveSysDba);
    Informar(ventana_, std::string("La instalación no se completó: ") + e.what(),
             TipoDialogo::Error);
    return;
  }
  BorrarSecreto(FClaveSysDba);

  // The record was written: check what the run left.
  const std::vector<std::string> hallados = VerificarInstalacion(
      esperada, registro_, cifrado_, sistema_, servicios_,
      [this] { return ServidorFirebirdAtiende(registro_, red_); }, log);
  problemas.insert(problemas.end(), hallados.begin(), hallados.end());

  if (problemas.empty()) {
    FCodigoSalida = CodigoSalida::Instalado;
    Informar(ventana_, kInstalacionExitosa, TipoDialogo::Informacion);
  } else {
    FCodigoSalida = CodigoSalida::ConProblemas;
    std::string texto = kInstalacionConProblemas;
    for (const std::string& p : problemas) texto += "\n- " + p;
    Informar(ventana_, texto, TipoDialogo::Advertencia);
  }
}

}  // namespace vqx
