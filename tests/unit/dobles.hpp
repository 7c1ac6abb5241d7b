#pragma once
// Test doubles for the engine's and the window's surroundings: the window and its radio group,
// the engine's reports, the file and process services and the Firebird services. Each records
// what the core asked of it.
#include <algorithm>
#include <array>
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "firebird/servicios.hpp"
#include "installer/motor.hpp"
#include "platform/bitacora.hpp"
#include "platform/cifrado.hpp"
#include "platform/error.hpp"
#include "installer/ventana.hpp"
#include "platform/sistema.hpp"
#include "platform/red.hpp"
#include "platform/texto.hpp"

namespace vqx::prueba {

struct Mensaje {
  std::string texto;
  TipoDialogo tipo;
  Botones botones;
};

class VentanaFalsa final : public Ventana, public GrupoOpciones {
 public:
  std::string titulo;
  bool cerrada = false;
  bool terminada = false;
  std::vector<std::string> errores;
  std::vector<std::string> simples;
  std::vector<Mensaje> mensajes;
  std::vector<std::string> progreso;
  std::vector<std::pair<std::string, int>> opciones;
  std::optional<int> seleccionada;
  std::function<void()> alMostrarMensaje;  // runs after a message is recorded; may throw

  void FijarTitulo(const std::string& t) override { titulo = t; }
  void Cerrar() override { cerrada = true; }
  void CerrarEn(unsigned ms) override {
    cerradaEn = ms;
    cerrada = true;
  }
  std::optional<unsigned> cerradaEn;  // the delay of the last CerrarEn
  void TerminarAplicacion() override { terminada = true; }
  void MostrarError(const std::string& t) override { errores.push_back(t); }
  void MensajeSimple(const std::string& t) override { simples.push_back(t); }
  ResultadoModal MostrarMensaje(const std::string& t, TipoDialogo tipo, Botones b) override {
    mensajes.push_back({t, tipo, b});
    if (alMostrarMensaje) alMostrarMensaje();
    return ResultadoModal::Aceptar;
  }
  void MostrarProgreso(const std::string& t) override { progreso.push_back(t); }

  void AgregarOpcion(const std::string& t, int etiqueta) override {
    opciones.emplace_back(t, etiqueta);
  }
  void SeleccionarOpcion(int i) override { seleccionada = i; }
  int CantidadOpciones() const override { return static_cast<int>(opciones.size()); }
  std::optional<int> EtiquetaSeleccionada() const override {
    if (!seleccionada || *seleccionada < 0 || *seleccionada >= CantidadOpciones())
      return std::nullopt;
    return opciones[static_cast<std::size_t>(*seleccionada)].second;
  }
  // The user picks the choice with this tag.
  void Elegir(int etiqueta) {
    for (std::size_t i = 0; i < opciones.size(); ++i)
      if (opciones[i].second == etiqueta) seleccionada = static_cast<int>(i);
  }
};

// Tokens as Windows gives them: an administrator's elevated program, a standard user's program,
// and a service's process (a server started by its service, as an installation leaves it).
inline constexpr TokenProceso kTokenElevado{true, kIntegridadAlta, TokenProceso::Usuario::Otro,
                                            false};
inline constexpr TokenProceso kTokenUsuario{false, kIntegridadMedia, TokenProceso::Usuario::Otro,
                                            false};
inline constexpr TokenProceso kTokenServicio{false, kIntegridadSistema,
                                             TokenProceso::Usuario::ServicioLocal, true};

class SistemaFalso final : public Sistema {
 public:
  std::string carpetaInstalador = "C:\\Descargas";
  bool windows64 = true;
  std::vector<std::string> carpetas;                       // created
  std::map<std::string, std::string> archivos;             // path -> content
  std::vector<std::pair<std::string, std::string>> copias; // plain copies asked
  std::vector<std::string> bases;                          // where each one's chain starts
  std::vector<std::pair<std::string, std::string>> copiasShell;
  std::vector<std::pair<std::string, std::string>> ejecutados;  // (program, command line)
  bool fallarCarpetas = false;
  int resultadoShell = 0;
  ResultadoProceso resultadoProceso{true, 0, 0};
  std::function<void()> alEjecutar;  // what the program does while it runs
  std::vector<std::optional<std::chrono::milliseconds>> plazos;  // each run's limit
  bool noTermina = false;                // the program runs on past any limit
  std::vector<ProcesoEnCurso> enCurso;   // the running processes (pid, image path, token)

