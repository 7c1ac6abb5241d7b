#include "firebird/despliegue.hpp"

#include "firebird/ruta_base.hpp"
#include "platform/producto.hpp"
#include "platform/texto.hpp"

namespace vqx {

ResultadoDespliegue CopiarArchivosFirebird(ServiciosFirebird& servicios, Sistema& sistema,
                                           const std::string& claveSysDba) {
  ResultadoDespliegue resultado;
  try {
    resultado.rutaFirebird =
        CortarCaracteres(RutaBaseFirebird(servicios, claveSysDba), kCapacidadRuta);
    const std::string carpeta = sistema.CarpetaInstalador();
    for (const ArchivoServidor& archivo : kArchivosServidor) {
      const std::string origen = carpeta + "\\" + archivo.origen;
      const std::string destino = resultado.rutaFirebird + archivo.destino;
      // A refused copy does not stop the next one.
      const int codigo = sistema.CopiarArchivoShell(origen, destino);
      if (codigo == 0) {
        resultado.copiados.emplace_back(origen, destino);
        continue;
      }
      resultado.fallidos.push_back(destino);
      resultado.problemas.push_back("No se pudo copiar " + origen + " a " + destino +
                                    " (código " + std::to_string(codigo) + ").");
    }
  } catch (const std::exception& e) {
    resultado.problemas.push_back(
        std::string("No se pudieron copiar los archivos del servidor Firebird: ") + e.what());
  }
  return resultado;
}

}  // namespace vqx
