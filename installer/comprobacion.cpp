// The check-only mode (/COMPROBAR) and the uninstall (/DESINSTALAR).
#include "installer/motor.hpp"
#include "installer/textos.hpp"
#include "platform/producto.hpp"
#include "platform/secreto.hpp"
#include "platform/texto.hpp"

namespace vqx {
namespace {

// The password the host keeps, decrypted; nullopt when the host is not installed.
std::optional<std::string> ClaveDelHost(Entorno& entorno, const HostSoportado& host) {
  const std::string ruta = std::string(kClaveVantra) + "\\" + host.subclave;
  if (entorno.registro.AbrirClave(ruta, kLectura32, false) != kRegistroAbierto)
    return std::nullopt;
  // A host without this value still yields a result, the decryption of an empty string, so nullopt
  // keeps meaning that the host itself is absent.
  const std::optional<std::string> cifrada =
      ComoTexto(entorno.registro.LeerValor(ruta, kLectura32, "SYSDBA"), ruta, "SYSDBA");
  return entorno.cifrado.DesEncriptarCadena(cifrada.value_or(""));
}

}  // namespace

Resultado ComprobarLoInstalado(std::optional<int> etiqueta, Entorno& entorno, Informe& informe) {
  Resultado r;
  Expectativa e;
  // Declared after `e`, so it is destroyed while the password field still exists, and outside the
  // try, so it covers the error return as well.
  const BorrarAlSalir<std::optional<std::string>> borrarClave(e.claveEsperada);
  try {
    // Without a tag, or with one that no supported host has, the check goes on with no title and
    // no expected password.
    if (const HostSoportado* host = etiqueta ? HostPorEtiqueta(*etiqueta) : nullptr) {
      e.tituloAplicativo = host->titulo;
      e.claveEsperada = ClaveDelHost(entorno, *host);
      // An absent host does not end the check; it counts as a problem, so a check that completes
      // ends with ConProblemas at best.
      if (!e.claveEsperada) {
        const std::string p = TextoAplicativoPedidoAusente(e.tituloAplicativo);
        informe.Problema(p);
        r.problemas.push_back(p);
      }
    }
    RegistroModulo modulo(entorno.registro);
    const Veredicto v = JuzgarInstalacion(e, entorno.firebird.Leer(), modulo, entorno, informe);
    // Without the module's registration the findings are not copied; an absent host noted above
    // stays in the result.
    if (!v.registro) {
      r.codigo = CodigoSalida::SinAplicativo;
      r.error = TextoSinRegistroModulo(RegistroModulo::Nombre(), modulo.ClaveExiste());
      return r;
    }
    for (const Hallazgo& h : v.hallazgos) r.problemas.push_back(h.texto);
  } catch (const std::exception& error) {
    // Problems gathered before the error stay in the result, but the code no longer depends on
    // them.
    r.codigo = CodigoSalida::NoCompletado;
    r.error = error.what();
    return r;
  }
  r.codigo = r.problemas.empty() ? CodigoSalida::Instalado : CodigoSalida::ConProblemas;
  return r;
}

Resultado Desinstalar(AccesoRegistro& registro, Informe& informe) {
  Resultado r;
  try {
    const ResultadoQuitar q = RegistroModulo(registro).Quitar(informe);
    // Noted only when neither a value nor the key was removed. Finding nothing to remove is still
    // a success, so repeating the uninstall also ends with code 0.
    if (q.borrados.empty() && !q.claveBorrada)
      informe.Anotar(TextoNadaQueQuitar(RegistroModulo::Nombre()));
    r.codigo = CodigoSalida::Instalado;
  } catch (const std::exception& error) {
    r.codigo = CodigoSalida::NoCompletado;
    r.error = error.what();
  }
  return r;
}

}  // namespace vqx