  bool CrearCarpetas(const std::string& r) override {
    carpetas.push_back(r);
    return !fallarCarpetas;
  }
  // Folders and files that are links (junctions, symbolic links): nothing is created or copied
  // through them.
  std::vector<std::string> vinculos;
  void SinVinculos(const std::string& base, const std::string& debajo) const {
    std::string ruta = base;
    for (std::size_t i = 1; i <= debajo.size(); ++i)
      if (i == debajo.size() || debajo[i] == '\\') {
        ruta = base + debajo.substr(0, i);
        if (std::find(vinculos.begin(), vinculos.end(), ruta) != vinculos.end())
          throw ErrorInstalador(TextoVinculoEnRuta(ruta));
      }
  }
  bool CrearCarpetasSinVinculos(const std::string& base, const std::string& debajo) override {
    SinVinculos(base, debajo);
    return CrearCarpetas(base + debajo);
  }
  bool CopiarArchivoNuevo(const std::string& o, const std::string& base,
                          const std::string& debajo) override {
    SinVinculos(base, debajo);
    const std::string d = base + debajo;
    if (archivos.count(d)) return false;
    copias.emplace_back(o, d);
    bases.push_back(base);
    auto it = archivos.find(o);
    if (it == archivos.end()) return false;
    archivos[d] = it->second;
    return true;
  }
  // Another program's log: created where no file is (the next candidate name when taken), or
  // refused with `rechazoBitacora`.
  std::optional<std::string> rechazoBitacora;
  std::string CrearBitacora(const std::string& ruta) override {
    if (rechazoBitacora) throw ErrorInstalador(*rechazoBitacora);
    for (int i = 0; i < kCandidatosFijosBitacora; ++i) {
      const std::string nombre = CandidatoBitacora(ruta, i, 0);
      if (archivos.count(nombre)) continue;
      archivos[nombre] = "";
      return nombre;
    }
    throw ErrorInstalador("todos los nombres ocupados");
  }
  int CopiarArchivoShell(const std::string& o, const std::string& d) override {
    copiasShell.emplace_back(o, d);
    if (auto it = archivos.find(o); resultadoShell == 0 && it != archivos.end())
      archivos[d] = it->second;
    return resultadoShell;
  }
  using Sistema::EjecutarYEsperar;
  ResultadoProceso EjecutarYEsperar(const std::string& p, const std::string& l,
                                    std::optional<std::chrono::milliseconds> plazo) override {
    ejecutados.emplace_back(p, l);
    plazos.push_back(plazo);
    if (alEjecutar) alEjecutar();
    // A program that never ends: the wait ends at its limit, if it has one, and the program
    // is then among the running processes.
    if (noTermina) {
      if (!plazo) throw std::logic_error("a wait without a limit for a program that never ends");
      // It has the installer's own token: elevated.
      enCurso.push_back({resultadoProceso.pid, p, kTokenElevado});
      ResultadoProceso r = resultadoProceso;
      r.sigueCorriendo = true;
      return r;
    }
    return resultadoProceso;
  }
  std::vector<ProcesoEnCurso> ProcesosConImagen(const std::string& nombre) override {
    std::vector<ProcesoEnCurso> r;
    for (const ProcesoEnCurso& p : enCurso) {
      const std::string n = AMinusculas(p.imagen.substr(p.imagen.find_last_of('\\') + 1));
      if (n == AMinusculas(nombre)) r.push_back(p);
    }
    return r;
  }
  bool EsWindows64() override { return windows64; }
  std::string CarpetaInstalador() override { return carpetaInstalador; }
  bool ExisteArchivo(const std::string& r) override { return archivos.count(r) != 0; }
  // A link is listed in `vinculos`; a folder is created, or holds a file or a folder.
  Entrada QueHay(const std::string& r) override {
    if (std::find(vinculos.begin(), vinculos.end(), r) != vinculos.end()) return Entrada::Vinculo;
    if (archivos.count(r)) return Entrada::Archivo;
    const auto debajo = [&r](const std::string& ruta) {
      return ruta == r || (ruta.size() > r.size() && ruta.compare(0, r.size(), r) == 0 &&
                           (ruta[r.size()] == '\\' || r.back() == '\\'));
    };
    if (std::any_of(carpetas.begin(), carpetas.end(), debajo)) return Entrada::Carpeta;
    for (const auto& [ruta, contenido] : archivos)
      if (debajo(ruta)) return Entrada::Carpeta;
    return Entrada::Nada;
  }
  bool ExisteCarpeta(const std::string& r) override {
    return !fallarCarpetas && std::find(carpetas.begin(), carpetas.end(), r) != carpetas.end();
  }
  ComparacionArchivos CompararArchivos(const std::string& o, const std::string& d) override {
    auto a = archivos.find(o), b = archivos.find(d);
    if (a == archivos.end()) return ComparacionArchivos::SinOrigen;
    if (b == archivos.end()) return ComparacionArchivos::SinDestino;
    return a->second == b->second ? ComparacionArchivos::Iguales : ComparacionArchivos::Distintos;
  }
};

// The log, kept in memory: one entry per note.
class BitacoraMemoria final : public Bitacora {
 public:
  std::vector<std::string> lineas;
  void Anotar(std::string_view texto) override { lineas.emplace_back(texto); }
  // Every note, one per line.
  std::string Todo() const {
    std::string r;
    for (const auto& l : lineas) r += l + "\n";
    return r;
  }
};

// What the engine reports, kept: notes (problems as the log writes them), progress texts and the
// notices it asked to show.
class InformeMemoria final : public Informe {
 public:
  std::vector<std::string> lineas;
  std::vector<std::string> progreso;
  std::vector<std::string> avisos;
  void Anotar(std::string_view texto) override { lineas.emplace_back(texto); }
  void Progreso(const std::string& texto) override { progreso.push_back(texto); }
  void Problema(const std::string& texto) override { lineas.push_back("Problema: " + texto); }
  void AvisarInstalacionFirebird(const std::string& aviso) override { avisos.push_back(aviso); }
};

// Stands for a Firebird server behind the client library: answers with a canned buffer for
// the accepted passwords and with the server's login error for any other.
class ServiciosFalsos final : public ServiciosFirebird {
 public:
  struct Llamada {
    std::string servidor, usuario, clave;
    std::vector<std::uint8_t> items;
  };
  std::vector<Llamada> llamadas;
  std::vector<std::string> clavesAceptadas;
  std::vector<std::uint8_t> respuesta;
  std::optional<ErrorInstalador> sinCliente;  // thrown for every call when set
  // Runs first on every call, after it is recorded; may throw what the server would answer.
  std::function<void(const Llamada&)> antes;

