#include <gtest/gtest.h>

#include "firebird/presencia.hpp"
#include "firebird/ruta_base.hpp"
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
      if (r.iniciado && !r.esperaFallida && r.codigoSalida == 0)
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
  std::vector<std::string> Textos() const {
    std::vector<std::string> r;
    for (const auto& m : ventana.mensajes) r.push_back(m.texto);
    return r;
  }
};

TEST(RutaPadre, Ejemplos) {
  const std::pair<const char*, const char*> casos[] = {
      {"D:\\Conta\\Datos", "D:\\Conta"}, {"D:\\Conta\\Datos\\", "D:\\Conta\\Datos"},
      {"XX", ""}, {"", ""}, {"\\Raiz", ""}, {"D:\\", "D:"}, {"a\\b\\c", "a\\b"}};
  for (const auto& [ruta, padre] : casos) EXPECT_EQ(RutaPadre(ruta), padre) << ruta;
}

TEST(Instalacion, CorridaCompletaSinFirebird) {
  Corrida c;
  c.PlantarHost("Almendra 2", kContable);
  c.Iniciar();
  c.Continuar();

  EXPECT_EQ(c.frm.FArchivos, "D:\\Conta\\Ravozo QX\\2023");
  EXPECT_EQ(c.frm.FBaseDatos, "E:\\Conta\\Ravozo QX\\2023");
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
                             "\"C:\\Descargas\\Instalar_Firebird_2.5.exe\" /silent"}}));
  EXPECT_EQ(c.ventana.progreso,
            (std::vector<std::string>{"Instalando Firebird, por favor espere...", ""}));
  const std::string raiz = "C:\\Program Files\\Firebird\\Firebird_2_5\\";
  EXPECT_EQ(c.frm.FRutaFirebird, raiz);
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
  EXPECT_TRUE(c.frm.FClaveSysDba.empty()) << "the password in the clear outlived the run";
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

TEST(Instalacion, FirebirdYaRegistradoNoEjecutaNiCopia) {
  const std::pair<V, const char*> casos[] = {{V::V64, "64"}, {V::V32, "32"}};
  for (const auto& [vista, nombre] : casos) {
    SCOPED_TRACE(nombre);
    Corrida c;
    c.PlantarHost("Almendra 2", kContable);
    c.RegistrarFirebird(vista, "C:\\Program Files\\Firebird\\Firebird_2_5");
    c.Iniciar();
    c.Continuar();
    EXPECT_TRUE(c.sistema.ejecutados.empty());
    EXPECT_TRUE(c.sistema.copiasShell.empty());
    EXPECT_EQ(c.Textos(), std::vector<std::string>{kInstalacionExitosa});
  }
}

TEST(Presencia, VistasYValorVacio) {
  struct Caso {
    const char* nombre;
    bool windows64;
    std::optional<V> vista;
    std::string instancia;
    bool instalado, aviso;
  };
  const Caso casos[] = {
      {"64 en vista 64", true, V::V64, "C:\\FB", true, false},
      {"64 en vista 32", true, V::V32, "C:\\FB", true, false},
      {"valor vacío", true, V::V64, "", false, false},
      {"sin registro", true, std::nullopt, "", false, true},
      {"windows de 32", false, V::V32, "C:\\FB", true, false},
      {"windows de 32 sin registro", false, std::nullopt, "", false, true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    EntornoPrueba e;
    e.registro = RegistroMemoria(c.windows64);
    e.sistema.windows64 = c.windows64;
    if (c.vista) e.RegistrarFirebird(*c.vista, c.instancia);
    EXPECT_EQ(FirebirdInstalado(e.registro, e.sistema, e.ventana), c.instalado);
    EXPECT_EQ(e.ventana.mensajes.size(), c.aviso ? 1u : 0u);
  }
}

TEST(Presencia, ClaveSinValorEsNoInstalado) {
  EntornoPrueba e;
  e.registro.CrearClave(V::V64, "SOFTWARE\\Firebird Project\\Firebird Server\\Instances");
  EXPECT_FALSE(FirebirdInstalado(e.registro, e.sistema, e.ventana));
  EXPECT_TRUE(e.ventana.mensajes.empty());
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
  EXPECT_EQ(c.red.pausas.size(), 120u);
  ASSERT_FALSE(c.ventana.mensajes.empty());
  const Mensaje& final = c.ventana.mensajes.back();
  EXPECT_NE(final.texto.find("\n- No se pudieron copiar los archivos del servidor Firebird: El "
                             "servidor Firebird no está atendiendo en LocalHost, puerto 3050."),
            std::string::npos)
      << final.texto;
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
      {"setup falla", {true, 1603, 0}, kSinInstanciaRegistrada},
      {"setup no inicia", {false, 0, 193}, kSinInstanciaRegistrada},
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

TEST(Instalacion, DatosSinValorVanALaRaizDeLaUnidad) {
  Corrida c;
  c.PlantarHost("Almendra 2", {"", "", "S", "", ""});
  c.PlantarTexto(kModulo, "Programa", "");
  c.Iniciar();
  c.Continuar();
  EXPECT_EQ(c.frm.FArchivos, "\\Ravozo QX\\2023");
  EXPECT_EQ(c.frm.FBaseDatos, "\\Ravozo QX\\2023");
  ASSERT_FALSE(c.sistema.copias.empty());
  EXPECT_EQ(c.sistema.copias[0].first, "\\vantraxx.mqx");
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
    EXPECT_EQ(c.frm.FRutaFirebird, "");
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
  EXPECT_EQ(c.frm.FRutaFirebird, raiz);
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

}  // namespace
}  // namespace vqx::prueba
