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
// Accepted and ignored: the installer never restarts Windows, and a silent run shows no box.
constexpr std::string_view kSinEfecto[] = {"norestart", "noreiniciar", "suppressmsgboxes"};

bool Es(std::string_view nombre, const auto& lista) {
  for (std::string_view n : lista)
    if (nombre == n) return true;
  return false;
}

}  // namespace

const char kTextoUso[] =
    "Instalador de Tributa 2023, versión " VQX_VERSION ".\n"
    "\n"
    "Uso: InstalarTributa.exe [/S | /PASIVO] [/COMPROBAR] [/APLICATIVO=CONTABLE|INMOBILIARIO] "
    "[/LOG=<ruta>] [/?]\n"
    "\n"
    "/S, /SILENCIOSO, /QUIET, /Q, /QN, /SILENT o /VERYSILENT:\n"
    "instala sin ventana ni mensajes, con el aplicativo indicado o, sin él, con VANTRA Cobalto "
    "o VANTRA QX si está instalado, si no con el único aplicativo instalado. Con cualquiera de "
    "ellos tampoco se muestran esta ayuda ni los errores de la línea de comandos: van a un "
    "archivo nuevo en %TEMP%.\n"
    "/NORESTART, /NOREINICIAR y /SUPPRESSMSGBOXES se aceptan y no cambian nada: el instalador "
    "nunca reinicia Windows.\n"
    "/PASIVO o /PASSIVE: instala con la ventana pero sin preguntar nada: con el aplicativo "
    "indicado o el que tomaría /S, Continuar se pulsa solo, la ventana muestra el avance y, en "
    "lugar del mensaje final, el resultado durante 5 segundos; luego se cierra. Ningún mensaje "
    "espera una respuesta. Con /S, /S manda.\n"
    "/COMPROBAR: no instala ni escribe nada: comprueba lo que hay en este equipo (el registro "
    "de Tributa 2023, su carpeta y su archivo de datos, los archivos del servidor Firebird y, en "
    "una instalación servidor, que el servidor local acepte la clave) y muestra lo que encontró; "
    "con /S, solo en la bitácora. Con /APLICATIVO comprueba además que la clave guardada sea la "
    "de ese aplicativo. Termina con 0 si no encontró problemas, 1 si los hay y 4 si Tributa 2023 "
    "no está instalado.\n"
    "/APLICATIVO=CONTABLE: instala para VANTRA Cobalto o VANTRA QX.\n"
    "/APLICATIVO=INMOBILIARIO: instala para Capulin/Aulas.\n"
    "/LOG=<ruta>: escribe la bitácora de la instalación en ese archivo (su carpeta debe "
    "existir; no se acepta un vínculo). "
    "Sin /LOG, una instalación silenciosa la escribe en un archivo nuevo "
    "%TEMP%\\InstalarTributa-<fecha>-<hora>-<proceso>.log.\n"
    "/? o /AYUDA: muestra esta ayuda.\n"
    "Los modificadores se escriben con / o -, en mayúsculas o minúsculas.\n"
    "\n"
    "Códigos de salida:\n"
    "0: instalado, nada que informar.\n"
    "1: instalado con problemas (la lista está en la bitácora y en el mensaje final).\n"
    "2: no completado: un error detuvo la instalación.\n"
    "3: la versión del servidor Firebird local no es compatible.\n"
    "4: no hay un aplicativo compatible instalado, o no está el indicado.\n"
    "5: línea de comandos no reconocida, o el archivo de /LOG no se pudo crear o no se "
    "acepta.\n"
    "6: ya hay otra instalación en curso, o un programa de instalación de Firebird que "
    "sigue en curso.\n"
    "7: cerrado por el usuario antes de instalar.\n"
    "3010: instalado, nada que informar; el programa de instalación de Firebird pide "
    "reiniciar Windows (el instalador no lo reinicia).";

OpcionesLinea AnalizarLineaComandos(const std::vector<std::string>& argumentos) {
  OpcionesLinea o;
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
    } else if (Es(nombre, kSinEfecto)) {
      // accepted: nothing changes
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
      else if (o.log && *o.log != *ruta)
        fallar(kDosBitacoras);
      else
        o.log = std::move(*ruta);
    } else {
      fallar(TextoArgumentoNoReconocido(a));
    }
  }
  if (o.comprobar && o.pasivo) fallar(kComprobarConPasivo);
  return o;
}

}  // namespace vqx