  std::vector<std::uint8_t> Consultar(const std::string& s, const std::string& u,
                                      const std::string& c,
                                      const std::vector<std::uint8_t>& items) override {
    llamadas.push_back({s, u, c, items});
    if (sinCliente) throw *sinCliente;
    if (antes) antes(llamadas.back());
    for (const auto& a : clavesAceptadas)
      if (a == c) return respuesta;
    throw ErrorFirebird(335544472,
                        "Your user name and password are not defined. Ask your database "
                        "administrator to set up a Firebird login.");
  }
};

// The machine's network: listeners by port (on 127.0.0.1 unless given), files by path, and
// pauses that only count. `alPausar` lets time pass: a server may start listening meanwhile.
class RedFalsa final : public Red {
 public:
  std::vector<EscuchaTcp> escuchas{Escucha(3050)};
  std::map<std::string, std::string> archivos;
  std::string rutaServicios = "C:\\Windows\\System32\\drivers\\etc\\services";
  bool tablasIlegibles = false;
  int consultas = 0;  // looks at the TCP tables: each reads the table without owners first
  std::vector<PedidoEscuchas> pedidos;  // every reading, in order
  std::vector<std::chrono::milliseconds> pausas;
  std::function<void()> alPausar;
  std::chrono::milliseconds reloj{0};        // moved on by the pauses and the readings
  std::chrono::milliseconds costeLectura{0};  // what each reading of a table takes
  std::vector<std::string> leidos;  // every file asked for, in order

