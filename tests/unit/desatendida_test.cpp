// The run without a window, the engine's second front end: it shows nothing and notes everything
// in the log; and the exit code each way of ending earns, in both front ends.
#include <gtest/gtest.h>

#include "ajustes_secretos.hpp"
#include "firebird/version_servidor.hpp"
#include "installer/presentacion.hpp"
#include "installer/silenciosa.hpp"
#include "installer/textos.hpp"
#include "entorno_prueba.hpp"
#include "respuestas_servicio.hpp"

namespace vqx::prueba {
namespace {

const Host kContable{"SRV01", "E:\\Conta\\BD", "S", "D:\\Conta\\Archivos", "Clave Contable 1"};
const Host kInmobiliario{"SRV02", "F:\\Cap\\BD", "C", "G:\\Cap\\Datos", "Clave Inmobiliaria 2"};

// A silent run: the same surroundings as the window's tests, but no window at all.
struct Silenciosa : EntornoPrueba {
  BitacoraMemoria log;

  Silenciosa() {
    sistema.archivos["C:\\Tributa\\vantraxx.mqx"] = "semilla";
    PlantarTexto(kModulo, "Programa", "C:\\Tributa");
    sistema.archivos["C:\\Descargas\\Instalar_Firebird_2.5.exe"] = "setup";
    for (const char* f : {"vqxudfs.dll", "vqxudfsC.dll", "security2.fdb"})
      sistema.archivos[std::string("C:\\Descargas\\") + f] = f;
    ServidorConBase("C:\\FB\\", kContable.sysdba);
    // As the real setup: a server that installed and ended well is registered.
    sistema.alEjecutar = [this] {
      const ResultadoProceso& r = sistema.resultadoProceso;
      if (r.iniciado && !r.esperaFallida && r.codigoSalida == 0)
        RegistrarFirebird(RegistroMemoria::Vista::V64, "C:\\FB\\");
    };
  }
  CodigoSalida Ejecutar(std::optional<AplicativoPedido> a = std::nullopt) {
    return EjecutarSilencioso(entorno, log, a);
  }
  bool Anotado(const std::string& texto) const {
    return log.Todo().find(texto) != std::string::npos;
  }
};

TEST(Silenciosa, InstalaConElContableSinMostrarNada) {
  Silenciosa s;
  s.PlantarHost("Almendra 2", kContable);
  s.PlantarHost("Capulin", kInmobiliario);
  s.ServidorConBase("C:\\FB\\", kInmobiliario.sysdba);  // the last host's password is the one
  EXPECT_EQ(s.Ejecutar(), CodigoSalida::Instalado) << s.log.Todo();
  EXPECT_EQ(s.Modulo("Version Qx"), "2");
  EXPECT_TRUE(s.ventana.mensajes.empty() && s.ventana.simples.empty() &&
              s.ventana.progreso.empty());
  for (const char* paso :
       {"Servidor Firebird local: sin comprobar", "Aplicativo encontrado: VANTRA Cobalto o VANTRA "
        "QX: Archivos = \"D:\\Conta\\Archivos\", Base de datos = \"E:\\Conta\\BD\", instalación "
        "servidor, Servidor = \"SRV01\".",
        "Aplicativo encontrado: Capulin/Aulas", "Aplicativo elegido: VANTRA Cobalto o VANTRA QX.",
        "Carpeta de datos: D:\\Conta\\Ravozo QX\\2023.",
        "Archivo inicial copiado: C:\\Tributa\\vantraxx.mqx a "
        "D:\\Conta\\Ravozo QX\\2023\\vantraxx.mqx.",
        "Registro: HKEY_LOCAL_MACHINE\\Software\\Vantra\\Ravozo Qx 2023 \"Clave SysDba\" = "
        "(cifrada).",
        "\"Version Qx\" = \"2\".", "Firebird no está registrado en este equipo.",
        "Mensaje (Información): No se detectó registro de instalación",
        "Programa de instalación de Firebird: C:\\Descargas\\Instalar_Firebird_2.5.exe "
        "/VERYSILENT /SUPPRESSMSGBOXES /NORESTART /RESTARTEXITCODE=3010 /SP-",
        "El programa de instalación de Firebird terminó con el código 0 en ",
        "Carpeta base de Firebird: C:\\FB\\.",
        "Archivo del servidor copiado: C:\\Descargas\\security2.fdb a C:\\FB\\security2.fdb.",
        "Comprobado: el servidor Firebird local acepta la clave SYSDBA del aplicativo.",
        "Mensaje (Información): Instalación realizada exitosamente."})
    EXPECT_TRUE(s.Anotado(paso)) << paso << "\n" << s.log.Todo();
  // No password, key or constant in any form.
  const std::string todo = s.log.Todo();
  for (const std::string& secreto :
       {kContable.sysdba, kInmobiliario.sysdba, s.cifrado.EncriptarCadena(kInmobiliario.sysdba),
        s.cifrado.EncriptarCadena(kContable.sysdba), std::string(ajustes::kClaveFabrica),
        std::string(ajustes::kConstanteAlterna), ClaveAlterna(s.cifrado)})
    EXPECT_EQ(todo.find(secreto), std::string::npos) << "a secret is in the log";
}

TEST(Silenciosa, EligeElAplicativo) {
  struct Caso {
    bool contable, inmobiliario;
    std::optional<AplicativoPedido> pedido;
    CodigoSalida codigo;
    const char* version;  // "Version Qx" written, or null for nothing written
  };
  using A = AplicativoPedido;
  using C = CodigoSalida;
  const Caso casos[] = {
      {false, true, {}, C::Instalado, "4"},  // the only host installed
      {true, true, A::Inmobiliario, C::Instalado, "4"},
      {true, false, A::Contable, C::Instalado, "2"},
      {true, false, A::Inmobiliario, C::SinAplicativo, nullptr},
      {false, true, A::Contable, C::SinAplicativo, nullptr},
      {false, false, {}, C::SinAplicativo, nullptr},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(::testing::Message() << c.contable << c.inmobiliario << c.version);
    Silenciosa s;
    if (c.contable) s.PlantarHost("Almendra 2", kContable);
    if (c.inmobiliario) s.PlantarHost("Capulin", kInmobiliario);
    s.ServidorConBase("C:\\FB\\", c.inmobiliario ? kInmobiliario.sysdba : kContable.sysdba);
    EXPECT_EQ(s.Ejecutar(c.pedido), c.codigo) << s.log.Todo();
    if (c.version) {
      EXPECT_EQ(s.Modulo("Version Qx"), c.version);
    } else {
      EXPECT_FALSE(s.Modulo("Archivos")) << "nothing written";
      EXPECT_TRUE(s.sistema.carpetas.empty());
      EXPECT_TRUE(s.Anotado(c.pedido ? "El aplicativo indicado en la línea de comandos no está "
                                       "instalado: "
                                     : "No se encontró ningún aplicativo compatible instalado"));
    }
  }
}

TEST(Silenciosa, CodigosDeLoQueLaDetiene) {
  {
    Silenciosa s;  // the gate refuses the server's release: nothing else happens
    s.PlantarHost("Almendra 2", kContable);
    s.servicios.respuesta = RespuestaVersion("WI-V1.5.6.5026 Firebird 1.5");
    s.servicios.clavesAceptadas = {ajustes::kClaveFabrica};
    EXPECT_EQ(s.Ejecutar(), CodigoSalida::VersionRechazada);
    EXPECT_FALSE(s.Modulo("Archivos"));
    EXPECT_TRUE(s.sistema.carpetas.empty()) << "nothing else happens";
    EXPECT_TRUE(s.Anotado("Servidor Firebird local: \"WI-V1.5.6.5026 Firebird 1.5\", no compatible."));
    EXPECT_TRUE(s.Anotado("Mensaje: La versión de Firebird no es compatible"));
  }
  {
    Silenciosa s;  // a host value of the wrong type stops the start-up
    s.PlantarHost("Almendra 2", kContable);
    s.registro.Plantar(RegistroMemoria::Vista::V32, "Software\\Vantra\\Almendra 2", "Archivos",
                       ValorRegistro{kRegDword, std::string(4, '\0')});
    EXPECT_EQ(s.Ejecutar(), CodigoSalida::NoCompletado);
    EXPECT_FALSE(s.Modulo("Archivos"));
    EXPECT_TRUE(s.Anotado("Error: El valor \"Archivos\""));
  }
  {
    Silenciosa s;  // a step of the run fails
    s.PlantarHost("Almendra 2", kContable);
    s.registro.Denegar(kModulo);
    EXPECT_EQ(s.Ejecutar(), CodigoSalida::NoCompletado);
    EXPECT_TRUE(s.Anotado("Mensaje (Error): La instalación no se completó: "));
  }
  {
    Silenciosa s;  // installed, with problems: the seed file is listed once
    s.PlantarHost("Almendra 2", kContable);
    s.sistema.archivos.erase("C:\\Tributa\\vantraxx.mqx");
    EXPECT_EQ(s.Ejecutar(), CodigoSalida::ConProblemas);
    int lineas = 0;
    for (const std::string& l : s.log.lineas)
      if (l.rfind("Problema: ", 0) == 0 && l.find("vantraxx.mqx") != std::string::npos) ++lineas;
    EXPECT_EQ(lineas, 1) << s.log.Todo();
    const std::string& final = s.log.lineas[s.log.lineas.size() - 1];
    EXPECT_EQ(final.rfind("Mensaje (Advertencia): La instalación terminó con problemas:\n- No se "
                          "pudo copiar el archivo inicial", 0), 0u) << final;
    EXPECT_EQ(final.find("\n- ", final.find("vantraxx.mqx")), std::string::npos) << final;
  }
}

// The start-up in two times: the window is filled before it first shows, and the gate, which
// may wait on a server, runs once it is painted; its refusal comes before anything else is told.
TEST(Interactiva, LaPuertaCorreTrasLaPrimeraPintura) {
  EntornoPrueba e;
  e.PlantarHost("Almendra 2", kContable);
  e.servicios.respuesta = RespuestaVersion("WI-V1.5.6.5026 Firebird 1.5");
  e.servicios.clavesAceptadas = {ajustes::kClaveFabrica};
  e.frm.FijarAplicativoPedido(AplicativoPedido::Inmobiliario);  // not installed
  e.frm.FormCreate();
  EXPECT_EQ(e.ventana.CantidadOpciones(), 1);
  EXPECT_EQ(e.ventana.EtiquetaSeleccionada(), 2) << "the selection is left as it was";
  EXPECT_TRUE(e.servicios.llamadas.empty()) << "nothing asked before the window shows";
  EXPECT_TRUE(e.ventana.progreso.empty() && e.ventana.mensajes.empty() &&
              e.ventana.simples.empty());

  e.frm.FormShow();
  EXPECT_EQ(e.frm.CodigoDeSalida(), CodigoSalida::VersionRechazada);
  EXPECT_FALSE(e.servicios.llamadas.empty());
  EXPECT_EQ(e.ventana.progreso, (std::vector<std::string>{kProgresoPuerta, ""}))
      << "the window says what it waits for while the server is asked";
  ASSERT_EQ(e.ventana.simples.size(), 1u);
  EXPECT_EQ(e.ventana.simples[0].rfind("La versión de Firebird no es compatible", 0), 0u);
  EXPECT_TRUE(e.ventana.mensajes.empty()) << "the missing host is not told after a refusal";
  EXPECT_TRUE(e.ventana.terminada);
}

TEST(Interactiva, CodigosDeSalida) {
  {
    EntornoPrueba e;  // closed before the run
    e.frm.FormCreate();
    e.frm.FormShow();
    e.frm.BtnCerrarClick();
    EXPECT_EQ(e.frm.CodigoDeSalida(), CodigoSalida::CerradoPorUsuario);
  }
  {
    EntornoPrueba e;  // "Continuar" without any host
    e.frm.FormCreate();
    e.frm.FormShow();
    e.frm.BtnContinuarClick();
    EXPECT_EQ(e.frm.CodigoDeSalida(), CodigoSalida::SinAplicativo);
  }
  {
    EntornoPrueba e;  // the asked-for host is preselected in the window
    e.PlantarHost("Almendra 2", kContable);
    e.PlantarHost("Capulin", kInmobiliario);
    e.frm.FijarAplicativoPedido(AplicativoPedido::Inmobiliario);
    e.frm.FormCreate();
    e.frm.FormShow();
    EXPECT_EQ(e.ventana.EtiquetaSeleccionada(), 4);
    EXPECT_FALSE(e.ventana.cerrada);
  }
  {
    EntornoPrueba e;  // asked for a host that is not there: told, and the window closes
    e.PlantarHost("Almendra 2", kContable);
    e.frm.FijarAplicativoPedido(AplicativoPedido::Inmobiliario);
    e.frm.FormCreate();
    e.frm.FormShow();
    EXPECT_EQ(e.frm.CodigoDeSalida(), CodigoSalida::SinAplicativo);
    ASSERT_EQ(e.ventana.mensajes.size(), 1u);
    EXPECT_EQ(e.ventana.mensajes[0].texto,
              "El aplicativo indicado en la línea de comandos no está instalado: Capulin/Aulas.");
    EXPECT_EQ(e.ventana.EtiquetaSeleccionada(), 2) << "the selection is left as it was";
    EXPECT_TRUE(e.ventana.cerrada);
  }
}

// The window's adapter notes what it shows as the run without a window notes it, then shows it.
TEST(Interactiva, LoQueLaVentanaMuestraQuedaEnLaBitacora) {
  EntornoPrueba e;
  BitacoraMemoria log;
  e.frm.FijarBitacora(log);
  e.PlantarHost("Capulin", {"", "E:\\BD", "S", "D:\\A\\B", ""});
  e.registro.Plantar(RegistroMemoria::Vista::V32, "Software\\Vantra\\Capulin", "Tipo",
                     {kRegDword, "1"});
  e.frm.FormCreate();
  e.frm.FormShow();
  e.frm.BtnContinuarClick();
  ASSERT_EQ(e.ventana.errores.size(), 1u);
  ASSERT_EQ(e.ventana.mensajes.size(), 1u);
  const std::string& todo = log.Todo();
  EXPECT_NE(todo.find("Error: " + e.ventana.errores[0]), std::string::npos) << todo;
  EXPECT_NE(todo.find(LineaMensaje(e.ventana.mensajes[0].texto, e.ventana.mensajes[0].tipo)),
            std::string::npos)
      << todo;
}

}  // namespace
}  // namespace vqx::prueba
