// The installation run that "Continuar" starts.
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

}  // namespace

std::string RutaPadre(std::string_view ruta) {
  const auto p = ruta.find_last_of('\\');
  if (p == std::string_view::npos) return {};
  return std::string(ruta.substr(0, p));
}

void TFrmInstalacion::EjecutarInstalacion() {
  const std::optional<int> etiqueta = cxRdnVersion_.EtiquetaSeleccionada();
  if (!etiqueta) {
    if (cxRdnVersion_.CantidadOpciones() == 0) {
      Informar(ventana_, kSinAplicativos, TipoDialogo::Advertencia);
      ventana_.Cerrar();
    } else {
      // The user can still pick one: the window stays.
      Informar(ventana_, kElijaAplicativo, TipoDialogo::Advertencia);
    }
    return;
  }

  std::vector<std::string> problemas;
  try {
    if (*etiqueta != kEtiquetaContable && *etiqueta != kEtiquetaInmobiliario)
      throw ErrorInstalador("La opción elegida no corresponde a ningún aplicativo (etiqueta " +
                            std::to_string(*etiqueta) + ").");
    const TAplicativoHost& host = *etiqueta == kEtiquetaContable ? FContable : FInmobiliario;

    if (host.EsCliente) {
      FTipo = "C";
      FServidor = host.Servidor;
    } else {
      FTipo = "S";
    }

    FArchivos = RutaPadre(host.Archivos);
    FBaseDatos = RutaPadre(host.BaseDatos);
    const std::string modulo = std::string(kSubcarpetaModulo) + kEdicion;
    if (!sistema_.CrearCarpetas(FArchivos + modulo))
      problemas.push_back("No se pudo crear la carpeta de datos " + FArchivos + modulo + ".");
    FArchivos += modulo;
    FBaseDatos += modulo;

    const std::string origen = FPrograma + kArchivoSemilla;
    const std::string destino = FArchivos + kArchivoSemilla;
    if (!sistema_.CopiarArchivo(origen, destino))
      problemas.push_back("No se pudo copiar el archivo inicial " + origen + " a " + destino + ".");

    GuardarConfiguracion();

    if (!FirebirdInstalado(registro_, sistema_, ventana_)) {
      if (auto problema = InstalarFirebird(sistema_, ventana_)) problemas.push_back(*problema);
      // The server just installed may need a moment before it listens.
      if (auto sinServidor = EsperarServidorFirebird(registro_, red_, ventana_)) {
        problemas.push_back("No se pudieron copiar los archivos del servidor Firebird: " +
                            *sinServidor);
      } else {
        ResultadoDespliegue despliegue =
            CopiarArchivosFirebird(servicios_, sistema_, FClaveSysDba);
        FRutaFirebird = despliegue.rutaFirebird;
        problemas.insert(problemas.end(), despliegue.problemas.begin(),
                         despliegue.problemas.end());
      }
    }
  } catch (const std::exception& e) {
    Informar(ventana_, std::string("La instalación no se completó: ") + e.what(),
             TipoDialogo::Error);
    ventana_.Cerrar();
    return;
  }

  if (problemas.empty()) {
    Informar(ventana_, kInstalacionExitosa, TipoDialogo::Informacion);
  } else {
    std::string texto = kInstalacionConProblemas;
    for (const std::string& p : problemas) texto += "\n- " + p;
    Informar(ventana_, texto, TipoDialogo::Advertencia);
  }
  ventana_.Cerrar();
}

}  // namespace vqx
