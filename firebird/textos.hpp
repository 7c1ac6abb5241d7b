#pragma once
// The Firebird layer's texts for the user, together so that they can be read and reviewed as
// one. The layer shows none of them: it reports them (progress) or returns them (problems), and
// a front end shows them. A text built around a name, a path or a code is a function here; the
// code that uses it only calls it.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vqx {

// Progress, while a step waits.
inline constexpr char kProgresoFirebird[] = "Instalando Firebird, por favor espere...";
inline constexpr char kProgresoEsperaServidor[] =
    "Esperando que el servidor Firebird atienda, por favor espere...";

// Why the server files were not deployed.
inline constexpr char kSinArchivosServidor[] =
    "No se pudieron copiar los archivos del servidor Firebird: ";
inline constexpr char kSinInstanciaRegistrada[] =
    "No se copiaron los archivos del servidor Firebird: no hay ninguna instancia de Firebird "
    "registrada (valor \"DefaultInstance\" de HKEY_LOCAL_MACHINE\\SOFTWARE\\Firebird "
    "Project\\Firebird Server\\Instances).";

// Texts built around names, paths and codes (firebird/textos.cpp).

// The setup program. `programa`: its full path; `argumentos`: its switches.
std::string TextoProgramaFirebird(std::string_view programa, std::string_view argumentos);
// Its own log: the name asked for was taken, or none could be created (`motivo`).
std::string TextoBitacoraSetupOtroNombre(std::string_view pedida, std::string_view usada);
std::string TextoSetupSinBitacora(std::string_view motivo);
std::string TextoSetupNoEncontrado(std::string_view programa);
std::string TextoSetupNoIniciado(std::string_view programa, std::uint32_t codigo);
std::string TextoSetupSigueAlPlazo(std::uint32_t proceso);
std::string TextoSetupEsperaFallida(std::uint32_t codigo);
inline constexpr char kSetupPideReinicioAntes[] =
    "El programa de instalación de Firebird terminó con el código 8: no puede instalar hasta que "
    "se reinicie Windows. Reinicie Windows y ejecute nuevamente la instalación.";
std::string TextoSetupTermino(std::uint32_t codigo);
// The setups still running, each as " (proceso <pid>, <imagen>)".
std::string TextoSetupEnCurso(std::string_view procesos);
std::string TextoProcesoEnCurso(std::uint32_t proceso, std::string_view imagen);
// A process of the setup's name that does not count: it runs without elevation, or whether it
// does could not be told (`conocido` false).
std::string TextoSetupNoContado(std::uint32_t proceso, std::string_view imagen,
                                bool conocido);

// The server files and the base folder the server reports. A copy's code, when it has one.
std::string TextoCopiaFallida(std::string_view origen, std::string_view destino,
                              std::optional<int> codigo);
inline constexpr char kArchivoDelServidor[] = "El archivo del servidor";
// A link or a folder where a file is to be kept or written. `que` names the file:
// kArchivoDelServidor, or the installer's name for its data file.
std::string TextoNoEsArchivoComun(std::string_view que, std::string_view ruta);
// The registered instance folder the server files go to, and the registration's value that
// names it (`valor`: its text as read).
std::string TextoInstanciaNoExiste(std::string_view carpeta);
std::string TextoInstanciaSinServidor(std::string_view carpeta);
std::string TextoInstanciaExpandible(std::string_view valor);
std::string TextoInstanciaNoCompleta(std::string_view valor);
std::string TextoSinCarpetaBase(std::string_view servidor);
// `nombres`: the registered folders, each quoted, joined by " o ".
std::string TextoBaseNoLocal(std::string_view informada, std::string_view nombres);
std::string TextoBaseAjena(std::string_view informada, std::string_view nombres);
std::string TextoBaseLarga(std::string_view informada, std::size_t capacidad,
                           std::string_view nombres);

// Who listens on the server's port. Nothing listening: what to do, naming the server's service
// when the service table shows it (`servicio` empty otherwise).
std::string TextoNoAtiende(std::string_view servidor, std::uint16_t puerto,
                           std::string_view servicio);
// `quien` names the holder and says why it is not taken for the server.
std::string TextoPuertoAjeno(std::uint16_t puerto, std::string_view servidor,
                             std::string_view quien);
std::string TextoProcesoNoAbierto(std::uint32_t proceso);
std::string TextoImagenAjena(std::string_view imagen);
std::string TextoSinTablaTcp(std::uint16_t puerto, std::string_view error);
// A registered server program that may not get a password: not run as a service, or its
// account could not be told (`conocida` false).
std::string TextoServidorSinServicio(std::string_view imagen, std::uint32_t proceso,
                                     bool conocida);
std::string TextoPuertoSinDueno(std::uint16_t puerto, std::string_view servidor);

// The version gate's reading.
inline constexpr char kSinComprobar[] = "sin comprobar";
std::string TextoSinComprobar(std::string_view porque);
std::string TextoVersionLeida(std::string_view version, bool compatible);
std::string TextoSinVersion(std::string_view servidor);

// The services call and its answer.
std::string TextoSinRespuesta(std::string_view servidor);
// `motivos`: why each candidate did not load, or empty.
std::string TextoSinBibliotecaCliente(std::string_view motivos);
inline constexpr char kErrorSinTexto[] = "sin texto";
// `que` names the field: "nombre del servicio", "pedido", "clave"...
std::string TextoCampoLargo(std::string_view que);
std::string TextoCampoLargoMaximo(std::string_view que, std::size_t maximo);
std::string TextoRespuestaCortada(std::uint8_t elemento, std::size_t posicion);
inline constexpr char kRespuestaTruncada[] =
    "La respuesta del servicio de Firebird está truncada: no cupo en el búfer.";
std::string TextoElementoDesconocido(std::uint8_t elemento, std::size_t posicion);
inline constexpr char kRespuestaSinFin[] =
    "La respuesta del servicio de Firebird no tiene marca de fin.";
std::string TextoRespuestaTextoLargo(std::uint8_t elemento);

}  // namespace vqx
