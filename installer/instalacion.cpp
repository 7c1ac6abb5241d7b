// The installation run that "Continuar" starts.
#include <chrono>
#include <cstdio>

#include "firebird/despliegue.hpp"
#include "firebird/escucha.hpp"
#include "firebird/presencia.hpp"
#include "installer/controlador.hpp"

namespace vqx {
namespace {

constexpr char kSubcarpetaModulo[] = "\\Ravozo QX\\";
constexpr char kArchivoSemilla[] = "\\vantraxx.mqx";

void Informar(Ventana& ventana, const std::string& texto, TipoDialogo tipo) {
  ventana.MostrarMensaje(texto, tipo, static_cast<Botones>(Boton::Aceptar));
}

std::string Segundos(std::chrono::steady_clock::duration d) {
  char texto[32];
  std::snprintf(texto, sizeof(texto), "%.1f",
                std::chrono::duration<double>(d).count());
  return texto;
}

}  // namespace

std::string RutaPadre(std::string_view ruta) {
  const auto p = ruta.find_last_of('\\');
  if (p == std::string_view::npos) return {};
  return std::string(ruta.substr(0, p));
}

void TFrmInstalacion::EjecutarInstalacion() {
  Bitacora& log = *bitacora_;
  const std::optional<int> etiqueta = cxRdnVersion_.EtiquetaSeleccionada();
  if (!etiqueta) {
    if (cxRdnVersion_.CantidadOpciones() == 0) {
      FCodigoSalida = CodigoSalida::SinAplicativo;
      Informar(ventana_, kSinAplicativos, TipoDialogo::Advertencia);
      ventana_.Cerrar();
    } else {
      // The user can still pick one: the window stays.
      Informar(ventana_, kElijaAplicativo, TipoDialogo::Advertencia);
    }
    return;
  }

  std::vector<std::string> problemas;
  InstalacionEsperada esperada;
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
      const std::optional<std::string> problema = InstalarFirebird(sistema_, ventana_);
      const std::string duracion = Segundos(std::chrono::steady_clock::now() - inicio);
      if (problema) {
        listar(kProgramaFirebird, *problema);
        log.Anotar("El programa de instalación de Firebird duró " + duracion + " s.");
      } else {
        log.Anotar("El programa de instalación de Firebird terminó con el código 0 en " +
                   duracion + " s.");
      }
      // The server just installed may need a moment before it listens.
      if (auto sinServidor = EsperarServidorFirebird(registro_, red_, ventana_)) {
        listar("servidor", "No se pudieron copiar los archivos del servidor Firebird: " +
                               *sinServidor);
      } else {
        ResultadoDespliegue despliegue =
            CopiarArchivosFirebird(servicios_, sistema_, FClaveSysDba);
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
  } catch (const std::exception& e) {
    FCodigoSalida = CodigoSalida::NoCompletado;
    Informar(ventana_, std::string("La instalación no se completó: ") + e.what(),
             TipoDialogo::Error);
    ventana_.Cerrar();
    return;
  }

  // The record was written: check what the run left.
  const std::vector<std::string> hallados = VerificarInstalacion(
      esperada, registro_, sistema_, servicios_,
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
  ventana_.Cerrar();
}

}  // namespace vqx