  static EscuchaTcp Escucha(std::uint16_t puerto, std::array<std::uint8_t, 4> ip = {127, 0, 0, 1}) {
    EscuchaTcp e;
    std::copy(ip.begin(), ip.end(), e.direccion.begin());
    e.puerto = puerto;
    return e;
  }
  // The listeners of the families asked for; their owners only when asked.
  std::vector<EscuchaTcp> Escuchas(const PedidoEscuchas& pedido) override {
    pedidos.push_back(pedido);
    if (!pedido.duenos) ++consultas;
    reloj += costeLectura;
    if (tablasIlegibles) throw ErrorInstalador("tablas ilegibles");
    std::vector<EscuchaTcp> r;
    for (EscuchaTcp e : escuchas) {
      if (!(e.ipv6 ? pedido.ipv6 : pedido.ipv4)) continue;
      if (!pedido.duenos) e.proceso = 0;
      r.push_back(e);
    }
    return r;
  }
  void Pausa(std::chrono::milliseconds t) override {
    pausas.push_back(t);
    reloj += t;
    if (alPausar) alPausar();
  }
  std::chrono::milliseconds Reloj() override { return reloj; }
  std::optional<std::string> LeerArchivo(const std::string& ruta) override {
    leidos.push_back(ruta);
    auto it = archivos.find(ruta);
    if (it == archivos.end()) return std::nullopt;
    return it->second;
  }
  std::string RutaBaseServicios() override { return rutaServicios; }
  // The program each process runs; a process not listed cannot be opened.
  std::map<std::uint32_t, std::string> imagenes;
  std::vector<std::uint32_t> abiertos;  // every process asked about, in order
  std::optional<std::string> ImagenProceso(std::uint32_t proceso) override {
    abiertos.push_back(proceso);
    auto it = imagenes.find(proceso);
    if (it == imagenes.end()) return std::nullopt;
    return it->second;
  }
  // Each process's token; a process with an image but none listed runs as a service (as an
  // installed server does), one without an image cannot be asked.
  std::map<std::uint32_t, std::optional<TokenProceso>> tokens;
  std::optional<TokenProceso> TokenDeProceso(std::uint32_t proceso) override {
    if (auto it = tokens.find(proceso); it != tokens.end()) return it->second;
    if (imagenes.count(proceso)) return kTokenServicio;
    return std::nullopt;
  }
  // The service table; unreadable when `serviciosIlegibles`.
  std::vector<ServicioSistema> servicios;
  bool serviciosIlegibles = false;
  std::vector<ServicioSistema> Servicios() override {
    if (serviciosIlegibles) throw ErrorInstalador("tabla de servicios ilegible");
    return servicios;
  }
};

// Stands for the maker's string cipher: a reversible, deterministic form of its own ("doble:"
// and the hex of each byte). A text not in that form does not decrypt: the tests see a host
// value that was not seeded through it.
class CifradoFalso final : public Cifrado {
 public:
  std::vector<std::string> encriptados;  // the inputs of EncriptarCadena, in order
  std::string EncriptarCadena(std::string_view texto) override {
    encriptados.emplace_back(texto);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string r(kPrefijo);
    for (unsigned char c : texto) {
      r += kHex[c >> 4];
      r += kHex[c & 15];
    }
    return r;
  }
  std::string DesEncriptarCadena(std::string_view texto) override {
    if (texto.empty()) return {};
    const auto valor = [](char c) -> int {
      if (c >= '0' && c <= '9') return c - '0';
      if (c >= 'a' && c <= 'f') return c - 'a' + 10;
      return -1;
    };
    if (texto.substr(0, kPrefijo.size()) != kPrefijo || texto.size() % 2)
      throw ErrorInstalador("El doble del cifrado no reconoce el texto.");
    std::string r;
    for (std::size_t i = kPrefijo.size(); i < texto.size(); i += 2) {
      const int a = valor(texto[i]), b = valor(texto[i + 1]);
      if (a < 0 || b < 0) throw ErrorInstalador("El doble del cifrado no reconoce el texto.");
      r += static_cast<char>(a * 16 + b);
    }
    return r;
  }

 private:
  static constexpr std::string_view kPrefijo = "doble:";
};

}  // namespace vqx::prueba
