#include "firebird/despliegue.hpp"

#include "firebird/escucha.hpp"
#include "firebird/ruta_base.hpp"
#include "firebird/textos.hpp"

namespace vqx {
namespace {

// A folder ending in its separator as the system names it: without that separator, unless it is
// a drive's root.
std::string Nivel(const std::string& carpeta) {
  return carpeta.size() <= 3 ? carpeta : carpeta.substr(0, carpeta.size() - 1);
}

// The first of the folder and the folders below it on the way to a server file that is a link.
std::optional<std::string> VinculoEnCamino(Sistema& sistema, const std::string& carpeta) {
  std::string nivel = Nivel(carpeta);
  if (sistema.QueHay(nivel) == Entrada::Vinculo) return TextoVinculoEnRuta(nivel);
  for (const ArchivoServidor& archivo : kArchivosServidor) {
    const std::string_view destino = archivo.destino;
    for (std::size_t i = destino.find('\\'); i != std::string_view::npos;
         i = destino.find('\\', i + 1)) {
      nivel = carpeta;
      nivel += destino.substr(0, i);
      if (sistema.QueHay(nivel) == Entrada::Vinculo) return TextoVinculoEnRuta(nivel);
    }
  }
  return std::nullopt;
}

// What is where a server file goes: true when the copy may go on. A link or a folder there is
// never written through, nor replaced: that file's problem.
bool SinVinculoEnElArchivo(Entrada hay, const std::string& destino,
                           ResultadoDespliegue& resultado) {
  if (hay != Entrada::Vinculo && hay != Entrada::Carpeta) return true;
  resultado.problemas.push_back({destino, TextoNoEsArchivoComun(kArchivoDelServidor, destino)});
  return false;
}

// Copies one server file with the shell; a refused copy is listed and does not stop the next
// one.
void CopiarConShell(Sistema& sistema, const std::string& origen, const std::string& destino,
                    ResultadoDespliegue& resultado) {
  if (!SinVinculoEnElArchivo(sistema.QueHay(destino), destino, resultado)) return;
  const int codigo = sistema.CopiarArchivoShell(origen, destino);
  if (codigo == 0)
    resultado.copiados.emplace_back(origen, destino);
  else
    resultado.problemas.push_back({destino, TextoCopiaFallida(origen, destino, codigo)});
}

// Copies one missing server file into a registered instance folder, created new; one that is
// there is kept.
void Completar(Sistema& sistema, const std::string& origen, const std::string& instancia,
               const char* destinoBajoInstancia, ResultadoDespliegue& resultado) {
  const std::string destino = instancia + destinoBajoInstancia;
  const Entrada hay = sistema.QueHay(destino);
  if (hay == Entrada::Archivo) {
    resultado.conservados.push_back(destino);
    return;
  }
  if (!SinVinculoEnElArchivo(hay, destino, resultado)) return;
  // The chain starts at the instance's parent: the instance folder is one of its checked levels.
  const std::size_t barra = instancia.size() <= 3
                                ? std::string::npos
                                : instancia.find_last_of("\\/", instancia.size() - 2);
  const std::size_t corte = barra == std::string::npos ? instancia.size() - 1 : barra;
  try {
    if (sistema.CopiarArchivoNuevo(origen, instancia.substr(0, corte),
                                   instancia.substr(corte) + destinoBajoInstancia))
      resultado.copiados.emplace_back(origen, destino);
    else
      resultado.problemas.push_back({destino, TextoCopiaFallida(origen, destino, std::nullopt)});
  } catch (const std::exception& e) {
    resultado.problemas.push_back({destino, e.what()});
  }
}

}  // namespace

std::optional<std::string> ProblemaCarpetaInstancia(Sistema& sistema,
                                                    const std::string& carpeta) {
  const std::string nivel = Nivel(carpeta);
  switch (sistema.QueHay(nivel)) {
    case Entrada::Carpeta:
      break;
    case Entrada::Vinculo:
      return TextoVinculoEnRuta(nivel);
    case Entrada::Nada:
    case Entrada::Archivo:
      return TextoInstanciaNoExiste(carpeta);
  }
  bool servidor = false;
  for (const char* programa : kProgramasInstancia)
    servidor = servidor || sistema.QueHay(carpeta + programa) == Entrada::Archivo;
  if (!servidor) return TextoInstanciaSinServidor(carpeta);
  return VinculoEnCamino(sistema, carpeta);
}

ResultadoDespliegue CompletarArchivosFirebird(Sistema& sistema,
                                              const InstalacionFirebird& firebird) {
  ResultadoDespliegue resultado;
  try {
    const std::vector<std::string> carpetas = firebird.CarpetasInstancia();
    if (carpetas.empty()) return resultado;
    const std::string& instancia = carpetas.front();
    if (std::optional<std::string> problema = ProblemaCarpetaInstancia(sistema, instancia)) {
      resultado.problemas.push_back({{}, std::move(*problema)});
      return resultado;
    }
    resultado.rutaFirebird = instancia;
    const std::string carpeta = sistema.CarpetaInstalador();
    for (const ArchivoServidor& archivo : kArchivosServidor)
      Completar(sistema, carpeta + "\\" + archivo.origen, instancia, archivo.destino, resultado);
  } catch (const std::exception& e) {
    resultado.problemas.push_back({{}, std::string(kSinArchivosServidor) + e.what()});
  }
  return resultado;
}

ResultadoDespliegue CopiarArchivosFirebird(ServiciosFirebird& servicios, Sistema& sistema,
                                           const InstalacionFirebird& firebird, Red& red,
                                           const Avance& avance, const std::string& claveSysDba) {
  ResultadoDespliegue resultado;
  // Why the deployment as a whole did not happen, when it did not.
  std::string sinDespliegue;
  try {
    // Files go only into the registered server's folder. Without a registration there is
    // nothing to check the answer against, so the password is not sent to whatever listens.
    const std::vector<std::string> registradas = firebird.Instancias();
    if (registradas.empty()) {
      resultado.problemas.push_back({{}, kSinInstanciaRegistrada});
      return resultado;
    }
    EstadoPuerto puerto;
    const std::optional<std::string> sinServidor = EsperarServidorFirebird(
        firebird, red, avance, kEsperaServidorNuevo, kPasoEspera, &puerto);
    resultado.puerto = puerto;
    if (sinServidor) {
      sinDespliegue = kSinArchivosServidor + *sinServidor;
    } else if (!puerto.AdmiteClave()) {
      // The password goes only to a server program of the registered installation.
      sinDespliegue = kSinArchivosServidor + puerto.detalle;
    } else {
      const CarpetaBase base =
          AceptarCarpetaBase(RutaBaseFirebird(servicios, claveSysDba), registradas);
      if (base.raiz.empty()) {
        sinDespliegue = base.problema;
      } else if (const std::optional<std::string> vinculo = VinculoEnCamino(sistema, base.raiz)) {
        // The shell's copy follows links: none on the way.
        sinDespliegue = kSinArchivosServidor + *vinculo;
      } else {
        resultado.rutaFirebird = base.raiz;
        const std::string carpeta = sistema.CarpetaInstalador();
        for (const ArchivoServidor& archivo : kArchivosServidor)
          CopiarConShell(sistema, carpeta + "\\" + archivo.origen,
                         resultado.rutaFirebird + archivo.destino, resultado);
      }
    }
  } catch (const std::exception& e) {
    sinDespliegue = std::string(kSinArchivosServidor) + e.what();
  }
  if (!sinDespliegue.empty()) resultado.problemas.push_back({{}, std::move(sinDespliegue)});
  return resultado;
}

}  // namespace vqx
