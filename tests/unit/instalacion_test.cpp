#include <algorithm>
#include <gtest/gtest.h>

#include "firebird/instalacion_firebird.hpp"
#include "firebird/presencia.hpp"
#include "firebird/ruta_base.hpp"
#include "firebird/textos.hpp"
#include "installer/presentacion.hpp"
#include "installer/textos.hpp"
#include "platform/texto.hpp"
#include "entorno_prueba.hpp"

namespace vqx::prueba {
namespace {

using V = RegistroMemoria::Vista;

const Host kContable{"SRV01", "E:\\Conta\\BD", "S", "D:\\Conta\\Archivos", "clave"};
constexpr char kBase[] = "C:\\Program Files\\Firebird\\Firebird_2_5/";
constexpr char kInstancia[] = "C:\\Program Files\\Firebird\\Firebird_2_5\\";

// A run up to the point where the user has pressed "Continuar".
struct Corrida : EntornoPrueba {
  Corrida() {
    sistema.archivos["C:\\Tributa\\vantraxx.mqx"] = "semilla";
    PlantarTexto(kModulo, "Programa", "C:\\Tributa");
    sistema.archivos["C:\\Descargas\\Instalar_Firebird_2.5.exe"] = "setup";
    for (const char* f : {"vqxudfs.dll", "vqxudfsC.dll", "security2.fdb"})
      sistema.archivos[std::string("C:\\Descargas\\") + f] = std::string("archivo ") + f;
    ServidorConBase(kBase, "clave");
    // As the real setup: a server that installed and ended well is registered.
    sistema.alEjecutar = [this] {
      const ResultadoProceso& r = sistema.resultadoProceso;
      if (r.iniciado && !r.esperaFallida && (r.codigoSalida == 0 || r.codigoSalida == 3010))
        RegistrarFirebird(V::V64, instalada);
    };
  }
  std::string instalada = kInstancia;  // the folder the setup registers
  void Iniciar() {
    frm.FormCreate();
    frm.FormShow();
    // The start-up gate's probes and its progress line are not part of the run.
    servicios.llamadas.clear();
    ventana.progreso.clear();
  }
  void Continuar() { frm.BtnContinuarClick(); }
  // What the last run wrote, as its result says.
  const Resultado& Hecho() const { return frm.UltimoResultado().value(); }
  std::vector<std::string> Textos() const {
    std::vector<std::string> r;
    for (const auto& m : ventana.mensajes) r.push_back(m.texto);
    return r;
  }
};

TEST(RutaPadre, Ejemplos) {
  const std::pair<const char*, const char*> casos[] = {
      {"D:\\Conta\\Datos", "D:\\Conta"}, {"D:\\Conta\\Datos\\", "D:\\Conta\\Datos"},
      {"XX", ""}, {"", ""}, {"\\Raiz", ""}, {"D:\\", "D:"}, {"a\\b\\c", "a\\b"},
      {"D:/Conta/Datos", "D:/Conta"}};
  for (const auto& [ruta, padre] : casos) EXPECT_EQ(RutaPadre(ruta), padre) << ruta;
}

TEST(Instalacion, CorridaCompletaSinFirebird) {
  Corrida c;
  c.PlantarHost("Almendra 2", kContable);
  c.Iniciar();
  c.Continuar();

  EXPECT_EQ(c.Hecho().configuracion.FArchivos, "D:\\Conta\\Ravozo QX\\2023");
  EXPECT_EQ(c.Hecho().configuracion.FBaseDatos, "E:\\Conta\\Ravozo QX\\2023");
  EXPECT_EQ(c.sistema.carpetas, std::vector<std::string>{"D:\\Conta\\Ravozo QX\\2023"})
      << "only the data folder is created";
  EXPECT_EQ(c.sistema.archivos["D:\\Conta\\Ravozo QX\\2023\\vantraxx.mqx"], "semilla");
  EXPECT_EQ(c.Modulo("Tipo"), "S");
  EXPECT_EQ(c.Modulo("Servidor"), "localhost");
  EXPECT_EQ(c.Modulo("Version Qx"), "2");
  EXPECT_TRUE(c.cifrado.DesEncriptarCadena(c.Modulo("Clave SysDba").value()) == "clave")
      << "\"Clave SysDba\" does not hold the host's password";

  // Not registered: told, the setup program from the installer's folder, then the files.
  using P = std::pair<std::string, std::string>;
  EXPECT_EQ(c.sistema.ejecutados,
            (std::vector<P>{{"C:\\Descargas\\Instalar_Firebird_2.5.exe",
                             "\"C:\\Descargas\\Instalar_Firebird_2.5.exe\" /silent /NORESTART "
                             "/RESTARTEXITCODE=3010"}}));
  EXPECT_EQ(c.sistema.plazos, std::vector<std::optional<std::chrono::milliseconds>>{std::nullopt})
      << "the window waits for the setup without a limit";
  EXPECT_EQ(c.ventana.progreso,
            (std::vector<std::string>{"Instalando Firebird, por favor espere...", ""}));
  const std::string raiz = "C:\\Program Files\\Firebird\\Firebird_2_5\\";
  EXPECT_EQ(c.Hecho().FRutaFirebird, raiz);
  EXPECT_EQ(c.sistema.copiasShell,
            (std::vector<P>{{"C:\\Descargas\\vqxudfs.dll", raiz + "udf\\vqxudfs.dll"},
                            {"C:\\Descargas\\vqxudfsC.dll", raiz + "udf\\vqxudfsC.dll"},
                            {"C:\\Descargas\\security2.fdb", raiz + "security2.fdb"}}));
  // The deployment's attach, then the check's login with the module's password.
  ASSERT_EQ(c.servicios.llamadas.size(), 2u);
  for (const auto& llamada : c.servicios.llamadas) {
    EXPECT_EQ(llamada.servidor, "LocalHost");
    EXPECT_TRUE(llamada.clave == "clave") << "not the module's password";
  }

  EXPECT_EQ(c.Textos(), (std::vector<std::string>{kSinFirebird, kInstalacionExitosa}));
  EXPECT_EQ(c.ventana.mensajes[0].tipo, TipoDialogo::Informacion);
  EXPECT_EQ(c.ventana.mensajes[1].tipo, TipoDialogo::Informacion);
  EXPECT_EQ(c.ventana.mensajes[1].botones, static_cast<Botones>(Boton::Aceptar));
  EXPECT_TRUE(c.ventana.cerrada);
  EXPECT_TRUE(c.frm.Hechos().configuracion.FClaveSysDba.empty())
      << "the password in the clear outlived the run";
}

// What one "Continuar" asks of the machine about Firebird, counted through the doubles: the
// "DefaultInstance" values read, the TCP tables read, the firebird.conf files read and the
// registration key opened; and the readings the engine took and told its surroundings of.
struct Lecturas {
  int instancia = 0, tablas = 0, conf = 0, claves = 0, tomadas = 0;
  bool operator==(const Lecturas&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Lecturas& l) {
  return o << l.instancia << " DefaultInstance, " << l.tablas << " TCP, " << l.conf << " conf, "
           << l.claves << " key, " << l.tomadas << " readings";
}
Lecturas ContarLecturasDeContinuar(Corrida& c) {
  c.Iniciar();
  EXPECT_EQ(c.lector.Tomadas(), 1) << "the start-up gate's reading";
  const int antes = c.lector.Tomadas();
  c.registro.lecturas.clear();
  c.registro.aperturas.clear();
  c.red.consultas = 0;
  c.red.leidos.clear();
  c.Continuar();
  Lecturas l{c.registro.lecturas["DefaultInstance"], c.red.consultas, 0,
             c.registro.aperturas["software\\firebird project\\firebird server\\instances"],
             c.lector.Tomadas() - antes};
  for (const std::string& ruta : c.red.leidos)
    if (ruta.size() >= 13 && ruta.substr(ruta.size() - 13) == "firebird.conf") ++l.conf;
  return l;
}

TEST(Instalacion, ElRegistroDeFirebirdSeLeeUnaVezPorPaso) {
  {
    // The setup runs: one reading before it (no key: no value to read, no instance folder to
    // look into) and one after it. The port is looked at by the deployment and again right
    // before the check's login.
    Corrida c;
    c.PlantarHost("Almendra 2", kContable);
    EXPECT_EQ(ContarLecturasDeContinuar(c), (Lecturas{1, 2, 1, 4, 2}));
    EXPECT_EQ(c.sistema.ejecutados.size(), 1u);
  }
  {
    Corrida c;  // already registered (64-bit view only): one reading
    c.PlantarHost("Almendra 2", kContable);
    c.RegistrarFirebird(V::V64, kInstancia);
    EXPECT_EQ(ContarLecturasDeContinuar(c), (Lecturas{1, 1, 1, 2, 1}));
    EXPECT_TRUE(c.sistema.ejecutados.empty());
  }
}

// The module's key is opened once for everything a run does with it: "Comprobado" taken away,
// the save (and its rollback), the check and "Comprobado" written; once by a check-only run; and
// by an uninstall once, then once more to see whether it is left empty and delete it.
TEST(Instalacion, LaClaveDelModuloSeAbreUnaVezPorCorrida) {
  const std::string modulo = AMinusculas(kModulo);
  Corrida c;
  c.PlantarHost("Almendra 2", kContable);
  c.PlantarTexto(kModulo, "Comprobado", "2026-01-02T03:04:05");  // an earlier sound run's
  c.Iniciar();
  c.registro.aperturas.clear();
  c.Continuar();
  EXPECT_EQ(c.Hecho().codigo, CodigoSalida::Instalado);
  EXPECT_NE(c.Modulo("Comprobado"), "2026-01-02T03:04:05");
  EXPECT_EQ(c.registro.aperturas[modulo], 1);
  {
    SCOPED_TRACE("un guardado que falla a medias y se deshace");
    c.registro.aperturas.clear();
    c.registro.fallarEscritura = c.registro.escrituras + 4;
    c.Continuar();
    EXPECT_EQ(c.Hecho().codigo, CodigoSalida::NoCompletado);
    EXPECT_EQ(c.registro.aperturas[modulo], 1);
  }
  c.registro.aperturas.clear();
  EXPECT_EQ(ComprobarLoInstalado(std::nullopt, c.entorno, c.informe).codigo,
            CodigoSalida::Instalado);
  EXPECT_EQ(c.registro.aperturas[modulo], 1) << "check-only";
  c.registro.aperturas.clear();
  EXPECT_EQ(Desinstalar(c.registro, c.informe).codigo, CodigoSalida::Instalado);
  EXPECT_EQ(c.registro.aperturas[modulo], 2) << "uninstall";
}

// The engine on its own, as every front end calls it: a request in, reports out, a result back;
// no window is touched.
TEST(Motor, PedidoInformeYResultado) {
  Corrida c;
  Pedido pedido = PedidoContable();
  const Resultado r = EjecutarInstalacion(pedido, c.entorno, c.informe);

  EXPECT_EQ(r.codigo, CodigoSalida::Instalado);
  EXPECT_FALSE(r.error);
  EXPECT_TRUE(r.problemas.empty());
  EXPECT_EQ(r.configuracion.FArchivos, "D:\\Conta\\Ravozo QX\\2023");
  EXPECT_EQ(r.configuracion.FBaseDatos, "E:\\Conta\\Ravozo QX\\2023");
  EXPECT_EQ(r.configuracion.FTipo, "S");
  EXPECT_EQ(r.configuracion.FServidor, "localhost");
  EXPECT_EQ(r.configuracion.FVersion, 2);
  EXPECT_TRUE(r.configuracion.FClaveSysDba.empty()) << "the result keeps no password";
  EXPECT_EQ(r.carpetas, std::vector<std::string>{"D:\\Conta\\Ravozo QX\\2023"});
  const std::string raiz = kInstancia;
  ASSERT_EQ(r.archivos.size(), 4u);
  EXPECT_EQ(r.archivos[0].destino, "D:\\Conta\\Ravozo QX\\2023\\vantraxx.mqx");
  EXPECT_EQ(r.archivos[3].destino, raiz + "security2.fdb");
  EXPECT_EQ(r.FRutaFirebird, raiz);
  EXPECT_EQ(c.informe.avisos, std::vector<std::string>{kSinFirebird});
  EXPECT_EQ(c.informe.progreso,
            (std::vector<std::string>{"Instalando Firebird, por favor espere...", ""}));
  EXPECT_EQ(c.Modulo("Version Qx"), "2");
  EXPECT_TRUE(c.ventana.mensajes.empty() && c.ventana.progreso.empty() && !c.ventana.cerrada);

  // A request the engine cannot serve ends with its error, nothing written.
  Corrida d;
  pedido.etiqueta = 3;
  const Resultado mal = EjecutarInstalacion(pedido, d.entorno, d.informe);
  EXPECT_EQ(mal.codigo, CodigoSalida::NoCompletado);
  EXPECT_EQ(mal.error, "La opción elegida no corresponde a ningún aplicativo (etiqueta 3).");
  EXPECT_FALSE(d.Modulo("Archivos"));
}

// A run nobody watches, as the silent front end asks for it.
Pedido PedidoDesatendido(std::chrono::milliseconds plazo) {
  Pedido pedido = PedidoContable();
  pedido.desatendido = true;
  pedido.plazoSetup = plazo;
  return pedido;
}

bool Anotado(const InformeMemoria& informe, const std::string& texto) {
  return std::any_of(informe.lineas.begin(), informe.lineas.end(),
                     [&](const std::string& l) { return l.find(texto) != std::string::npos; });
}

// The silent switches, and a wait that ends: a setup still running at the limit is left to
// finish, nothing is deployed, and every later run stays away until it is over.
TEST(Motor, UnSetupQueNoTerminaSeDejaCorriendoYDetieneLasCorridasSiguientes) {
  Corrida c;
  c.sistema.noTermina = true;
  c.sistema.resultadoProceso.pid = 4242;
  const Pedido pedido = PedidoDesatendido(std::chrono::milliseconds(1500));
  EXPECT_EQ(Pedido().plazoSetup, std::chrono::minutes(30));
  const Resultado r = EjecutarInstalacion(pedido, c.entorno, c.informe);

  using P = std::pair<std::string, std::string>;
  EXPECT_EQ(c.sistema.ejecutados,
            (std::vector<P>{{"C:\\Descargas\\Instalar_Firebird_2.5.exe",
                             "\"C:\\Descargas\\Instalar_Firebird_2.5.exe\" /VERYSILENT "
                             "/SUPPRESSMSGBOXES /NORESTART /RESTARTEXITCODE=3010 /SP-"}}));
  EXPECT_EQ(c.sistema.plazos, (std::vector<std::optional<std::chrono::milliseconds>>{
                                  std::chrono::milliseconds(1500)}));
  EXPECT_EQ(r.codigo, CodigoSalida::NoCompletado);
  EXPECT_EQ(r.error, "El programa de instalación de Firebird (proceso 4242) sigue en curso al "
                     "cumplirse el plazo de espera: se lo deja terminar y no se copiaron los "
                     "archivos del servidor. Cuando termine, ejecute nuevamente la instalación.");
  EXPECT_TRUE(c.sistema.copiasShell.empty()) << "deployed while the setup runs";
  EXPECT_TRUE(c.servicios.llamadas.empty());

  // A later run, while it still runs: nothing done, the process named.
  for (const char* imagen : {"C:\\Descargas\\Instalar_Firebird_2.5.exe",
                             "D:\\Otra descarga\\INSTALAR_FIREBIRD_2.5.EXE"}) {
    SCOPED_TRACE(imagen);
    Corrida d;
    d.sistema.enCurso = {{17, "C:\\Windows\\notepad.exe", kTokenUsuario},
                         {4242, imagen, kTokenElevado}};
    const Resultado otra = EjecutarInstalacion(pedido, d.entorno, d.informe);
    const std::string texto =
        "Hay un programa de instalación de Firebird en curso (proceso 4242, " +
        std::string(imagen) +
        "): espere a que termine y ejecute nuevamente la instalación.";
    EXPECT_EQ(otra.codigo, CodigoSalida::OtraEjecucion);
    EXPECT_EQ(otra.error, texto);
    EXPECT_TRUE(Anotado(d.informe, texto));
    EXPECT_TRUE(d.sistema.ejecutados.empty() && d.sistema.carpetas.empty());
    EXPECT_FALSE(d.Modulo("Archivos")) << "written while a setup runs";
  }
  // Another program of the same family is not the setup.
  Corrida e;
  e.sistema.enCurso = {{99, "C:\\Descargas\\Instalar_Firebird_3.0.exe", kTokenElevado}};
  EXPECT_EQ(EjecutarInstalacion(pedido, e.entorno, e.informe).codigo, CodigoSalida::Instalado);
}

// Any user can start a program under the setup's name; only one that runs elevated or as SYSTEM
// holds the run back. The others are noted.
TEST(Motor, SoloUnSetupConPrivilegiosDetieneLaCorrida) {
  using U = TokenProceso::Usuario;
  const std::string imagen = "C:\\Users\\Publico\\Instalar_Firebird_2.5.exe";
  struct Caso {
    const char* nombre;
    std::optional<TokenProceso> token;
    bool detiene;
  };
  const Caso casos[] = {
      {"elevado", kTokenElevado, true},
      {"como SYSTEM", TokenProceso{false, kIntegridadSistema, U::Sistema, false}, true},
      {"con integridad alta", TokenProceso{false, kIntegridadAlta, U::Otro, false}, true},
      {"con integridad de sistema", TokenProceso{false, kIntegridadSistema, U::Otro, false}, true},
      {"un usuario estándar", kTokenUsuario, false},
      {"de permisos desconocidos", std::nullopt, false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    Corrida d;
    d.PlantarHost("Almendra 2", kContable);
    d.sistema.enCurso = {{31, imagen, c.token}};
    const Resultado r = EjecutarInstalacion(PedidoDesatendido(std::chrono::minutes(1)), d.entorno,
                                            d.informe);
    EXPECT_EQ(r.codigo == CodigoSalida::OtraEjecucion, c.detiene);
    EXPECT_EQ(d.Modulo("Archivos").has_value(), !c.detiene);
    const std::string nota =
        "Hay un programa llamado Instalar_Firebird_2.5.exe en curso (proceso 31, " + imagen +
        (c.token ? ") que no se ejecuta como administrador ni como SYSTEM"
                 : ") del que no se pudo saber con qué permisos se ejecuta") +
        ": no se lo toma por el programa de instalación de Firebird.";
    EXPECT_EQ(Anotado(d.informe, nota), !c.detiene);
  }
}

// Below the host's folder nothing is written through a link: the run stops with 2 before the
// record is written.
TEST(Motor, UnVinculoBajoLaCarpetaDelAplicativoDetieneLaCorrida) {
  for (const char* vinculo : {"D:\\Conta\\Ravozo QX", "D:\\Conta\\Ravozo QX\\2023"}) {
    SCOPED_TRACE(vinculo);
    Corrida c;
    c.PlantarHost("Almendra 2", kContable);
    c.sistema.vinculos = {vinculo};
    const Resultado r = EjecutarInstalacion(PedidoDesatendido(std::chrono::minutes(1)), c.entorno,
                                            c.informe);
    EXPECT_EQ(r.codigo, CodigoSalida::NoCompletado);
    EXPECT_EQ(r.error, TextoVinculoEnRuta(vinculo));
    EXPECT_TRUE(c.sistema.carpetas.empty() && c.sistema.copias.empty());
    EXPECT_FALSE(c.Modulo("Archivos")) << "the record was written";
  }
  // The host's own folder may be a link: the machine's business, not the run's.
  Corrida c;
  c.PlantarHost("Almendra 2", kContable);
  c.sistema.vinculos = {"D:\\Conta"};
  EXPECT_NE(EjecutarInstalacion(PedidoDesatendido(std::chrono::minutes(1)), c.entorno, c.informe)
                .codigo,
            CodigoSalida::NoCompletado);
  EXPECT_TRUE(c.Modulo("Archivos"));
}

TEST(Motor, ElCodigoDelSetupDecideElFinal) {
  struct Caso {
    std::uint32_t salida;
    CodigoSalida codigo;
    bool desplegado;
    std::string mensaje;  // the final message, as both front ends show or log it
  };
  const Caso casos[] = {
      {0, CodigoSalida::Instalado, true, "Instalación realizada exitosamente."},
      {3010, CodigoSalida::ReinicioPendiente, true,
       "Instalación realizada exitosamente. Reinicie Windows para terminar la instalación de "
       "Firebird."},
      {8, CodigoSalida::NoCompletado, false,
       "La instalación no se completó: El programa de instalación de Firebird terminó con el "
       "código 8: no puede instalar hasta que se reinicie Windows. Reinicie Windows y ejecute "
       "nuevamente la instalación."},
      {1603, CodigoSalida::ConProblemas, false,
       "La instalación terminó con problemas:\n- El programa de instalación de Firebird terminó "
       "con el código 1603."},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.salida);
    for (bool desatendido : {true, false}) {
      Corrida c;
      c.sistema.resultadoProceso.codigoSalida = caso.salida;
      Pedido pedido = PedidoDesatendido(std::chrono::minutes(30));
      pedido.desatendido = desatendido;
      const Resultado r = EjecutarInstalacion(pedido, c.entorno, c.informe);
      EXPECT_EQ(r.codigo, caso.codigo);
      EXPECT_EQ(!c.sistema.copiasShell.empty(), caso.desplegado);
      EXPECT_EQ(MensajeDelResultado(r).texto, caso.mensaje);
      EXPECT_EQ(c.Modulo("Version Qx"), "2");
    }
  }
  // A restart asked for, and a problem of the check: the problem's code, the restart still said.
  Corrida c;
  c.sistema.resultadoProceso.codigoSalida = 3010;
  c.servicios.clavesAceptadas.clear();
  const Resultado r = EjecutarInstalacion(PedidoDesatendido(std::chrono::minutes(30)), c.entorno,
                                          c.informe);
  EXPECT_EQ(r.codigo, CodigoSalida::ConProblemas);
  const std::string mensaje = MensajeDelResultado(r).texto;
  EXPECT_EQ(mensaje.substr(mensaje.rfind('\n') + 1),
            "Reinicie Windows para terminar la instalación de Firebird.");
}

TEST(SetupFirebird, SuBitacoraVaJuntoALaDelInstalador) {
  const std::pair<const char*, const char*> casos[] = {
      {"C:\\Registros de año\\tributa.log", "C:\\Registros de año\\tributa-firebird.log"},
      {"C:\\Temp\\InstalarTributa-20261216-165503-42.log",
       "C:\\Temp\\InstalarTributa-20261216-165503-42-firebird.log"},
      {"C:\\a.b\\registro", "C:\\a.b\\registro-firebird"},
      {"\\\\srv\\r\\x.tar.log", "\\\\srv\\r\\x.tar-firebird.log"},
  };
  for (const auto& [instalador, setup] : casos) EXPECT_EQ(RutaBitacoraSetup(instalador), setup);

  // The run's log given: the setup's switches and its own log, told in the installer's log.
  for (bool desatendido : {true, false}) {
    SCOPED_TRACE(desatendido);
    Corrida c;
    Pedido pedido = PedidoDesatendido(std::chrono::minutes(30));
    pedido.desatendido = desatendido;
    pedido.bitacora = "C:\\Registros de año\\tributa.log";
    const Resultado r = EjecutarInstalacion(pedido, c.entorno, c.informe);
    EXPECT_EQ(r.codigo, CodigoSalida::Instalado);
    const std::string argumentos =
        std::string(desatendido ? kArgumentosSetupDesatendido : kArgumentosSetupVentana) +
        " /LOG=\"C:\\Registros de año\\tributa-firebird.log\"";
    ASSERT_EQ(c.sistema.ejecutados.size(), 1u);
    EXPECT_EQ(c.sistema.ejecutados[0].second,
              "\"C:\\Descargas\\Instalar_Firebird_2.5.exe\" " + argumentos);
    EXPECT_NE(std::find(c.informe.lineas.begin(), c.informe.lineas.end(),
                        "Programa de instalación de Firebird: C:\\Descargas\\"
                        "Instalar_Firebird_2.5.exe " + argumentos),
              c.informe.lineas.end());
  }
}

// The setup writes its log through whatever it finds at the name: the installer creates the file
// new first, takes the next name when that one is taken, and runs the setup without a log when
// none can be created.
TEST(SetupFirebird, SuBitacoraLaCreaElInstaladorAntesDeEjecutarlo) {
  const std::string pedida = "C:\\Registros\\tributa-firebird.log";
  struct Caso {
    const char* nombre;
    bool ocupada;                          // a file (or a link) is at the name already
    std::optional<std::string> rechazo;   // why the file cannot be created
    std::string pasada;                    // the /LOG the setup gets; empty: none
    std::string nota;                      // in the run's log
  };
  const Caso casos[] = {
      {"libre", false, std::nullopt, pedida, ""},
      {"ocupada", true, std::nullopt, "C:\\Registros\\tributa-firebird-1.log",
       "El archivo " + pedida + " ya existe: el programa de instalación de Firebird escribe su "
       "bitácora en C:\\Registros\\tributa-firebird-1.log."},
      {"rechazada", false, "La carpeta es un vínculo.", "",
       "El programa de instalación de Firebird se ejecuta sin su bitácora propia: La carpeta es "
       "un vínculo."},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    Corrida c;
    if (caso.ocupada) c.sistema.archivos[pedida] = "de otro";
    c.sistema.rechazoBitacora = caso.rechazo;
    bool creadaAntes = false;
    const auto registrar = c.sistema.alEjecutar;
    c.sistema.alEjecutar = [&] {
      creadaAntes = !caso.pasada.empty() && c.sistema.archivos.count(caso.pasada) != 0;
      registrar();
    };
    Pedido pedido = PedidoDesatendido(std::chrono::minutes(30));
    pedido.bitacora = "C:\\Registros\\tributa.log";
    EXPECT_EQ(EjecutarInstalacion(pedido, c.entorno, c.informe).codigo, CodigoSalida::Instalado);
    const std::string argumentos =
        std::string(kArgumentosSetupDesatendido) +
        (caso.pasada.empty() ? "" : " /LOG=\"" + caso.pasada + "\"");
    ASSERT_EQ(c.sistema.ejecutados.size(), 1u);
    EXPECT_EQ(c.sistema.ejecutados[0].second,
              "\"C:\\Descargas\\Instalar_Firebird_2.5.exe\" " + argumentos);
    EXPECT_EQ(creadaAntes, !caso.pasada.empty()) << "the setup's log was not created first";
    if (caso.ocupada) {
      EXPECT_EQ(c.sistema.archivos[pedida], "de otro");
    }
    const auto& l = c.informe.lineas;
    const auto linea = std::find(l.begin(), l.end(),
                                 "Programa de instalación de Firebird: C:\\Descargas\\"
                                 "Instalar_Firebird_2.5.exe " + argumentos);
    EXPECT_NE(linea, l.end());
    if (!caso.nota.empty()) {
      const auto nota = std::find(l.begin(), l.end(), caso.nota);
      EXPECT_NE(nota, l.end()) << caso.nota;
      EXPECT_LT(nota, linea) << "the note comes before the setup's command line";
    }
  }
}

// The line that names the log ends what reports problems or an error, never a success.
TEST(MensajeFinal, NombraLaBitacoraSoloConProblemasOError) {
  const std::string log = "C:\\Temp\\InstalarTributa-1.log";
  const std::string linea = "\n\nDetalles en la bitácora: " + log;
  Resultado exito;
  exito.codigo = CodigoSalida::Instalado;
  EXPECT_EQ(MensajeDelResultado(exito, log).texto, kInstalacionExitosa);
  exito.reiniciarWindows = true;
  EXPECT_EQ(MensajeDelResultado(exito, log).texto, kInstalacionExitosaReiniciar);
  Resultado problemas;
  problemas.codigo = CodigoSalida::ConProblemas;
  problemas.problemas = {"uno"};
  EXPECT_EQ(MensajeDelResultado(problemas, log).texto,
            std::string(kInstalacionConProblemas) + "\n- uno" + linea);
  EXPECT_EQ(MensajeDelResultado(problemas).texto, std::string(kInstalacionConProblemas) + "\n- uno")
      << "without a log, no line";
  Resultado error;
  error.error = "falló";
  EXPECT_EQ(MensajeDelResultado(error, log).texto,
            std::string(kInstalacionNoCompletada) + "falló" + linea);

  // The check: every finding names it, "nothing found" stays as it is.
  Resultado sano;
  sano.codigo = CodigoSalida::Instalado;
  EXPECT_EQ(MensajeDeLaComprobacion(sano, log).texto, kComprobacionSinProblemas);
  Resultado sinRegistro;
  sinRegistro.codigo = CodigoSalida::SinAplicativo;
  sinRegistro.error = TextoSinRegistroModulo(RegistroModulo::Nombre());
  EXPECT_EQ(MensajeDeLaComprobacion(sinRegistro, log).texto, *sinRegistro.error + linea);
  problemas.codigo = CodigoSalida::ConProblemas;
  EXPECT_EQ(MensajeDeLaComprobacion(problemas, log).texto,
            std::string(kComprobacionConProblemas) + "\n- uno" + linea);
}

TEST(Instalacion, TipoClienteTomaElServidorDelHost) {
  Corrida c;
  Host h = kContable;
  h.tipo = "C";
  c.PlantarHost("Capulin", h);
  c.RegistrarFirebird(V::V64, "C:\\FB");
  c.Iniciar();
  c.ventana.Elegir(4);
  c.Continuar();
  EXPECT_EQ(c.Modulo("Tipo"), "C");
  EXPECT_EQ(c.Modulo("Servidor"), "SRV01");
  EXPECT_EQ(c.Modulo("Version Qx"), "4");
}

// A Firebird this run did not install: no setup, and of the server files only what is missing
// is copied from beside the installer; one that is there (its own security database) is kept.
TEST(Instalacion, FirebirdYaRegistradoSoloRecibeLosArchivosQueLeFaltan) {
  const std::pair<V, const char*> casos[] = {{V::V64, "64"}, {V::V32, "32"}};
  for (const auto& [vista, nombre] : casos) {
    SCOPED_TRACE(nombre);
    Corrida c;
    c.PlantarHost("Almendra 2", kContable);
    c.RegistrarFirebird(vista, kInstancia);
    c.sistema.archivos[std::string(kInstancia) + "security2.fdb"] = "usuarios de este servidor";
    c.Iniciar();
    c.Continuar();
    EXPECT_TRUE(c.sistema.ejecutados.empty());
    // Each created new, never by the shell's copy, which follows links and creates folders.
    EXPECT_TRUE(c.sistema.copiasShell.empty());
    ASSERT_EQ(c.sistema.copias.size(), 3u) << "the seed, then two server files";
    EXPECT_EQ(c.sistema.copias[1],
              std::make_pair(std::string("C:\\Descargas\\vqxudfs.dll"),
                             std::string(kInstancia) + "udf\\vqxudfs.dll"));
    EXPECT_EQ(c.sistema.archivos[std::string(kInstancia) + "udf\\vqxudfsC.dll"],
              "archivo vqxudfsC.dll");
    EXPECT_EQ(c.sistema.archivos[std::string(kInstancia) + "security2.fdb"],
              "usuarios de este servidor");
    EXPECT_TRUE(c.servicios.llamadas.size() <= 1u) << "no deployment login; only the check's";
    EXPECT_EQ(c.Textos(), std::vector<std::string>{kInstalacionExitosa});
    EXPECT_TRUE(c.Modulo("Comprobado"));
  }
  // Every file there: nothing is copied.
  Corrida c;
  c.PlantarHost("Almendra 2", kContable);
  c.RegistrarFirebird(V::V32, kInstancia);
  for (const char* f : {"udf\\vqxudfs.dll", "udf\\vqxudfsC.dll", "security2.fdb"})
    c.sistema.archivos[std::string(kInstancia) + f] = "propio";
  c.Iniciar();
  c.Continuar();
  EXPECT_TRUE(c.sistema.copiasShell.empty());
  EXPECT_EQ(c.sistema.copias.size(), 1u) << "the seed only";
  EXPECT_EQ(c.Textos(), std::vector<std::string>{kInstalacionExitosa});
}

TEST(Presencia, VistasYValorVacio) {
  struct Caso {
    const char* nombre;
    bool windows64;
    std::optional<V> vista;
    std::string instancia;
    bool instalado, aviso;
    // The other view's key, with this "DefaultInstance": the view looked at first decides.
    std::optional<std::string> otra = std::nullopt;
  };
  const Caso casos[] = {
      {"64 en vista 64", true, V::V64, "C:\\FB", true, false},
      {"64 en vista 32", true, V::V32, "C:\\FB", true, false},
      {"valor vacío", true, V::V64, "", false, false},
      {"sin registro", true, std::nullopt, "", false, true},
      {"windows de 32", false, V::V32, "C:\\FB", true, false},
      {"windows de 32 sin registro", false, std::nullopt, "", false, true},
      {"la vista 64 vacía decide sobre la 32", true, V::V64, "", false, false, "C:\\FB32"},
      {"la vista 64 decide sobre la 32 vacía", true, V::V64, "C:\\FB", true, false, ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    EntornoPrueba e;
    e.registro = RegistroMemoria(c.windows64);
    e.sistema.windows64 = c.windows64;
    if (c.vista) e.RegistrarFirebird(*c.vista, c.instancia);
    if (c.otra) e.RegistrarFirebird(V::V32, *c.otra);
    const InstalacionFirebird firebird = LeerInstalacionFirebird(e.registro, e.red);
    EXPECT_EQ(firebird.FirebirdInstalado(c.windows64), c.instalado);
    EXPECT_EQ(!firebird.ClaveEncontrada(c.windows64), c.aviso);
  }
}

TEST(Presencia, InstanciaQueNoEsTextoEsUnError) {
  EntornoPrueba e;
  e.registro.Plantar(V::V64, "SOFTWARE\\Firebird Project\\Firebird Server\\Instances",
                     "DefaultInstance", ValorRegistro{kRegDword, std::string(4, '\0')});
  const InstalacionFirebird firebird = LeerInstalacionFirebird(e.registro, e.red);
  EXPECT_THROW((void)firebird.FirebirdInstalado(true), ErrorInstalador);
  EXPECT_TRUE(firebird.Instancias().empty()) << "and no folder to look into";
}

TEST(Presencia, ClaveSinValorEsNoInstalado) {
  EntornoPrueba e;
  e.registro.CrearClave(V::V64, "SOFTWARE\\Firebird Project\\Firebird Server\\Instances");
  const InstalacionFirebird firebird = LeerInstalacionFirebird(e.registro, e.red);
  EXPECT_FALSE(firebird.FirebirdInstalado(true));
  EXPECT_TRUE(firebird.ClaveEncontrada(true)) << "no notice";
}

TEST(Instalacion, SinOpcionesOSinSeleccion) {
  Corrida sin;
  sin.Iniciar();
  sin.Continuar();
  ASSERT_EQ(sin.ventana.mensajes.size(), 1u);
  EXPECT_EQ(sin.ventana.mensajes[0].texto, kSinAplicativos);
  EXPECT_TRUE(sin.ventana.cerrada);
  EXPECT_EQ(sin.registro.CantidadValores(V::V32, kModulo), 1u) << "nothing written";

  Corrida sinElegir;
  sinElegir.PlantarHost("Capulin", kContable);  // not selected at start
  sinElegir.Iniciar();
  sinElegir.Continuar();
  ASSERT_EQ(sinElegir.ventana.mensajes.size(), 1u);
  EXPECT_EQ(sinElegir.ventana.mensajes[0].texto, kElijaAplicativo);
  EXPECT_FALSE(sinElegir.ventana.cerrada) << "the user can still pick one";
  EXPECT_EQ(sinElegir.registro.CantidadValores(V::V32, kModulo), 1u) << "nothing written";
  EXPECT_TRUE(sinElegir.sistema.carpetas.empty());

  sinElegir.ventana.Elegir(4);
  sinElegir.Continuar();
  EXPECT_EQ(sinElegir.Modulo("Version Qx"), "4");
  EXPECT_TRUE(sinElegir.ventana.cerrada);
}

TEST(Instalacion, ProblemasSeInformanEnLugarDelExito) {
  struct Caso {
    const char* nombre;
    std::function<void(Corrida&)> preparar;
    std::string esperado;  // a part of the problem line
    bool firebirdEjecutado;
    bool servidorConsultado;  // only a registered server is asked for its folder
  };
  const Caso casos[] = {
      {"carpeta", [](Corrida& c) { c.sistema.fallarCarpetas = true; },
       "No se pudo crear la carpeta de datos D:\\Conta\\Ravozo QX\\2023.", true, true},
      {"semilla", [](Corrida& c) { c.sistema.archivos.erase("C:\\Tributa\\vantraxx.mqx"); },
       "No se pudo copiar el archivo inicial C:\\Tributa\\vantraxx.mqx", true, true},
      {"sin setup",
       [](Corrida& c) { c.sistema.archivos.erase("C:\\Descargas\\Instalar_Firebird_2.5.exe"); },
       "No se encontró el programa de instalación de Firebird "
       "C:\\Descargas\\Instalar_Firebird_2.5.exe.",
       false, false},
      {"setup no inicia", [](Corrida& c) { c.sistema.resultadoProceso = {false, 0, 193}; },
       "No se pudo iniciar el programa de instalación de Firebird", true, false},
      {"setup falla", [](Corrida& c) { c.sistema.resultadoProceso = {true, 3, 0}; },
       "terminó con el código 3.", true, false},
      {"copia rechazada", [](Corrida& c) { c.sistema.resultadoShell = 2; },
       "No se pudo copiar C:\\Descargas\\vqxudfs.dll", true, true},
      {"servidor rechaza la clave", [](Corrida& c) { c.servicios.clavesAceptadas = {"otra"}; },
       "No se pudieron copiar los archivos del servidor Firebird: ", true, true},
      // Whether the setup still runs is unknown: nothing is deployed meanwhile.
      {"espera fallida", [](Corrida& c) { c.sistema.resultadoProceso = {true, 0, 6, true}; },
       "No se pudo esperar a que terminara el programa de instalación de Firebird (código 6)",
       true, false},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    Corrida c;
    c.PlantarHost("Almendra 2", kContable);
    caso.preparar(c);
    c.Iniciar();
    c.Continuar();
    ASSERT_FALSE(c.ventana.mensajes.empty());
    const Mensaje& final = c.ventana.mensajes.back();
    EXPECT_EQ(final.texto.rfind(kInstalacionConProblemas, 0), 0u) << final.texto;
    EXPECT_NE(final.texto.find(caso.esperado), std::string::npos) << final.texto;
    EXPECT_EQ(final.tipo, TipoDialogo::Advertencia);
    EXPECT_EQ(c.sistema.ejecutados.size(), caso.firebirdEjecutado ? 1u : 0u);
    // The run goes on: settings saved and the deployment attempted all the same.
    EXPECT_EQ(c.Modulo("Version Qx"), "2");
    // The deployment's attach and the check's login, when a registered server is there to ask.
    EXPECT_EQ(c.servicios.llamadas.size(), caso.servidorConsultado ? 2u : 0u);
    EXPECT_TRUE(c.ventana.cerrada);
  }
}

// The run's check compares "Clave SysDba" with the run's own password: one that decrypts, and
// that the server takes, is still another host's.
TEST(Instalacion, LaComprobacionDeLaCorridaComparaLaClaveConLaSuya) {
  Corrida c;
  c.PlantarHost("Almendra 2", kContable);
  c.servicios.clavesAceptadas = {"clave", "otra"};
  // Between the save and the check (while the setup runs) another password lands in the record.
  c.sistema.alEjecutar = [&c, registrar = c.sistema.alEjecutar] {
    registrar();
    c.PlantarTexto(kModulo, "Clave SysDba", c.cifrado.EncriptarCadena("otra"));
  };
  c.Iniciar();
  c.Continuar();
  EXPECT_EQ(c.Hecho().codigo, CodigoSalida::ConProblemas);
  ASSERT_EQ(c.Hecho().problemas.size(), 1u) << ::testing::PrintToString(c.Hecho().problemas);
  EXPECT_EQ(c.Hecho().problemas[0],
            "El valor \"Clave SysDba\" de HKEY_LOCAL_MACHINE\\Software\\Vantra\\Ravozo Qx 2023 "
            "no corresponde a la clave SYSDBA del aplicativo VANTRA Cobalto o VANTRA QX.");
  EXPECT_FALSE(c.Modulo("Comprobado"));
}

TEST(Instalacion, ServidorQueNoEscuchaTrasElSetupNoRecibeLlamadas) {
  Corrida c;
  c.PlantarHost("Almendra 2", kContable);
  c.red.escuchas.clear();
  c.Iniciar();
  EXPECT_TRUE(c.red.pausas.empty()) << "the start-up gate does not wait";
  c.Continuar();
  EXPECT_EQ(c.sistema.ejecutados.size(), 1u);
  EXPECT_TRUE(c.servicios.llamadas.empty());
  EXPECT_TRUE(c.sistema.copiasShell.empty());
  EXPECT_EQ(c.red.reloj, std::chrono::seconds(30)) << "the whole wait, by the clock";
  ASSERT_FALSE(c.ventana.mensajes.empty());
  const Mensaje& final = c.ventana.mensajes.back();
  // Said once, with what to do: the check after the run does not list it again.
  EXPECT_NE(final.texto.find("\n- No se pudieron copiar los archivos del servidor Firebird: El "
                             "servidor Firebird no está atendiendo en LocalHost, puerto 3050: "
                             "Tributa 2023 no podrá conectarse a sus bases de datos. Inicie el "
                             "servicio de Firebird y ejecute nuevamente la instalación."),
            std::string::npos)
      << final.texto;
  EXPECT_EQ(c.Hecho().problemas.size(), 1u) << ::testing::PrintToString(c.Hecho().problemas);
  EXPECT_FALSE(c.Modulo("Comprobado"));
  EXPECT_TRUE(c.ventana.cerrada);
}

TEST(Instalacion, SinServidorQuePreguntarNoSeEsperaAQueEscuche) {
  // With no registered instance, or a setup that may still run, the server is not asked:
  // there is nothing to wait for either.
  const struct {
    const char* nombre;
    ResultadoProceso setup;
    std::string problema;
  } casos[] = {
      {"setup falla", {true, 1603, 0}, "terminó con el código 1603."},
      {"setup no inicia", {false, 0, 193}, "(código 193)"},
      {"espera fallida", {true, 0, 6, true}, "(código 6)"},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    Corrida c;
    c.PlantarHost("Almendra 2", kContable);
    c.red.escuchas.clear();
    c.sistema.resultadoProceso = caso.setup;
    c.Iniciar();
    c.Continuar();
    EXPECT_TRUE(c.red.pausas.empty()) << c.red.pausas.size() << " pauses";
    EXPECT_TRUE(c.servicios.llamadas.empty());
    ASSERT_FALSE(c.ventana.mensajes.empty());
    const Mensaje& final = c.ventana.mensajes.back();
    EXPECT_NE(final.texto.find(caso.problema), std::string::npos) << final.texto;
    EXPECT_EQ(final.texto.find("no está atendiendo"), std::string::npos) << final.texto;
    EXPECT_TRUE(c.ventana.cerrada);
  }
}

TEST(Instalacion, CopiaRechazadaNoDetieneLasSiguientes) {
  Corrida c;
  c.PlantarHost("Almendra 2", kContable);
  c.sistema.resultadoShell = 1026;
  c.Iniciar();
  c.Continuar();
  EXPECT_EQ(c.sistema.copiasShell.size(), 3u);
  const std::string& texto = c.ventana.mensajes.back().texto;
  EXPECT_NE(texto.find("security2.fdb (código 1026)"), std::string::npos) << texto;
}

TEST(Instalacion, FalloDeUnPasoEsUnErrorQueLoDice) {
  Corrida c;
  c.PlantarHost("Almendra 2", kContable);
  c.Iniciar();
  c.registro.Denegar(kModulo);  // the save cannot write
  c.Continuar();
  ASSERT_EQ(c.ventana.mensajes.size(), 1u);
  EXPECT_EQ(c.ventana.mensajes[0].tipo, TipoDialogo::Error);
  EXPECT_EQ(c.ventana.mensajes[0].texto.rfind("La instalación no se completó: ", 0), 0u);
  EXPECT_NE(c.ventana.mensajes[0].texto.find("Ravozo Qx 2023"), std::string::npos);
  EXPECT_TRUE(c.sistema.ejecutados.empty()) << "later steps skipped";
  EXPECT_TRUE(c.ventana.cerrada);
}

// What the module could not hold as the host has it stops the run before anything is written
// (2), "Comprobado" included: a data folder without its drive (created, stored and later looked
// for on whatever drive a program starts from) or with a "." or ".." part, and a host value
// longer than the module keeps it (cut, it would name something else).
TEST(Instalacion, LoQueElModuloNoPuedeGuardarDetieneLaCorridaSinEscribirNada) {
  struct Caso {
    const char* nombre;
    Host host;
    std::string enElError;  // empty: the run goes on
    std::string archivos = {};  // "Archivos" when the run goes on
  };
  const std::string larga = "D:\\" + std::string(262, 'a') + "\\Archivos";
  const Caso casos[] = {
      {"sin valores: \"XX\"", {"", "", "S", "", ""},
       "El aplicativo VANTRA Cobalto o VANTRA QX no tiene registrada su carpeta de datos como "
       "una ruta completa, con su unidad o en la red y sin partes \".\" ni \"..\" (\"XX\"). "
       "Corríjala en ese aplicativo y ejecute nuevamente la instalación."},
      {"unidad sin raíz", {"", "E:\\Conta\\BD", "S", "D:Conta\\Archivos", ""},
       "su carpeta de datos como una ruta completa, con su unidad o en la red y sin partes "
       "\".\" ni \"..\" (\"D:Conta\\Archivos\")"},
      {"con \"..\"", {"", "E:\\BD", "S", "C:\\Conta\\..\\..\\windows\\system32\\Archivos", ""},
       "(\"C:\\Conta\\..\\..\\windows\\system32\\Archivos\")"},
      {"con \".\"", {"", "E:\\BD", "S", "C:\\Conta\\.\\Archivos", ""},
       "(\"C:\\Conta\\.\\Archivos\")"},
      // The host's own value is judged, not the folder derived from it.
      {"terminada en \"..\"", {"", "E:\\BD", "S", "C:\\Conta\\Archivos\\..", ""},
       "(\"C:\\Conta\\Archivos\\..\")"},
      {"con \".\" y barras", {"", "E:\\BD", "S", "C:/Conta/./Archivos", ""},
       "(\"C:/Conta/./Archivos\")"},
      {"con barras", {"", "E:\\BD", "S", "D:/Conta/Archivos", "clave"}, "",
       "D:/Conta\\Ravozo QX\\2023"},
      {"en la red",
       {"", "\\\\srv\\bd\\Conta\\BD", "S", "\\\\srv\\datos\\Conta\\Archivos", "clave"},
       "", "\\\\srv\\datos\\Conta\\Ravozo QX\\2023"},
      {"servidor de 57 en un cliente", {std::string(57, 's'), "E:\\BD", "C", "D:\\C\\A", "clave"},
       "El valor \"Servidor\" del aplicativo VANTRA Cobalto o VANTRA QX tiene 57 caracteres y "
       "Tributa 2023 lo guarda con 40 como máximo"},
      {"archivos de 274", {"", "E:\\BD", "S", larga, "clave"},
       "El valor \"Archivos\" del aplicativo VANTRA Cobalto o VANTRA QX tiene 274 caracteres"},
      {"un millón", {"", "E:\\BD", "S", "D:\\" + std::string(1000000, 'x'), "clave"},
       "tiene 1000003 caracteres"},
      {"servidor de 57 en un servidor: no se usa",
       {std::string(57, 's'), "E:\\BD", "S", "D:\\C\\A", "clave"}, "", "D:\\C\\Ravozo QX\\2023"},
      {"servidor de 40 en un cliente",
       {std::string(40, 's'), "E:\\BD", "C", "D:\\C\\A", "clave"}, "", "D:\\C\\Ravozo QX\\2023"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    Corrida c;
    c.PlantarTexto(kModulo, "Comprobado", "2026-01-02T03:04:05");
    c.PlantarHost("Almendra 2", caso.host);
    c.Iniciar();
    c.Continuar();
    if (caso.enElError.empty()) {
      EXPECT_EQ(c.Hecho().codigo, CodigoSalida::Instalado)
          << (c.Hecho().problemas.empty() ? "" : c.Hecho().problemas[0]);
      EXPECT_EQ(c.Modulo("Archivos"), caso.archivos);
      continue;
    }
    EXPECT_EQ(c.Hecho().codigo, CodigoSalida::NoCompletado);
    ASSERT_TRUE(c.Hecho().error);
    EXPECT_NE(c.Hecho().error->find(caso.enElError), std::string::npos) << *c.Hecho().error;
    EXPECT_TRUE(c.sistema.carpetas.empty() && c.sistema.copias.empty() &&
                c.sistema.ejecutados.empty())
        << "something was written";
    EXPECT_FALSE(c.Modulo("Archivos"));
    EXPECT_EQ(c.Modulo("Comprobado"), "2026-01-02T03:04:05") << "a run that wrote nothing";
    EXPECT_EQ(c.frm.CodigoDeSalida(), CodigoSalida::NoCompletado);
  }
}

// The database folder is only stored: one that is not a full path is a problem of the run,
// and is stored as derived; the data folder is created as usual.
TEST(Instalacion, UnaCarpetaDeBaseDeDatosSinUnidadEsUnProblema) {
  for (const char* base : {"\\Conta\\BD", "", "E:\\Conta\\..\\BD", "E:\\Conta\\BD\\."}) {
    SCOPED_TRACE(base);
    Corrida c;
    c.PlantarHost("Almendra 2", {"", base, "S", "D:\\Conta\\Archivos", "clave"});
    c.Iniciar();
    c.Continuar();
    EXPECT_EQ(c.Hecho().codigo, CodigoSalida::ConProblemas);
    ASSERT_EQ(c.Hecho().problemas.size(), 1u) << ::testing::PrintToString(c.Hecho().problemas);
    EXPECT_NE(c.Hecho().problemas[0].find("su carpeta de base de datos como una ruta completa"),
              std::string::npos) << c.Hecho().problemas[0];
    EXPECT_EQ(c.Modulo("Base de datos"), RutaPadre(base) + "\\Ravozo QX\\2023");
    EXPECT_EQ(c.Modulo("Archivos"), "D:\\Conta\\Ravozo QX\\2023");
    EXPECT_FALSE(c.Modulo("Comprobado"));
  }
}

// Without the module's program folder there is nothing to copy the data file from: a problem,
// and the rest of the run as usual.
TEST(Instalacion, SinCarpetaDelProgramaNoSeCopiaYEsUnProblema) {
  for (const char* programa : {"", "Tributa", "\\Tributa"}) {
    SCOPED_TRACE(programa);
    Corrida c;
    c.PlantarHost("Almendra 2", kContable);
    c.PlantarTexto(kModulo, "Programa", programa);
    c.sistema.archivos[std::string(programa) + "\\vantraxx.mqx"] = "no es la semilla";
    c.Iniciar();
    c.Continuar();
    EXPECT_TRUE(c.sistema.copias.empty()) << "copied from the current drive";
    EXPECT_EQ(c.Hecho().codigo, CodigoSalida::ConProblemas);
    EXPECT_EQ(c.Hecho().problemas,
              std::vector<std::string>{
                  "La carpeta del programa de Tributa 2023 no está registrada (valor "
                  "\"Programa\" = \"" + std::string(programa) + "\"): no se copió el archivo "
                  "inicial D:\\Conta\\Ravozo QX\\2023\\vantraxx.mqx."});
    EXPECT_EQ(c.Modulo("Version Qx"), "2") << "the record is written all the same";
  }
}

// The module's data file is its own once it has run: a second run keeps it, and the check takes
// it as it is.
TEST(Instalacion, UnArchivoDeDatosQueYaExisteSeConserva) {
  Corrida c;
  c.PlantarHost("Almendra 2", kContable);
  const std::string datos = "D:\\Conta\\Ravozo QX\\2023\\vantraxx.mqx";
  c.sistema.archivos[datos] = "datos del módulo";
  c.frm.FijarBitacora(c.informe);
  c.Iniciar();
  c.Continuar();
  EXPECT_EQ(c.sistema.archivos[datos], "datos del módulo");
  EXPECT_TRUE(c.sistema.copias.empty());
  EXPECT_EQ(c.Hecho().codigo, CodigoSalida::Instalado);
  const std::vector<std::string>& log = c.informe.lineas;
  const auto anotado = [&](const std::string& t) {
    return std::any_of(log.begin(), log.end(),
                       [&](const std::string& l) { return l.find(t) != std::string::npos; });
  };
  EXPECT_TRUE(anotado("Archivo de datos conservado: " + datos +
                      " ya existe; no se copió el archivo inicial."));
  EXPECT_TRUE(anotado("Comprobado: el archivo de datos " + datos + " existe y se conservó."));

  // Kept, then gone before the check: a problem.
  Corrida d;
  d.PlantarHost("Almendra 2", kContable);
  d.sistema.archivos[datos] = "datos del módulo";
  d.sistema.alEjecutar = [&d, datos, setup = d.sistema.alEjecutar] {
    setup();
    d.sistema.archivos.erase(datos);
  };
  d.Iniciar();
  d.Continuar();
  EXPECT_EQ(d.Hecho().problemas,
            std::vector<std::string>{"El archivo de datos " + datos + " no está."});
}

TEST(Instalacion, CarpetaBaseQueNoEsLaRegistradaNoRecibeArchivos) {
  struct Caso {
    const char* nombre;
    std::string informada;  // what the server answers
    std::string registrada;  // what the setup registers; empty: nothing
    std::string problema;    // a part of the problem line
  };
  const std::string larga = "C:\\" + std::string(300, 'f') + "\\";
  const Caso casos[] = {
      {"vacía", "", kInstancia, "servidor, \"\", no es una ruta local completa"},
      {"relativa", "Firebird_2_5/", kInstancia, "no es una ruta local completa"},
      {"de red", "\\\\srv\\Firebird/", kInstancia, "no es una ruta local completa"},
      {"otra", "D:\\Otro Firebird/", kInstancia,
       "servidor, \"D:\\Otro Firebird\\\", no es la de la instancia registrada, \"" +
           std::string(kInstancia) + "\"."},
      {"sin instancia registrada", kBase, "", kSinInstanciaRegistrada},
      {"más de 255 caracteres", larga, larga, "tiene más de 255 caracteres"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    Corrida c;
    c.PlantarHost("Almendra 2", kContable);
    c.ServidorConBase(caso.informada, "clave");
    c.instalada = caso.registrada;
    if (caso.registrada.empty()) c.sistema.alEjecutar = nullptr;
    c.Iniciar();
    c.Continuar();
    EXPECT_TRUE(c.sistema.copiasShell.empty()) << "copied into " << c.sistema.copiasShell[0].second;
    EXPECT_EQ(c.Hecho().FRutaFirebird, "");
    ASSERT_FALSE(c.ventana.mensajes.empty());
    const Mensaje& final = c.ventana.mensajes.back();
    EXPECT_EQ(final.texto.rfind(kInstalacionConProblemas, 0), 0u) << final.texto;
    EXPECT_NE(final.texto.find(caso.problema), std::string::npos) << final.texto;
    // Without a registration the password is not sent to whatever answers; with one, the
    // deployment's attach and the check's login.
    EXPECT_EQ(c.servicios.llamadas.size(), caso.registrada.empty() ? 0u : 2u);
    EXPECT_TRUE(c.ventana.cerrada);
  }
}

TEST(Instalacion, CarpetaBaseRegistradaEnOtraFormaRecibeLosArchivos) {
  // The same folder, written otherwise by the server: case, separators, no trailing one.
  Corrida c;
  c.PlantarHost("Almendra 2", kContable);
  c.instalada = "C:\\Archivos de programa\\Compañía\\Firebird_2_5\\";
  c.ServidorConBase("c:/ARCHIVOS DE PROGRAMA/COMPAÑÍA/Firebird_2_5", "clave");
  c.Iniciar();
  c.Continuar();
  const std::string raiz = "c:\\ARCHIVOS DE PROGRAMA/COMPAÑÍA/Firebird_2_5\\";
  EXPECT_EQ(c.Hecho().FRutaFirebird, raiz);
  ASSERT_EQ(c.sistema.copiasShell.size(), 3u);
  EXPECT_EQ(c.sistema.copiasShell[2].second, raiz + "security2.fdb");
  EXPECT_EQ(c.Textos(), (std::vector<std::string>{kSinFirebird, kInstalacionExitosa}));
}

TEST(Instalacion, ElInformeFinalSeMuestraAunqueLosTextosNoSeanUtf8) {
  // A client text that escaped conversion still reaches the user, legibly, and the run ends.
  Corrida c;
  c.PlantarHost("Almendra 2", kContable);
  c.servicios.antes = [](const ServiciosFalsos::Llamada&) {
    throw ErrorFirebird(335544721, "Se ha forzado la interrupci\xF3n de una conexi\xF3n");
  };
  c.Iniciar();
  c.Continuar();
  ASSERT_FALSE(c.ventana.mensajes.empty());
  const std::string& texto = c.ventana.mensajes.back().texto;
  EXPECT_TRUE(EsUtf8Valido(texto)) << texto;
  EXPECT_NE(texto.find("Se ha forzado la interrupci\xEF\xBF\xBDn"), std::string::npos) << texto;
  EXPECT_TRUE(c.ventana.cerrada);
}

TEST(Instalacion, LaVentanaSeCierraAunqueElInformeFalle) {
  Corrida c;
  c.PlantarHost("Almendra 2", kContable);
  c.RegistrarFirebird(V::V64, kInstancia);
  c.Iniciar();
  c.ventana.alMostrarMensaje = [] { throw ErrorInstalador("El diálogo no se pudo crear."); };
  // What escapes goes to the window's own error box; the window closes all the same.
  EXPECT_THROW(c.Continuar(), ErrorInstalador);
  EXPECT_TRUE(c.ventana.cerrada);
}

TEST(Instalacion, GuardadoImposibleEsUnErrorDeLaCorrida) {
  Corrida c;
  c.PlantarHost("Almendra 2", kContable);
  c.Iniciar();
  c.registro.Denegar("Software\\Vantra");  // neither opened nor created
  c.Continuar();
  ASSERT_EQ(c.ventana.mensajes.size(), 1u);
  EXPECT_EQ(c.ventana.mensajes[0].tipo, TipoDialogo::Error);
  EXPECT_EQ(c.ventana.mensajes[0].texto,
            "La instalación no se completó: No se pudo abrir ni crear la clave "
            "HKEY_LOCAL_MACHINE\\Software\\Vantra para guardar la configuración.");
  EXPECT_TRUE(c.sistema.ejecutados.empty()) << "later steps skipped";
  EXPECT_TRUE(c.ventana.cerrada);
}

// A link at the data file would carry the module's data wherever it leads: a problem of the run
// (the judge does not list it again), and nothing is written through it.
TEST(Instalacion, UnVinculoEnElArchivoDeDatosEsUnProblemaYNadaSeEscribe) {
  Corrida c;
  c.PlantarHost("Almendra 2", kContable);
  const std::string datos = "D:\\Conta\\Ravozo QX\\2023\\vantraxx.mqx";
  // A symbolic link to an existing file: a name that exists, and leads elsewhere.
  c.sistema.vinculos = {datos};
  c.sistema.archivos[datos] = "archivo ajeno";
  c.Iniciar();
  c.Continuar();
  EXPECT_TRUE(c.sistema.copias.empty());
  EXPECT_EQ(c.sistema.archivos[datos], "archivo ajeno");
  EXPECT_EQ(c.Hecho().codigo, CodigoSalida::ConProblemas);
  EXPECT_EQ(c.Hecho().problemas,
            std::vector<std::string>{
                "El archivo de datos " + datos +
                " no es un archivo común: es un vínculo simbólico, un punto de unión o una "
                "carpeta, y la instalación no escribe a través de él. Reemplácelo por un archivo "
                "común y ejecute nuevamente la instalación."});
  EXPECT_FALSE(c.Modulo("Comprobado"));
}

// A setup that failed may have left a server half installed, registered: nothing is deployed
// into it, and the run ends with the setup's problem.
TEST(Instalacion, TrasUnSetupFallidoNoSeDespliegaNada) {
  for (const std::uint32_t salida : {1u, 1603u, 5u}) {
    SCOPED_TRACE(salida);
    Corrida c;
    c.PlantarHost("Almendra 2", kContable);
    c.sistema.resultadoProceso.codigoSalida = salida;
    c.sistema.alEjecutar = [&c] { c.RegistrarFirebird(V::V64, kInstancia); };
    c.Iniciar();
    c.Continuar();
    EXPECT_TRUE(c.sistema.copiasShell.empty());
    EXPECT_TRUE(c.sistema.copias.size() == 1u) << "the seed only";
    EXPECT_EQ(c.Hecho().codigo, CodigoSalida::ConProblemas);
    ASSERT_FALSE(c.Hecho().problemas.empty());
    EXPECT_EQ(c.Hecho().problemas[0],
              "El programa de instalación de Firebird terminó con el código " +
                  std::to_string(salida) + ".");
  }
}

// A deployment's problem names its own file: the judge still checks the others, and lists
// nothing twice.
TEST(Instalacion, UnProblemaDeUnArchivoDelServidorNoOcultaLosDemas) {
  Corrida c;
  c.PlantarHost("Almendra 2", kContable);
  c.RegistrarFirebird(V::V64, kInstancia);
  const std::string fb = kInstancia;
  c.sistema.vinculos = {fb + "udf\\vqxudfsC.dll"};
  c.sistema.archivos[fb + "security2.fdb"] = "usuarios de este servidor";
  c.frm.FijarBitacora(c.informe);
  c.Iniciar();
  c.Continuar();
  EXPECT_EQ(c.Hecho().problemas,
            std::vector<std::string>{
                TextoNoEsArchivoComun("El archivo del servidor", fb + "udf\\vqxudfsC.dll")});
  const std::string log = [&] {
    std::string r;
    for (const std::string& l : c.informe.lineas) r += l + "\n";
    return r;
  }();
  EXPECT_NE(log.find("Comprobado: El archivo del servidor " + fb +
                     "udf\\vqxudfs.dll es igual a"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("Comprobado: El archivo del servidor " + fb + "security2.fdb está."),
            std::string::npos)
      << log;
}

}  // namespace
}  // namespace vqx::prueba
