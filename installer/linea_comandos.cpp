#include "installer/linea_comandos.hpp"

#include "installer/aplicativos.hpp"
#include "installer/textos.hpp"

#include <string_view>

#include "platform/texto.hpp"
#include "version_producto.hpp"

namespace vqx {
namespace {

// The part after "NOMBRE=" when the switch has that name, compared without case.
std::optional<std::string> Valor(std::string_view cuerpo, std::string_view nombre) {
  if (cuerpo.size() < nombre.size() + 1 || cuerpo[nombre.size()] != '=') return std::nullopt;
  if (AMinusculas(cuerpo.substr(0, nombre.size())) != nombre) return std::nullopt;
  return std::string(cuerpo.substr(nombre.size() + 1));
}

// The spellings of /S that deployment tools bring from other installers.
constexpr std::string_view kSilenciosos[] = {"s", "silencioso", "quiet", "q", "qn", "silent",
                                             "verysilent"};
// Accepted and ignored: the installer never restarts Windows, a silent run shows no box, no
// run asks before it starts, and none can be cancelled half way.
constexpr std::string_view kSinEfecto[] = {"norestart", "noreiniciar", "suppressmsgboxes", "sp-",
                                           "nocancel"};
constexpr std::string_view kDesinstalar[] = {"desinstalar", "uninstall"};

bool Es(std::string_view nombre, const auto& lista) {
  for (std::string_view n : lista)
    if (nombre == n) return true;
  return false;
}

bool MismoArchivo(const std::string& a, const std::string& b, const ResolverRuta& completa) {
  if (!completa) return IgualesSinMayusculas(a, b);
  return IgualesSinMayusculas(completa(a), completa(b));
}

}  // namespace

const char kTextoUso[] =
    "Instalador de Tributa 2023, versión " VQX_VERSION ".\n"
    "\n"
    "Uso: InstalarTributa.exe [/S | /PASIVO] [/COMPROBAR] [/DESINSTALAR] "
    "[/APLICATIVO=CONTABLE|INMOBILIARIO] [/LOG[=<ruta>]] [/?]\n"
    "\n"
    "/S, /SILENCIOSO, /QUIET, /Q, /QN, /SILENT o /VERYSILENT:\n"
    "instala sin ventana ni mensajes, con el aplicativo indicado o, si no, con VANTRA Cobalto o "
    "VANTRA QX, o con el único instalado. Esta ayuda y los errores de la línea de comandos van "
    "entonces a un archivo nuevo en %TEMP%.\n"
    "/NORESTART, /NOREINICIAR, /SUPPRESSMSGBOXES, /SP- y /NOCANCEL se aceptan y no cambian "
    "nada.\n"
    "/PASIVO o /PASSIVE: instala con la ventana y sin preguntar nada, con el aplicativo indicado "
    "o el que tomaría /S: Continuar se pulsa solo y el resultado se muestra 5 segundos en la "
    "ventana, que luego se cierra. Con /S, /S manda.\n"
    "/COMPROBAR: no instala ni escribe nada: comprueba el registro de Tributa 2023, su carpeta y "
    "su archivo de datos, los archivos del servidor Firebird y, en una instalación servidor, que "
    "el servidor local acepte la clave; con /APLICATIVO, también que sea la de ese aplicativo. "
    "Muestra lo que encontró (con /S, solo en la bitácora) y termina con 0 si no hay problemas, "
    "1 si los hay y 4 si Tributa 2023 no está instalado.\n"
    "/DESINSTALAR o /UNINSTALL: quita Tributa 2023 del registro (conserva \"Programa\", los "
    "datos y Firebird); en la ventana, tras confirmarlo.\n"
    "/APLICATIVO=CONTABLE: instala para VANTRA Cobalto o VANTRA QX.\n"
    "/APLICATIVO=INMOBILIARIO: instala para Capulin/Aulas.\n"
    "/LOG=<ruta>: escribe la bitácora de la instalación en ese archivo (su carpeta debe "
    "existir; no se acepta un vínculo). "
    "Sin /LOG, o con /LOG solo, cada ejecución la escribe en un archivo nuevo "
    "%TEMP%\\InstalarTributa-<fecha>-<hora>-<proceso>.log; la del programa de instalación de "
    "Firebird va al lado, con \"-firebird\".\n"
    "/? o /AYUDA: muestra esta ayuda.\n"
    "Los modificadores se escriben con / o -, en mayúsculas o minúsculas.\n"
    "\n"
    "Códigos de salida:\n"
    "0: instalado, nada que informar (con /DESINSTALAR: desinstalado, o no estaba instalado).\n"
    "1: instalado con problemas (la lista está en la bitácora y en el mensaje final).\n"
    "2: no completado: un error detuvo la instalación o la desinstalación.\n"
    "3: la versión del servidor Firebird local no es compatible.\n"
    "4: no hay un aplicativo compatible instalado, o no está el indicado.\n"
    "5: línea de comandos no reconocida, o el archivo de /LOG no se pudo crear o no se "
    "acepta.\n"
    "6: ya hay otra instalación en curso, o un programa de instalación de Firebird que "
    "sigue en curso.\n"
    "7: cerrado por el usuario antes de instalar.\n"
    "3010: instalado, nada que informar; el programa de instalación de Firebird pide "
    "reiniciar Windows (el instalador no lo reinicia).";

OpcionesLinea AnalizarLineaComandos(const std::vector<std::string>& argumentos,
                                    const ResolverRuta& completa) {
  OpcionesLinea o;
  bool logTemporal = false;  // a bare /LOG
  const auto fallar = [&o](std::string texto) {
    if (!o.error) o.error = std::move(texto);  // the first fault is the one worth reading
  };
  for (const std::string& a : argumentos) {
    if (a.size() < 2 || (a[0] != '/' && a[0] != '-')) {
      fallar(TextoArgumentoNoReconocido(a));
      continue;
    }
    const std::string_view cuerpo = std::string_view(a).substr(1);
    const std::string nombre = AMinusculas(cuerpo);
    if (nombre == "?" || nombre == "ayuda") {
      o.ayuda = true;
    } else if (Es(nombre, kSilenciosos)) {
      o.silencioso = true;
    } else if (nombre == "comprobar") {
      o.comprobar = true;
    } else if (nombre == "pasivo" || nombre == "passive") {
      o.pasivo = true;
    } else if (Es(nombre, kDesinstalar)) {
      o.desinstalar = true;
    } else if (Es(nombre, kSinEfecto)) {
      // accepted: nothing changes
    } else if (nombre == "log") {
      if (o.log) fallar(kDosBitacoras);
      logTemporal = true;
    } else if (auto v = Valor(cuerpo, "aplicativo")) {
      if (v->empty()) {
        fallar(TextoFaltaValorArgumento(a));
        continue;
      }
      const std::string valor = AMinusculas(*v);
      std::optional<AplicativoPedido> pedido;
      for (const HostSoportado& host : kHostsSoportados)
        if (valor == AMinusculas(host.nombreLinea))
          pedido = static_cast<AplicativoPedido>(host.etiqueta);
      if (!pedido)
        fallar(TextoAplicativoNoReconocido(a));
      else if (o.aplicativo && *o.aplicativo != *pedido)
        fallar(kDosAplicativos);
      else
        o.aplicativo = pedido;
    } else if (auto ruta = Valor(cuerpo, "log")) {
      if (ruta->empty())
        fallar(TextoFaltaValorArgumento(a));
      else if (logTemporal || (o.log && !MismoArchivo(*o.log, *ruta, completa)))
        fallar(kDosBitacoras);
      else if (!o.log)
        o.log = std::move(*ruta);  // the first spelling of the file
    } else {
      fallar(TextoArgumentoNoReconocido(a));
    }
  }
  if (o.comprobar && o.pasivo) fallar(kComprobarConPasivo);
  if (o.desinstalar && (o.comprobar || o.pasivo)) fallar(kDesinstalarConComprobarOPasivo);
  // The record is removed whichever host it belongs to: a host named here would suggest a
  // condition that the uninstall does not check.
  if (o.desinstalar && o.aplicativo) fallar(kDesinstalarConAplicativo);
  return o;
}

}  // namespace vqx
