#pragma once
// The platform layer's texts for the user and for the log that support reads, together so that
// they can be read and reviewed as one. Most are errors that a caller shows or logs as they come.
// A text built around a name, a path or a code is a function here; the code that uses it only
// calls it.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vqx {

// A failure and its cause: "<que> (<causa>)." (the cause is the system's text for its code, or
// what the loader said).
std::string TextoConCausa(std::string_view que, std::string_view causa);
// The system's text for an error code, after "código <n>"; `texto` may be empty.
std::string TextoCodigoSistema(unsigned long codigo, std::string_view texto);

// Texts that do not convert between UTF-8 and UTF-16.
inline constexpr char kUtf8NoValido[] = "Texto UTF-8 no válido.";
inline constexpr char kUtf16NoValido[] = "Texto UTF-16 no válido.";

// Libraries loaded by full path. kSinCargaSegura: what the installer says, and then ends, where
// libraries cannot be loaded safely.
inline constexpr char kSinCargaSegura[] =
    "Este Windows no puede cargar bibliotecas de forma segura: falta la actualización de "
    "seguridad de Windows 7 del año 2011 (KB2533623). Instale las actualizaciones de Windows y "
    "ejecute nuevamente la instalación de Tributa 2023.";
inline constexpr char kCargaNoLimitada[] =
    "No se pudo limitar la carga de bibliotecas a la carpeta del sistema";
inline constexpr char kMotivoDesconocido[] = "motivo desconocido";
std::string TextoBibliotecaNoCargada(std::string_view ruta);
std::string TextoBibliotecaSinRutaCompleta(std::string_view ruta);
std::string TextoSinSimbolo(std::string_view biblioteca, std::string_view simbolo);

// The system's facts the installer asks for.
inline constexpr char kSinCarpetaSistema[] = "No se pudo obtener la carpeta del sistema";
inline constexpr char kSinListaProcesos[] = "No se pudo obtener la lista de procesos";
inline constexpr char kIsWow64Fallo[] = "IsWow64Process falló";
inline constexpr char kSinRutaInstalador[] = "No se pudo obtener la ruta del instalador";
// `familia`: "IPv4" or "IPv6".
std::string TextoTablaTcpNoLeida(std::string_view familia);
inline constexpr char kTablaServiciosNoLeida[] = "No se pudo leer la tabla de servicios del sistema";

// The registry, by the key's path under HKEY_LOCAL_MACHINE.
std::string TextoRegistroValorNoEsTexto(std::string_view nombre, std::string_view ruta,
                                        unsigned long tipo);
std::string TextoRegistroValorNoLeido(std::string_view nombre, std::string_view ruta);
std::string TextoRegistroValorNoEscrito(std::string_view nombre, std::string_view ruta);
std::string TextoRegistroValorNoBorrado(std::string_view nombre, std::string_view ruta);
std::string TextoRegistroClaveNoCreada(std::string_view ruta);
std::string TextoRegistroClaveNoConsultada(std::string_view ruta);
std::string TextoRegistroClaveNoBorrada(std::string_view ruta);

// The administrator's log file. The first line of every log starts so, after its time stamp.
inline constexpr char kEncabezadoBitacora[] = "Instalador de Tributa 2023, versión ";
std::string TextoBitacoraSinRuta(std::string_view ruta);
std::string TextoBitacoraNoCreada(std::string_view ruta);
std::string TextoBitacoraNoExaminada(std::string_view ruta);
std::string TextoBitacoraNoLeida(std::string_view ruta);
std::string TextoBitacoraNoVaciada(std::string_view ruta);
inline constexpr char kSinCarpetaTemporal[] = "No se pudo obtener la carpeta temporal";
// A log file just created that, opened again, is another file (it was swapped meanwhile).
std::string TextoBitacoraReemplazada(std::string_view ruta);
// Why a file is not taken for the log.
std::string TextoBitacoraEsVinculo(std::string_view ruta);
std::string TextoBitacoraConVariosNombres(std::string_view ruta, unsigned long nombres);
std::string TextoBitacoraAjena(std::string_view ruta);
std::string TextoBitacoraEnOtraRuta(std::string_view ruta, std::string_view final);

// The cipher library. `funcion` is its entry point: "EncriptarCadena" or "DesEncriptarCadena".
std::string TextoCifradoNoCargado(std::string_view biblioteca);
// `que` (a text above) with the folders looked in and the system's text for the code.
std::string TextoCifradoBuscado(std::string_view que, std::string_view carpetaInstalador,
                                std::string_view carpetaSistema, std::string_view causa);
std::string TextoCifradoSinFuncion(std::string_view ruta, std::string_view funcion);
std::string TextoCaracterSinPagina(std::uint16_t pagina);
std::string TextoLargoParaCifrado();
// What the library answered that is not a text: `direccion` in hexadecimal.
std::string TextoCifradoResultadoNulo(std::string_view funcion);
std::string TextoCifradoDireccionInvalida(std::string_view funcion, std::string_view direccion);
std::string TextoCifradoLongitudNegativa(std::string_view funcion, std::int32_t cuenta);
std::string TextoCifradoResultadoLargo(std::string_view funcion, std::int32_t cuenta,
                                       std::int32_t maximo);
std::string TextoCifradoSinRespuesta(std::string_view funcion, long long segundos);

// A fault that stops the installer, for the log. `codigo` and `direccion` in hexadecimal;
// `modulo` is where the fault happened: a path, or one of the two texts below.
inline constexpr char kFalloSinDetalle[] = "El instalador se detuvo por un fallo.";
std::string TextoFalloExcepcion(std::string_view codigo, std::string_view modulo,
                                std::string_view direccion);
inline constexpr char kFueraDeModulo[] = "fuera de todo módulo";
inline constexpr char kModuloSinNombre[] = "un módulo sin nombre";

// The log's lines about the machine and the account the run is under.
inline constexpr char kWindowsDesconocido[] = "Windows (versión desconocida)";
std::string TextoVersionWindows(unsigned long mayor, unsigned long menor,
                                unsigned long compilacion);
// `causa`: the system's text for why it could not be told.
std::string TextoCuentaNoSabida(std::string_view causa);
std::string TextoNombreCuentaDesconocido(std::string_view causa);
// `elevada`: nothing when it could not be told.
std::string TextoLineaCuenta(std::string_view nombre, std::optional<bool> elevada);

}  // namespace vqx
