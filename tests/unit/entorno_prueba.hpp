#pragma once
// A controller wired to in-memory surroundings, with helpers to seed the maker's keys.
#include <string>

#include "installer/controlador.hpp"
#include "platform/registro.hpp"
#include "tests/unit/registro_memoria.hpp"
#include "dobles.hpp"

namespace vqx::prueba {

inline constexpr char kModulo[] = "Software\\Vantra\\Ravozo Qx 2023";

struct Host {
  std::string servidor, baseDatos, tipo, archivos, sysdba;
};

// The request for the accounting host as the start-up finds it on a server installation: data
// in D:\\Conta\\Archivos, databases in E:\\Conta\\BD, the program in C:\\Tributa, password "clave".
inline Pedido PedidoContable() {
  Pedido p;
  p.etiqueta = kEtiquetaContable;
  p.host = {"D:\\Conta\\Archivos", "E:\\Conta\\BD", "SRV01", false, {}};
  p.anterior.FServidor = "localhost";
  p.anterior.FPrograma = "C:\\Tributa";
  p.anterior.FClaveSysDba = "clave";
  return p;
}

class EntornoPrueba {
 public:
  RegistroMemoria registro;
  CifradoFalso cifrado;
  VentanaFalsa ventana;
  SistemaFalso sistema;
  ServiciosFalsos servicios;
  RedFalsa red;
  LectorFirebird lector{registro, red};
  Entorno entorno{registro, cifrado, sistema, servicios, red, lector};
  TFrmInstalacion frm{ventana, ventana, entorno};
  // What the engine reports when a test calls it without the window.
  InformeMemoria informe;

  void PlantarTexto(const std::string& ruta, const std::string& nombre, const std::string& v,
                    RegistroMemoria::Vista vista = RegistroMemoria::Vista::V32) {
    registro.Plantar(vista, ruta, nombre, ValorRegistro{kRegSz, v});
  }
  // A host application's key; empty fields are left out (the value is missing).
  void PlantarHost(const std::string& subclave, const Host& h) {
    const std::string ruta = std::string("Software\\Vantra\\") + subclave;
    registro.CrearClave(RegistroMemoria::Vista::V32, ruta);
    if (!h.servidor.empty()) PlantarTexto(ruta, "Servidor", h.servidor);
    if (!h.baseDatos.empty()) PlantarTexto(ruta, "Base de datos", h.baseDatos);
    if (!h.tipo.empty()) PlantarTexto(ruta, "Tipo", h.tipo);
    if (!h.archivos.empty()) PlantarTexto(ruta, "Archivos", h.archivos);
    if (!h.sysdba.empty()) PlantarTexto(ruta, "SYSDBA", cifrado.EncriptarCadena(h.sysdba));
  }
  std::optional<std::string> Modulo(const std::string& nombre) const {
    auto v = registro.Valor(RegistroMemoria::Vista::V32, kModulo, nombre);
    if (!v) return std::nullopt;
    return v->datos;
  }
  // The local server reports this base location.
  void ServidorConBase(const std::string& base, const std::string& clave) {
    servicios.clavesAceptadas = {clave};
    servicios.respuesta = {59, static_cast<std::uint8_t>(base.size() & 0xFF),
                           static_cast<std::uint8_t>(base.size() >> 8)};
    servicios.respuesta.insert(servicios.respuesta.end(), base.begin(), base.end());
    servicios.respuesta.push_back(1);
  }
  // A server registered as its setup leaves it: the instance folder, with its server program.
  void RegistrarFirebird(RegistroMemoria::Vista vista, const std::string& instancia) {
    PlantarTexto("SOFTWARE\\Firebird Project\\Firebird Server\\Instances", "DefaultInstance",
                 instancia, vista);
    if (EsRutaCompleta(instancia))
      sistema.archivos[instancia + (instancia.back() == '\\' ? "" : "\\") + "bin\\fbserver.exe"] =
          "servidor";
  }
};

}  // namespace vqx::prueba
