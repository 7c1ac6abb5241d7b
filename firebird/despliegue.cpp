#include "firebird/despliegue.hpp"

#include "firebird/escucha.hpp"
#include "firebird/ruta_base.hpp"
#include "firebird/textos.hpp"

namespace vqx {
namespace {

// Copies one server file; a refused copy is listed and does not stop the next one.
void Copiar(Sistema& sistema, const std::string& origen, const std::string& destino,
            ResultadoDespliegue& resultado) {
  const int codigo = sistema.CopiarArchivoShell(origen, destino);
  if (codigo == 0) {
    resultado.copiados.emplace_back(origen, destino);
    return;
  }
  resultado.fallidos.push_back(destino);
  resultado.problemas.push_back(TextoCopiaFallida(origen, destino, codigo));
}

}  // namespace

ResultadoDespliegue CompletarArchivosFirebird(Sistema& sistema,
                                              const InstalacionFirebird& firebird) {
  ResultadoDespliegue resultado;
  try {
    const std::vector<std::string> carpetas = firebird.CarpetasInstancia();
    if (carpetas.empty()) return resultado;
    resultado.rutaFirebird = carpetas.front();
    const std::string carpeta = sistema.CarpetaInstalador();
    for (const ArchivoServidor& archivo : kArchivosServidor) {
      const std::string destino = resultado.rutaFirebird + archivo.destino;
      if (sistema.ExisteArchivo(destino)) {
        resultado.conservados.push_back(destino);
        continue;
      }
      Copiar(sistema, carpeta + "\\" + archivo.origen, destino, resultado);
    }
  } catch (const std::exception& e) {
    resultado.problemas.push_back(std::string(kSinArchivosServidor) + e.what());
  }
  return resultado;
}

ResultadoDespliegue CopiarArchivosFirebird(ServiciosFirebird& servicios, Sistema& sistema,
                                           const InstalacionFirebird& firebird, Red& red,
                                           const Avance& avance, const std::string& claveSysDba) {
  ResultadoDespliegue resultado;
  try {
    // Files go only into the registered server's folder. Without a registration there is
    // nothing to check the answer against, so the password is not sent to whatever listens.
    const std::vector<std::string> registradas = firebird.Instancias();
    if (registradas.empty()) {
      resultado.problemas.push_back(kSinInstanciaRegistrada);
      return resultado;
    }
    EstadoPuerto puerto;
    const std::optional<std::string> sinServidor = EsperarServidorFirebird(
        firebird, red, avance, kEsperaServidorNuevo, kPasoEspera, &puerto);
    resultado.puerto = puerto;
    if (sinServidor) {
      resultado.problemas.push_back(kSinArchivosServidor + *sinServidor);
      return resultado;
    }
    // The password goes only to a server program of the registered installation.
    if (!resultado.puerto->AdmiteClave()) {
      resultado.problemas.push_back(kSinArchivosServidor + resultado.puerto->detalle);
      return resultado;
    }
    const CarpetaBase base =
        AceptarCarpetaBase(RutaBaseFirebird(servicios, claveSysDba), registradas);
    if (base.raiz.empty()) {
      resultado.problemas.push_back(base.problema);
      return resultado;
    }
    resultado.rutaFirebird = base.raiz;
    const std::string carpeta = sistema.CarpetaInstalador();
    for (const ArchivoServidor& archivo : kArchivosServidor)
      Copiar(sistema, carpeta + "\\" + archivo.origen, resultado.rutaFirebird + archivo.destino,
             resultado);
  } catch (const std::exception& e) {
    resultado.problemas.push_back(
        std::string(kSinArchivosServidor) + e.what());
  }
  return resultado;
}

}  // namespace vqx
