// Host application detection: the maker's host applications installed on this machine.
#include "installer/controlador.hpp"
#include "platform/secreto.hpp"
#include "platform/texto.hpp"

namespace vqx {
namespace {

struct HostSoportado {
  const char* subclave;
  const char* titulo;
  int etiqueta;
  bool seleccionar;
};

// Looked for in this order; the accounting host is the one selected.
constexpr HostSoportado kHosts[] = {
    {kSubclaveContable, kTituloContable, kEtiquetaContable, true},
    {kSubclaveInmobiliario, kTituloInmobiliario, kEtiquetaInmobiliario, false},
};

}  // namespace

void TFrmInstalacion::DetectarAplicativos() {
  for (const HostSoportado& host : kHosts) {
    RegistryStore reg(registro_, kLecturaEscritura32);
    if (!reg.OpenKey(kClaveVantra, false) || !reg.KeyExists(host.subclave)) continue;
    TAplicativoHost& entrada =
        host.etiqueta == kEtiquetaContable ? FContable : FInmobiliario;
    entrada.Servidor =
        CortarCaracteres(reg.ReadString(host.subclave, "Servidor", "Localhost"), kCapacidadServidor);
    entrada.BaseDatos =
        CortarCaracteres(reg.ReadString(host.subclave, "Base de datos", ""), kCapacidadRuta);
    entrada.EsCliente = reg.ReadString(host.subclave, "Tipo", "S") != "S";
    entrada.Archivos =
        CortarCaracteres(reg.ReadString(host.subclave, "Archivos", "XX"), kCapacidadRuta);
    // The last host found gives the password, even an empty one; the one it replaces is wiped.
    std::string clave = cifrado_.DesEncriptarCadena(reg.ReadString(host.subclave, "SYSDBA", ""));
    BorrarSecreto(FClaveSysDba);
    FClaveSysDba = std::move(clave);
    bitacora_->Anotar(std::string("Aplicativo encontrado: ") + host.titulo + ": Archivos = \"" +
                      entrada.Archivos + "\", Base de datos = \"" + entrada.BaseDatos +
                      "\", instalación " + (entrada.EsCliente ? "cliente" : "servidor") +
                      ", Servidor = \"" + entrada.Servidor + "\".");
    cxRdnVersion_.AgregarOpcion(host.titulo, host.etiqueta);
    if (host.seleccionar) cxRdnVersion_.SeleccionarOpcion(cxRdnVersion_.CantidadOpciones() - 1);
  }
}

}  // namespace vqx
