// The installer driven by its command line, as a deployment tool drives it: silent runs, exit
// codes, the log, the check after the run and one run at a time.
#include <algorithm>
#include <cctype>
#include <regex>
#include <set>
#include <sstream>

#include "ajustes_secretos.hpp"
#include "tests/e2e/arnes.hpp"
#include "ui/identificadores.hpp"

namespace vqx::e2e {
namespace {

constexpr char kSetup[] = "Instalar_Firebird_2.5.exe";
constexpr char kSysdbaContable[] = "Contable#Clave 1";
constexpr char kSysdbaInmobiliaria[] = "Inmobiliaria Clave 2 ";
constexpr char kTituloAplicacion[] = "Vantra - Tributa 2023 (FB25)";

class Desatendida : public PruebaE2E {
 public:
  // (Public: the tables of cases call them.)
  void SetUp() override {
    PruebaE2E::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    datosContable_ = Carpeta() / L"Conta Datos" / L"Archivos";
    datosInmobiliario_ = Carpeta() / L"Capulin Datos" / L"Datos";
    programa_ = Carpeta() / L"Ravozo QX 2023";
    firebird_ = Carpeta() / L"Program Files" / L"Firebird" / L"Firebird_2_5";
    temporal_ = Carpeta() / L"temp";
    fs::create_directories(temporal_);
    EscribirArchivo(programa_ / L"vantraxx.mqx", "semilla del módulo");
    EscribirTexto(Vista::V32, kClaveModulo, "Programa", Texto(programa_));
  }

  void Contable(const std::string& tipo) {
    SembrarAnfitrion({.clave = kClaveContable, .servidor = "SRV01",
                      .baseDatos = Texto(Carpeta() / L"Conta BD" / L"Base"), .tipo = tipo,
                      .archivos = Texto(datosContable_), .claveSysdba = kSysdbaContable});
  }
  void Inmobiliario(const std::string& tipo) {
    SembrarAnfitrion({.clave = kClaveInmobiliario, .servidor = "SRV02",
                      .baseDatos = Texto(Carpeta() / L"Capulin BD" / L"BD"), .tipo = tipo,
                      .archivos = Texto(datosInmobiliario_), .claveSysdba = kSysdbaInmobiliaria});
  }
  // A server installed as its setup leaves it: its folder, its server program, registered.
  void FirebirdRegistrado(Vista vista) {
    fs::create_directories(firebird_ / L"udf");
    EscribirArchivo(firebird_ / L"bin" / L"fbserver.exe", "");
    RegistrarFirebird(vista, Texto(firebird_) + "\\");
  }
  void Servidor(std::vector<std::string> claves,
                const std::string& version = "WI-V2.5.9.27139 Firebird 2.5") {
    InstalarGds32({.version = version, .ubicacion = Texto(firebird_) + "/",
                   .claves = std::move(claves)});
  }

  // The installer with the fake setup program and the server files beside it, run with these
  // arguments; its temporary folder is the test's own.
  Instalador& Correr(std::vector<std::string> argumentos) {
    return Lanzar(Corrida(std::move(argumentos)));
  }
  // How Correr starts it.
  Lanzamiento Corrida(std::vector<std::string> argumentos) {
    if (exe_.empty()) {
      const fs::path fuentes = Carpeta() / L"fuentes";
      std::vector<std::pair<fs::path, std::string>> junto{{RutaSetupFalso(), kSetup}};
      for (const char* f : {"vqxudfs.dll", "vqxudfsC.dll", "security2.fdb"}) {
        EscribirArchivo(fuentes / Ruta(f), std::string("contenido de ") + f);
        junto.push_back({fuentes / Ruta(f), f});
      }
      if (cifradoJunto_) junto.push_back({*cifradoJunto_, kBibliotecaCifrado});
      exe_ = PrepararInstalador(junto, !cifradoJunto_);
    }
    std::map<std::string, std::string> entorno = entornoSetup_;
    entorno.insert({{"TEMP", Texto(temporal_)}, {"TMP", Texto(temporal_)},
                    {"VQX_SETUP_CARPETA", Texto(firebird_)}});
    return {.exe = exe_,
            .carpetaActual = carpetaActual_,
            .entorno = std::move(entorno),
            .argumentos = std::move(argumentos)};
  }

  // Waits for the end of a run that must show nothing; every window of the process that became
  // visible on the way is a failure.
  std::optional<DWORD> FinSinVentanas(Instalador& i) {
    std::vector<HWND> vistas;
    EsperarQue([&] {
      if (HWND h = i.VentanaPrincipal()) vistas.push_back(h);
      for (HWND h : i.Emergentes()) vistas.push_back(h);
      return !i.Vivo();
    }, Milisegundos(60000));
    EXPECT_TRUE(vistas.empty()) << "a window appeared: " << TextoVentana(vistas.front());
    return i.EsperarFin();
  }

  // The logs a silent run without /LOG left in the temporary folder.
  std::vector<fs::path> LogsTemporales() const {
    std::vector<fs::path> r;
    for (const auto& e : fs::directory_iterator(temporal_)) {
      const std::string n = Texto(e.path().filename());
      if (std::regex_match(n, std::regex(R"(InstalarTributa-\d{8}-\d{6}-\d+\.log)")))
        r.push_back(e.path());
    }
    return r;
  }

  // The log's lines without their time stamps, after checking its form: BOM, CRLF only, a time
  // stamp on every line that is not the continuation of the one before.
  static std::vector<std::string> LeerLog(const fs::path& ruta) {
    const std::optional<std::string> bytes = LeerArchivo(ruta);
    EXPECT_TRUE(bytes) << "no log at " << Texto(ruta);
    if (!bytes) return {};
    EXPECT_EQ(bytes->rfind("\xEF\xBB\xBF", 0), 0u) << "no byte-order mark";
    std::vector<std::string> lineas;
    const std::regex sello(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}  (.*))");
    std::size_t i = 3;
    while (i < bytes->size()) {
      const std::size_t fin = bytes->find("\r\n", i);
      EXPECT_NE(fin, std::string::npos) << "last line without CRLF";
      const std::string l = bytes->substr(i, fin == std::string::npos ? fin : fin - i);
      EXPECT_EQ(l.find('\n'), std::string::npos) << "a bare LF: " << l;
      std::smatch m;
      if (std::regex_match(l, m, sello)) lineas.push_back(m[1]);
      else if (l.rfind("    ", 0) == 0 && !lineas.empty()) lineas.back() += "\n" + l;
      else ADD_FAILURE() << "a line without time stamp: " << l;
      if (fin == std::string::npos) break;
      i = fin + 2;
    }
    return lineas;
  }
  static bool Contiene(const std::vector<std::string>& lineas, const std::string& texto) {
    for (const std::string& l : lineas)
      if (l.find(texto) != std::string::npos) return true;
    return false;
  }
  static std::string Unir(const std::vector<std::string>& lineas, const char* antes = "\n  ") {
    std::string r;
    for (const std::string& l : lineas) r += (r.empty() && *antes == ' ' ? "" : antes) + l;
    return r;
  }

  // Every password and key the tests use, in every form the installer could write it.
  static std::vector<std::string> Secretos() {
    std::vector<std::string> r;
    for (const char* s : {kSysdbaContable, kSysdbaInmobiliaria, ajustes::kClaveFabrica,
                          ajustes::kConstanteAlterna, "otra clave"}) {
      r.push_back(s);
      r.push_back(CifradoDePrueba().EncriptarCadena(s));
    }
    return r;
  }
  // No secret in any file below the test's folder (the log, the data folder, the server
  // folder) but the installer itself, which holds the build's settings; nor in the module's
  // record outside "Clave SysDba".
  void SinSecretos() const {
    std::error_code e;
    for (auto it = fs::recursive_directory_iterator(Carpeta(), e);
         it != fs::recursive_directory_iterator(); it.increment(e)) {
      if (it->path() == exe_.parent_path()) it.disable_recursion_pending();
      if (!it->is_regular_file()) continue;
      const std::string contenido = LeerArchivo(it->path()).value_or("");
      for (const std::string& s : Secretos())
        EXPECT_EQ(contenido.find(s), std::string::npos)
            << "a test secret in " << Texto(it->path());
    }
    for (const char* valor : {"Archivos", "Base de datos", "Tipo", "Servidor", "Version Qx",
                              "Programa"}) {
      const std::string v = LeerTexto(Vista::V32, kClaveModulo, valor).value_or("");
      for (const std::string& s : Secretos())
        EXPECT_EQ(v.find(s), std::string::npos) << "a test secret in \"" << valor << "\"";
    }
  }

  std::string Modulo(const char* valor) const {
    return LeerTexto(Vista::V32, kClaveModulo, valor).value_or("<falta>");
  }
  bool NadaEscrito() const {
    return !LeerTexto(Vista::V32, kClaveModulo, "Archivos") &&
           !ExisteCarpeta(datosContable_.parent_path() / L"Ravozo QX");
  }

  fs::path datosContable_, datosInmobiliario_, programa_, firebird_, temporal_, exe_;
  // Put beside the installer as its cipher library instead of the stand-in (empty: none).
  std::optional<fs::path> cifradoJunto_;
  fs::path carpetaActual_;  // the run's current folder; empty: the installer's
  std::map<std::string, std::string> entornoSetup_;  // the fake setup's fixture, for each run

  // A fresh machine with the accounting host (a client installation) and Firebird registered,
  // so that a run has everything it needs: ends with 0 and writes the module's record.
  void MaquinaNueva() {
    BorrarArbol(temporal_);
    fs::create_directories(temporal_);
    LimpiarRegistro();
    EscribirTexto(Vista::V32, kClaveModulo, "Programa", Texto(programa_));
    Contable("C");
    FirebirdRegistrado(Vista::V32);
  }
  // The log a run without /LOG left in %TEMP%: its name ends with the run's process id.
  std::optional<fs::path> LogDe(const Instalador& i) const {
    for (const fs::path& p : LogsTemporales())
      if (Texto(p.filename()).ends_with("-" + std::to_string(i.Pid()) + ".log")) return p;
    return std::nullopt;
  }
  // The log's own full path, as its third line names it.
  static std::string RutaSegunElLog(const std::vector<std::string>& log) {
    const std::string inicio = "Archivo de bitácora: ";
    for (const std::string& l : log)
      if (l.rfind(inicio, 0) == 0 && l.back() == '.')
        return l.substr(inicio.size(), l.size() - inicio.size() - 1);
    return "<sin ruta>";
  }

  // The only log in %TEMP%, read; a failure when there is not exactly one.
  std::vector<std::string> LogTemporal() const {
    const std::vector<fs::path> logs = LogsTemporales();
    EXPECT_EQ(logs.size(), 1u) << "one new log in %TEMP%";
    return logs.size() == 1 ? LeerLog(logs[0]) : std::vector<std::string>{};
  }
};

struct CasoSilencioso {
  const char* nombre;
  bool contable, inmobiliario;
  const char* tipo;
  std::vector<std::string> argumentos;
  bool firebirdRegistrado;
  const char* version;  // "Version Qx"
};
void PrintTo(const CasoSilencioso& c, std::ostream* os) { *os << c.nombre; }

class Silenciosa : public Desatendida, public ::testing::WithParamInterface<CasoSilencioso> {};

TEST_P(Silenciosa, InstalaSinVentanaYLoAnota) {
  const CasoSilencioso& c = GetParam();
  if (c.contable) Contable(c.tipo);
  if (c.inmobiliario) Inmobiliario(c.tipo);
  if (c.firebirdRegistrado) FirebirdRegistrado(Vista::V64);
  Servidor({c.inmobiliario ? kSysdbaInmobiliaria : kSysdbaContable});

  Instalador& i = Correr(c.argumentos);
  EXPECT_EQ(FinSinVentanas(i), std::optional<DWORD>(0));

  const fs::path datos =
      (std::string(c.version) == "2" ? datosContable_ : datosInmobiliario_).parent_path() /
      L"Ravozo QX" / L"2023";
  EXPECT_EQ(Modulo("Archivos"), Texto(datos));
  EXPECT_EQ(Modulo("Tipo"), std::string(c.tipo) == "S" ? "S" : "C");
  EXPECT_EQ(Modulo("Version Qx"), c.version);
  EXPECT_EQ(LeerArchivo(datos / L"vantraxx.mqx"), "semilla del módulo");
  // Deployed after the setup, or completed on a server registered before.
  EXPECT_TRUE(ExisteArchivo(firebird_ / L"security2.fdb"));

  const std::vector<fs::path> logs = LogsTemporales();
  ASSERT_EQ(logs.size(), 1u) << "one new log in %TEMP%";
  const std::vector<std::string> log = LeerLog(logs[0]);
  std::vector<std::string> pasos = {
      "Instalador de Tributa 2023, versión ", "Argumentos: " + Unir(c.argumentos, " "),
      "Servidor Firebird local: ", "Aplicativo encontrado: ", "Aplicativo elegido: ",
      "Carpeta de datos: " + Texto(datos) + ".",
      "Archivo inicial copiado: " + Texto(programa_ / L"vantraxx.mqx"),
      "Registro: HKEY_LOCAL_MACHINE\\Software\\Vantra\\Ravozo Qx 2023 \"Clave SysDba\" = "
      "(cifrada).",
      "\"Version Qx\" = \"" + std::string(c.version) + "\".",
      "Comprobado: valor \"Archivos\"", "Comprobado: El archivo inicial ",
      "Mensaje (Información): Instalación realizada exitosamente."};
  if (!c.firebirdRegistrado)
    for (const std::string& p :
         {std::string("Firebird no está registrado"),
          "Programa de instalación de Firebird: " + Texto(exe_.parent_path() / Ruta(kSetup)),
          std::string("El programa de instalación de Firebird terminó con el código 0 en "),
          "Carpeta base de Firebird: " + Texto(firebird_) + "\\.",
          std::string("Archivo del servidor copiado: "),
          std::string("Comprobado: El archivo del servidor ")})
      pasos.push_back(p);
  if (std::string(c.tipo) == "S")
    pasos.push_back("Comprobado: el servidor Firebird local acepta la clave SYSDBA");
  for (const std::string& p : pasos) EXPECT_TRUE(Contiene(log, p)) << p << Unir(log);
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), "Código de salida: 0 (instalado, nada que informar).");
  SinSecretos();
}

INSTANTIATE_TEST_SUITE_P(
    PorAplicativoYTipo, Silenciosa,
    ::testing::Values(
        CasoSilencioso{"ContableServidorSinFirebird", true, false, "S", {"/S"}, false, "2"},
        CasoSilencioso{"ContableCliente", true, true, "C", {"/s", "-APLICATIVO=contable"}, true,
                       "2"},
        CasoSilencioso{"InmobiliarioServidor", false, true, "S", {"/SILENCIOSO"}, true, "4"},
        CasoSilencioso{"InmobiliarioClienteSinFirebird", true, true, "C",
                       {"-silencioso", "/APLICATIVO=INMOBILIARIO"}, false, "4"}),
    [](const auto& caso) { return std::string(caso.param.nombre); });

// Deployment tools run an installer again as a matter of course: the module's data survives.
TEST_F(Desatendida, UnaSegundaCorridaConservaElArchivoDeDatos) {
  Contable("C");
  FirebirdRegistrado(Vista::V32);
  const fs::path archivo =
      datosContable_.parent_path() / L"Ravozo QX" / L"2023" / L"vantraxx.mqx";
  EXPECT_EQ(FinSinVentanas(Correr({"/S"})), std::optional<DWORD>(0));
  ASSERT_EQ(LeerArchivo(archivo), "semilla del módulo");
  EscribirArchivo(archivo, "semilla del módulo" + std::string("\r\nasiento 1 del módulo"));
  BorrarArbol(temporal_);
  fs::create_directories(temporal_);

  EXPECT_EQ(FinSinVentanas(Correr({"/S"})), std::optional<DWORD>(0));
  EXPECT_EQ(LeerArchivo(archivo), "semilla del módulo\r\nasiento 1 del módulo");
  const std::vector<std::string> log = LogTemporal();
  EXPECT_TRUE(Contiene(log, "Archivo de datos conservado: " + Texto(archivo) +
                                " ya existe; no se copió el archivo inicial."))
      << Unir(log);
  EXPECT_TRUE(Contiene(log, "Comprobado: el archivo de datos " + Texto(archivo) +
                                " existe y se conservó."))
      << Unir(log);
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), "Código de salida: 0 (instalado, nada que informar).");
}

// A host whose data folder has no drive ("XX" stands in for a missing value): the folder would
// be made at the root of whatever drive the run starts on.
TEST_F(Desatendida, UnaCarpetaSinUnidadTerminaConDosSinEscribirNada) {
  SembrarAnfitrion({.clave = kClaveContable, .servidor = "SRV01",
                    .baseDatos = Texto(Carpeta() / L"Conta BD" / L"Base"), .tipo = "C",
                    .archivos = "XX", .claveSysdba = kSysdbaContable});
  FirebirdRegistrado(Vista::V32);
  Instalador& i = Correr({"/S"});
  const fs::path enLaRaiz = exe_.root_path() / L"Ravozo QX";
  BorrarArbol(enLaRaiz);
  EXPECT_EQ(FinSinVentanas(i), std::optional<DWORD>(2));
  EXPECT_FALSE(ExisteCarpeta(enLaRaiz)) << "created at the root of the current drive";
  EXPECT_FALSE(LeerTexto(Vista::V32, kClaveModulo, "Archivos"));
  const std::vector<std::string> log = LogTemporal();
  EXPECT_TRUE(Contiene(log, "El aplicativo VANTRA Cobalto o VANTRA QX no tiene registrada su "
                            "carpeta de datos como una ruta completa, con su unidad o en la red "
                            "y sin partes \".\" ni \"..\" (\"XX\")."))
      << Unir(log);
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back().rfind("Código de salida: 2 (", 0), 0u) << log.back();
  BorrarArbol(enLaRaiz);
}

// The setup's silent switches, and its exit codes: 3010 installs and asks for a restart that the
// installer leaves to the administrator; 8 installs nothing until Windows restarts.
TEST_F(Desatendida, ElCodigoDelSetupDecideElFinal) {
  struct Caso {
    int salida;
    DWORD codigo;
    const char* enElLog;
  };
  const Caso casos[] = {
      {3010, 3010,
       "Mensaje (Información): Instalación realizada exitosamente. Reinicie Windows para "
       "terminar la instalación de Firebird."},
      {8, 2,
       "El programa de instalación de Firebird terminó con el código 8: no puede instalar hasta "
       "que se reinicie Windows."},
      // Failed after registering a server half installed: nothing goes into it.
      {1603, 1, "Problema: El programa de instalación de Firebird terminó con el código 1603."},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.salida);
    MaquinaNueva();
    BorrarClave(Vista::V32, kClaveFirebird);
    BorrarArbol(firebird_);
    Servidor({kSysdbaContable});
    const fs::path corridas = Carpeta() / L"corridas del setup.txt";
    fs::remove(corridas);
    entornoSetup_ = {{"VQX_SETUP_SALIDA", std::to_string(c.salida)},
                     {"VQX_SETUP_BITACORA", Texto(corridas)},
                     {"VQX_SETUP_A_MEDIAS", "1"}};
    EXPECT_EQ(FinSinVentanas(Correr({"/S"})), std::optional<DWORD>(c.codigo));
    const std::string linea = LeerArchivo(corridas).value_or("");
    EXPECT_NE(linea.find("\" /VERYSILENT /SUPPRESSMSGBOXES /NORESTART /RESTARTEXITCODE=3010 /SP-"),
              std::string::npos)
        << linea;
    EXPECT_EQ(ExisteArchivo(firebird_ / L"security2.fdb"), c.codigo == 3010) << "deployment";
    const std::vector<std::string> log = LogTemporal();
    // The setup's own log beside the installer's, named in it; the setup's reason is kept there.
    std::string propio = RutaSegunElLog(log);
    propio.insert(propio.size() - 4, "-firebird");
    const std::string argumento = " /LOG=\"" + propio + "\"";
    EXPECT_NE(linea.find(argumento + "\n"), std::string::npos) << linea;
    EXPECT_TRUE(Contiene(log, "Programa de instalación de Firebird: " +
                                  Texto(exe_.parent_path() / Ruta(kSetup)) + " " +
                                  "/VERYSILENT /SUPPRESSMSGBOXES /NORESTART "
                                  "/RESTARTEXITCODE=3010 /SP-" + argumento))
        << Unir(log);
    EXPECT_EQ(LeerArchivo(Ruta(propio)),
              "Instalar_Firebird_2.5 (sustituto de pruebas): termina con el codigo " +
                  std::to_string(c.salida) + ".\r\n");
    EXPECT_TRUE(Contiene(log, c.enElLog)) << Unir(log);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().rfind("Código de salida: " + std::to_string(c.codigo) + " (", 0), 0u)
        << log.back();
  }
  entornoSetup_.clear();
}

TEST_F(Desatendida, LogConEspaciosYEnie) {
  Contable("C");
  FirebirdRegistrado(Vista::V32);
  const fs::path carpeta = Carpeta() / L"Registros de año";
  fs::create_directories(carpeta);
  const fs::path log = carpeta / L"instalación ñ.log";
  Instalador& i = Correr({"/S", "\"/LOG=" + Texto(log) + "\""});
  EXPECT_EQ(FinSinVentanas(i), std::optional<DWORD>(0));
  const std::vector<std::string> lineas = LeerLog(log);
  EXPECT_TRUE(Contiene(lineas, "Argumentos: /S \"/LOG=" + Texto(log) + "\"")) << Unir(lineas);
  EXPECT_TRUE(LogsTemporales().empty()) << "with /LOG, nothing in %TEMP%";
  ASSERT_FALSE(lineas.empty());
  EXPECT_EQ(lineas.back(), "Código de salida: 0 (instalado, nada que informar).");
}

TEST_F(Desatendida, ServidorQueNoAceptaLaClaveDelAplicativo) {
  Contable("S");
  FirebirdRegistrado(Vista::V64);
  Servidor({"otra clave"});
  Instalador& i = Correr({"/S"});
  EXPECT_EQ(FinSinVentanas(i), std::optional<DWORD>(1));
  ASSERT_EQ(LogsTemporales().size(), 1u);
  const std::vector<std::string> log = LeerLog(LogsTemporales()[0]);
  const std::string problema =
      "El servidor Firebird local no acepta la clave SYSDBA del aplicativo VANTRA Cobalto o "
      "VANTRA QX: Tributa 2023 no podrá conectarse a sus bases de datos.";
  EXPECT_TRUE(Contiene(log, "Problema: " + problema)) << Unir(log);
  EXPECT_TRUE(Contiene(log, "Mensaje (Advertencia): La instalación terminó con problemas:\n"))
      << Unir(log);
  EXPECT_EQ(log.back(), "Código de salida: 1 (instalado con problemas).");
  EXPECT_EQ(Modulo("Version Qx"), "2") << "installed all the same";
  SinSecretos();
}

// Something listens on the registered server's port and the check cannot be made: the run says
// so and ends with 1. Wine's TCP table names no owner, so the log says it could not be told.
class SinComprobar : public Desatendida {
 protected:
  void Correr(bool cuelga, long red) {
    Contable("S");
    FirebirdRegistrado(Vista::V64);
    InstalarGds32({.ubicacion = Texto(firebird_) + "/",
                   .claves = {kSysdbaContable, ajustes::kClaveFabrica},
                   .cuelga = cuelga,
                   .red = red});
    Instalador& i = Desatendida::Correr({"/S"});
    EXPECT_EQ(FinSinVentanas(i), std::optional<DWORD>(1));
    ASSERT_EQ(LogsTemporales().size(), 1u);
    const std::vector<std::string> log = LeerLog(LogsTemporales()[0]);
    EXPECT_TRUE(Contiene(log, "Problema: No se pudo comprobar la clave SYSDBA en el servidor "
                              "Firebird local: "))
        << Unir(log);
    EXPECT_TRUE(Contiene(log, "No se pudo saber qué programa atiende el puerto " +
                                  std::to_string(PuertoServidor()) + " de LocalHost"))
        << Unir(log);
    EXPECT_EQ(log.back(), "Código de salida: 1 (instalado con problemas).");
  }
};

TEST_F(SinComprobar, UnServidorQueNuncaResponde) { Correr(true, 0); }

TEST_F(SinComprobar, UnaConexionInterrumpida) { Correr(false, 10054); }

TEST_F(Desatendida, LaClaveConEnieYAcentoQuedaEnLaFormaDeLaBiblioteca) {
  const std::string clave = "Clave de a\xC3\xB1o \xC3\xA1gil";  // "año", "ágil"
  SembrarAnfitrion({.clave = kClaveContable, .servidor = "SRV01",
                    .baseDatos = Texto(Carpeta() / L"Conta BD" / L"Base"), .tipo = "C",
                    .archivos = Texto(datosContable_), .claveSysdba = clave});
  FirebirdRegistrado(Vista::V32);
  Instalador& i = Correr({"/S"});
  EXPECT_EQ(FinSinVentanas(i), std::optional<DWORD>(0));
  const std::string guardada = Modulo("Clave SysDba");
  EXPECT_EQ(guardada.rfind("VQXF:", 0), 0u) << "not the stand-in's form";
  EXPECT_TRUE(guardada == CifradoDePrueba().EncriptarCadena(clave))
      << "\"Clave SysDba\" is not the library's form of the host's password";
  EXPECT_TRUE(CifradoDePrueba().DesEncriptarCadena(guardada) == clave);
}

TEST_F(Desatendida, SinLaBibliotecaDeCifradoTerminaConDosSinEscribirNada) {
  wchar_t sistema[MAX_PATH];
  const UINT n = GetSystemDirectoryW(sistema, MAX_PATH);
  const std::string carpetaSistema = Texto(fs::path(std::wstring(sistema, n)));
  // The stand-in importing a library that no system has, as one whose own dependency is missing.
  const fs::path sinDependencia = Carpeta() / L"dependencia" / L"VqxEncripta.dll";
  std::string bytes = LeerArchivo(RutaCifradoFalso()).value_or("");
  const std::size_t importada = bytes.find("msvcrt.dll");
  ASSERT_NE(importada, std::string::npos) << "the stand-in does not import msvcrt.dll";
  bytes.replace(importada, 10, "msvcrq.dll");
  EscribirArchivo(sinDependencia, bytes);
  struct Caso {
    std::optional<fs::path> junto;  // put beside the installer as VqxEncripta.dll; none: nothing
    std::string texto;
    const char* codigo;  // the system's error code
  };
  const Caso casos[] = {
      {std::nullopt,
       "Error: No se pudo cargar la biblioteca de cifrado VqxEncripta.dll, con la que se leen y "
       "se guardan las claves SYSDBA.",
       "126"},
      {RutaCifradoIncompleto(), "no tiene la funci\xC3\xB3n DesEncriptarCadena.", "127"},
      {sinDependencia, "\\VqxEncripta.dll, con la que se leen y se guardan las claves SYSDBA.",
       "126"},
  };
  for (const auto& [junto, texto, codigo] : casos) {
    SCOPED_TRACE(texto);
    BorrarArbol(temporal_);
    fs::create_directories(temporal_);
    LimpiarRegistro();
    Contable("S");
    cifradoJunto_ = junto;
    exe_ = junto ? fs::path() : PrepararInstalador({}, false);
    Instalador& i = Correr({"/S"});
    EXPECT_EQ(FinSinVentanas(i), std::optional<DWORD>(2));
    EXPECT_TRUE(NadaEscrito());
    EXPECT_FALSE(ExisteClave(Vista::V32, kClaveModulo)) << "the module's key was created";
    const std::vector<fs::path> logs = LogsTemporales();
    ASSERT_EQ(logs.size(), 1u);
    const std::vector<std::string> log = LeerLog(logs[0]);
    EXPECT_TRUE(Contiene(log, texto)) << Unir(log);
    EXPECT_TRUE(Contiene(log, " Se busc\xC3\xB3 en la carpeta del instalador (" +
                                   Texto(exe_.parent_path()) + ") y en la carpeta del sistema (" +
                                   carpetaSistema + "). Error del sistema: c\xC3\xB3" "digo " +
                                   codigo))
        << Unir(log);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().rfind("C\xC3\xB3" "digo de salida: 2 (", 0), 0u) << log.back();
  }
  cifradoJunto_.reset();
}

TEST_F(Desatendida, CodigosPorSuCausa) {
  struct Caso {
    const char* nombre;
    std::function<void(Desatendida&)> preparar;
    std::vector<std::string> argumentos;
    DWORD codigo;
    const char* enElLog;
  };
  const Caso casos[] = {
      {"valor de otro tipo",
       [](Desatendida& d) {
         d.Contable("S");
         EscribirDword(Vista::V32, kClaveContable, "Archivos", 7);
       },
       {"/S"}, 2, "Error: El valor \"Archivos\""},
      {"versión rechazada",
       [](Desatendida& d) {
         d.Contable("S");
         d.Servidor({ajustes::kClaveFabrica}, "WI-V1.5.6.5026 Firebird 1.5");
       },
       {"/S"}, 3, "Mensaje: La versión de Firebird no es compatible"},
      {"aplicativo ausente", [](Desatendida& d) { d.Contable("S"); },
       {"/S", "/APLICATIVO=INMOBILIARIO"}, 4,
       "Mensaje (Advertencia): El aplicativo indicado en la línea de comandos no está instalado: "
       "Capulin/Aulas."},
      {"ningún aplicativo", [](Desatendida&) {}, {"/S"}, 4,
       "No se encontró ningún aplicativo compatible instalado"},
      {"línea no reconocida", [](Desatendida& d) { d.Contable("S"); }, {"/S", "/BORRAR"}, 5,
       "Línea de comandos no reconocida: Argumento no reconocido: \"/BORRAR\"."},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    BorrarArbol(temporal_);
    fs::create_directories(temporal_);
    Gds32Falsa::Quitar();
    LimpiarRegistro();
    EscribirTexto(Vista::V32, kClaveModulo, "Programa", Texto(programa_));
    c.preparar(*this);
    Instalador& i = Correr(c.argumentos);
    EXPECT_EQ(FinSinVentanas(i), std::optional<DWORD>(c.codigo));
    EXPECT_TRUE(NadaEscrito());
    const std::vector<fs::path> logs = LogsTemporales();
    ASSERT_EQ(logs.size(), 1u);
    const std::vector<std::string> log = LeerLog(logs[0]);
    EXPECT_TRUE(Contiene(log, c.enElLog)) << Unir(log);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().rfind("Código de salida: " + std::to_string(c.codigo) + " (", 0), 0u)
        << log.back();
  }
}

TEST_F(Desatendida, AyudaYErrorDeLineaEnLaVentana) {
  Contable("S");
  {
    Instalador& i = Correr({"-Ayuda", "/BORRAR"});  // help wins over everything
    const auto d = i.EsperarDialogo();
    ASSERT_TRUE(d) << "no usage box";
    EXPECT_EQ(d->titulo, kTituloAplicacion);
    EXPECT_EQ(d->texto.rfind("Instalador de Tributa 2023, versión ", 0), 0u) << d->texto;
    EXPECT_NE(d->texto.find("\nUso: InstalarTributa.exe [/S | /PASIVO] [/COMPROBAR]"),
              std::string::npos) << d->texto;
    EXPECT_NE(d->texto.find("7: cerrado por el usuario antes de instalar."), std::string::npos);
    EXPECT_EQ(i.VentanaPrincipal(), nullptr);
    std::string porque;
    ASSERT_TRUE(PulsarBoton(*d, d->botones.front(), &porque)) << porque;
    EXPECT_EQ(i.EsperarFin(), std::optional<DWORD>(0));
  }
  {
    Instalador& i = Correr({"/APLICATIVO=NOMINA"});
    const auto d = i.EsperarDialogo();
    ASSERT_TRUE(d) << "no usage box";
    EXPECT_EQ(d->texto.rfind("Valor no reconocido en \"/APLICATIVO=NOMINA\": use CONTABLE o "
                             "INMOBILIARIO.", 0), 0u) << d->texto;
    EXPECT_NE(d->texto.find("Uso: InstalarTributa.exe"), std::string::npos);
    std::string porque;
    ASSERT_TRUE(PulsarBoton(*d, d->botones.front(), &porque)) << porque;
    EXPECT_EQ(i.EsperarFin(), std::optional<DWORD>(5));
  }
  EXPECT_TRUE(NadaEscrito());
  EXPECT_TRUE(LogsTemporales().empty()) << "a run in the window writes no log without /LOG";
}

TEST_F(Desatendida, CadaSinonimoDeSInstalaSinVentana) {
  const std::vector<std::vector<std::string>> casos = {
      {"/QUIET"}, {"-quiet"}, {"/Q"}, {"-QN"}, {"/silent"}, {"-VerySilent"},
      {"/verysilent", "/SUPPRESSMSGBOXES", "/NORESTART"}, {"-noreiniciar", "/S"},
      // Another installer family's usual line, and a bare /LOG: the %TEMP% log.
      {"/VERYSILENT", "/SUPPRESSMSGBOXES", "/NORESTART", "/SP-"},
      {"/S", "/NOCANCEL", "/LOG"}};
  for (const std::vector<std::string>& args : casos) {
    SCOPED_TRACE(Unir(args, " "));
    MaquinaNueva();
    Instalador& i = Correr(args);
    EXPECT_EQ(FinSinVentanas(i), std::optional<DWORD>(0));
    EXPECT_EQ(Modulo("Version Qx"), "2");
    const std::vector<std::string> log = LogTemporal();
    ASSERT_FALSE(log.empty());
    EXPECT_TRUE(Contiene(log, "Argumentos: " + Unir(args, " "))) << Unir(log);
    EXPECT_EQ(log.back(), "Código de salida: 0 (instalado, nada que informar).");
  }
}

TEST_F(Desatendida, ConUnSilenciosoNiLaAyudaNiUnErrorSeMuestran) {
  const fs::path previo = Carpeta() / L"previo.txt";
  struct Caso {
    std::vector<std::string> argumentos;
    DWORD codigo;
    std::vector<std::string> enElLog;
  };
  const std::string uso = "Uso: InstalarTributa.exe [/S | /PASIVO] [/COMPROBAR]";
  const Caso casos[] = {
      {{"/BORRAR", "/quiet"}, 5,
       {"Línea de comandos no reconocida: Argumento no reconocido: \"/BORRAR\".", uso}},
      {{"/?", "/quiet"}, 0,
       {uso, "7: cerrado por el usuario antes de instalar.",
        "Código de salida: 0 (se mostró el uso; no se hizo nada)."}},
      {{"-qn", "/APLICATIVO=NOMINA"}, 5, {"Valor no reconocido en \"/APLICATIVO=NOMINA\""}},
      // A command line that is not understood never opens /LOG: the file is left as it was.
      {{"/S", "\"/LOG=" + Texto(previo) + "\"", "/NOEXISTE"}, 5,
       {"Argumento no reconocido: \"/NOEXISTE\"."}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(Unir(c.argumentos, " "));
    MaquinaNueva();
    EscribirArchivo(previo, "lo que había");
    Instalador& i = Correr(c.argumentos);
    EXPECT_EQ(FinSinVentanas(i), std::optional<DWORD>(c.codigo));
    EXPECT_TRUE(NadaEscrito());
    EXPECT_EQ(LeerArchivo(previo), "lo que había");
    const std::vector<std::string> log = LogTemporal();
    for (const std::string& t : c.enElLog) EXPECT_TRUE(Contiene(log, t)) << t << Unir(log);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().rfind("Código de salida: " + std::to_string(c.codigo) + " (", 0), 0u);
  }
}

TEST_F(Desatendida, UnLogQueNoSePuedeUsarTerminaConCincoSinEscribirNada) {
  const fs::path ajeno = Carpeta() / L"ajeno.txt";
  const fs::path vinculo = Carpeta() / L"registros" / L"vinculo.log";
  const fs::path sinCarpeta = Carpeta() / L"no existe" / L"tributa.log";
  struct Caso {
    fs::path log;
    std::string porque;
  };
  const Caso casos[] = {
      {sinCarpeta, "Error: No se pudo crear el archivo de bitácora \"" + Texto(sinCarpeta) +
                       "\" (código 3"},
      // A second name planted for a file that is not the log's: refused, the file untouched.
      {vinculo, "Error: El archivo de bitácora \"" + Texto(vinculo) +
                    "\" tiene 2 nombres en el disco (vínculos físicos)"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(Texto(c.log));
    MaquinaNueva();
    BorrarArbol(vinculo.parent_path());
    fs::create_directories(vinculo.parent_path());
    EscribirArchivo(ajeno, "contenido ajeno");
    ASSERT_TRUE(CreateHardLinkW(vinculo.c_str(), ajeno.c_str(), nullptr)) << GetLastError();
    Instalador& i = Correr({"/S", "\"/LOG=" + Texto(c.log) + "\""});
    EXPECT_EQ(FinSinVentanas(i), std::optional<DWORD>(5));
    EXPECT_TRUE(NadaEscrito());
    EXPECT_EQ(LeerArchivo(ajeno), "contenido ajeno");
    EXPECT_FALSE(ExisteCarpeta(sinCarpeta.parent_path()));
    // The reason goes where a silent run without /LOG writes.
    const std::vector<std::string> log = LogTemporal();
    EXPECT_TRUE(Contiene(log, c.porque)) << Unir(log);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().rfind("Código de salida: 5 (", 0), 0u) << log.back();
  }

  // In the window, without a silent switch: a box says why, nothing else shows.
  MaquinaNueva();
  Instalador& i = Correr({"\"/LOG=" + Texto(sinCarpeta) + "\""});
  const auto d = i.EsperarDialogo();
  ASSERT_TRUE(d) << "no box";
  EXPECT_EQ(d->texto.rfind("No se pudo crear el archivo de bitácora \"" + Texto(sinCarpeta) +
                               "\"", 0), 0u) << d->texto;
  EXPECT_EQ(i.VentanaPrincipal(), nullptr);
  std::string porque;
  ASSERT_TRUE(PulsarBoton(*d, d->botones.front(), &porque)) << porque;
  EXPECT_EQ(i.EsperarFin(), std::optional<DWORD>(5));
  EXPECT_TRUE(NadaEscrito());
  EXPECT_TRUE(LogsTemporales().empty());
}

TEST_F(Desatendida, UnLogRelativoSeResuelveYSeAnotanRutaYCuenta) {
  MaquinaNueva();
  carpetaActual_ = Carpeta() / L"donde se lanza";
  fs::create_directories(carpetaActual_ / L"registros");
  const fs::path esperado = carpetaActual_ / L"registros" / L"tributa ñ.log";
  // An earlier run's log: the only kind of existing file that is emptied.
  EscribirArchivo(esperado, "\xEF\xBB\xBF" "2001-02-03 04:05:06.789  Instalador de Tributa 2023, "
                            "versión 0.9, 32 bits.\r\nuna corrida anterior, más larga\r\n");
  Instalador& i = Correr({"/S", "\"/LOG=registros\\tributa ñ.log\""});
  EXPECT_EQ(FinSinVentanas(i), std::optional<DWORD>(0));
  const std::vector<std::string> log = LeerLog(esperado);
  ASSERT_GE(log.size(), 4u);
  EXPECT_EQ(log[2], "Archivo de bitácora: " + Texto(esperado) + ".");
  EXPECT_TRUE(std::regex_match(log[3], std::regex(R"(Cuenta: .+, (elevada|sin elevar)\.)")))
      << log[3];
  EXPECT_FALSE(Contiene(log, "una corrida anterior")) << "the old log was not emptied";
  EXPECT_FALSE(Contiene(log, "2001-02-03")) << "the old log was not emptied";
  EXPECT_EQ(log.back(), "Código de salida: 0 (instalado, nada que informar).");
  EXPECT_TRUE(LogsTemporales().empty());
  carpetaActual_.clear();
}

// Windows takes both for one file: a relative path from the current folder, another case.
TEST_F(Desatendida, DosNombresDeUnMismoLogSonUnLog) {
  MaquinaNueva();
  carpetaActual_ = Carpeta() / L"donde se lanza";
  fs::create_directories(carpetaActual_ / L"Registros");
  const fs::path log = carpetaActual_ / L"Registros" / L"tributa ñ.log";
  std::string otraForma = Texto(log);
  for (char& c : otraForma) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  otraForma.replace(otraForma.find("\xC3\xB1"), 2, "\xC3\x91");  // "ñ" as "Ñ"
  Instalador& i =
      Correr({"/S", "\"/LOG=registros\\tributa ñ.log\"", "\"/LOG=" + otraForma + "\""});
  EXPECT_EQ(FinSinVentanas(i), std::optional<DWORD>(0));
  const std::vector<std::string> lineas = LeerLog(log);
  ASSERT_FALSE(lineas.empty());
  EXPECT_EQ(lineas.back(), "Código de salida: 0 (instalado, nada que informar).");
  EXPECT_TRUE(LogsTemporales().empty());
  carpetaActual_.clear();
}

TEST_F(Desatendida, ElRecursoDeVersionDelExeEsElDeLaBitacoraYElUso) {
  const std::wstring exe = RutaInstalador().wstring();
  DWORD cero = 0;
  const DWORD tamanio = GetFileVersionInfoSizeW(exe.c_str(), &cero);
  ASSERT_GT(tamanio, 0u) << "no version resource: " << GetLastError();
  std::vector<BYTE> datos(tamanio);
  ASSERT_TRUE(GetFileVersionInfoW(exe.c_str(), 0, tamanio, datos.data()));
  const auto valor = [&datos](const std::wstring& que, UINT* largo) -> void* {
    void* p = nullptr;
    return VerQueryValueW(datos.data(), que.c_str(), &p, largo) ? p : nullptr;
  };
  UINT largo = 0;
  auto* fija = static_cast<VS_FIXEDFILEINFO*>(valor(L"\\", &largo));
  ASSERT_TRUE(fija && largo >= sizeof(VS_FIXEDFILEINFO));
  EXPECT_EQ(fija->dwSignature, 0xFEEF04BDu);
  EXPECT_EQ(fija->dwFileVersionMS, fija->dwProductVersionMS);
  EXPECT_EQ(fija->dwFileVersionLS, fija->dwProductVersionLS);

  auto* traducciones = static_cast<WORD*>(valor(L"\\VarFileInfo\\Translation", &largo));
  ASSERT_TRUE(traducciones);
  std::set<std::pair<WORD, WORD>> bloques;
  for (UINT k = 0; k + 1 < largo / sizeof(WORD); k += 2)
    bloques.insert({traducciones[k], traducciones[k + 1]});
  EXPECT_EQ(bloques, (std::set<std::pair<WORD, WORD>>{{0x0C0A, 1252}, {0x0000, 1252}}));

  std::string version;
  for (const wchar_t* bloque : {L"0C0A04E4", L"000004E4"}) {
    const auto texto = [&](const wchar_t* nombre) {
      UINT n = 0;
      auto* p = static_cast<wchar_t*>(
          valor(L"\\StringFileInfo\\" + std::wstring(bloque) + L"\\" + nombre, &n));
      return p && n ? Texto(fs::path(std::wstring(p, n - 1))) : std::string("<falta>");
    };
    SCOPED_TRACE(Texto(fs::path(bloque)));
    EXPECT_EQ(texto(L"CompanyName"), "Vantra");
    EXPECT_EQ(texto(L"ProductName"), "Tributa 2023");
    EXPECT_EQ(texto(L"FileDescription"), "Instalación de Tributa 2023");
    EXPECT_EQ(texto(L"OriginalFilename"), "InstalarTributa.exe");
    EXPECT_EQ(texto(L"ProductVersion"), texto(L"FileVersion"));
    version = texto(L"FileVersion");
  }
  // The fixed part holds the same number (missing parts are 0).
  const std::string numeros = std::to_string(HIWORD(fija->dwFileVersionMS)) + "." +
                              std::to_string(LOWORD(fija->dwFileVersionMS)) + "." +
                              std::to_string(HIWORD(fija->dwFileVersionLS)) + "." +
                              std::to_string(LOWORD(fija->dwFileVersionLS));
  EXPECT_EQ(numeros, version) << "four numbers, the last the build's";
  EXPECT_EQ(std::count(version.begin(), version.end(), '.'), 3) << version;

  // The log's first line and the usage say the same version.
  MaquinaNueva();
  Instalador& i = Correr({"/?", "/S"});
  EXPECT_EQ(FinSinVentanas(i), std::optional<DWORD>(0));
  const std::vector<std::string> log = LogTemporal();
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[0].rfind("Instalador de Tributa 2023, versión " + version + ", ", 0), 0u)
      << log[0];
  EXPECT_TRUE(Contiene(log, "Instalador de Tributa 2023, versión " + version + ".\n"))
      << Unir(log);
}

TEST_F(Desatendida, UnaSolaEjecucionALaVez) {
  Contable("S");
  Instalador& primera = Correr({});
  HWND ventana = primera.EsperarVentana();
  ASSERT_NE(ventana, nullptr);

  // Silent: refused with code 6, only its log written (the window's run has its own).
  Instalador& silenciosa = Correr({"/S", "/APLICATIVO=CONTABLE"});
  EXPECT_EQ(FinSinVentanas(silenciosa), std::optional<DWORD>(6));
  const std::optional<fs::path> suyo = LogDe(silenciosa);
  ASSERT_TRUE(suyo) << "no log of the silent run";
  const std::vector<std::string> log = LeerLog(*suyo);
  EXPECT_TRUE(Contiene(log, "La instalación de Tributa 2023 ya se está ejecutando en este "
                            "equipo.")) << Unir(log);
  EXPECT_EQ(log.back(), "Código de salida: 6 (ya hay otra instalación en curso).");

  // In the window: it says so and ends with the same code.
  Instalador& segunda = Correr({});
  const auto d = segunda.EsperarDialogo();
  ASSERT_TRUE(d) << "the second run said nothing";
  EXPECT_EQ(d->texto, "La instalación de Tributa 2023 ya se está ejecutando en este equipo. "
                      "Espere a que termine y, si hace falta, vuelva a ejecutarla.");
  EXPECT_EQ(segunda.VentanaPrincipal(), nullptr);
  std::string porque;
  ASSERT_TRUE(PulsarBoton(*d, d->botones.front(), &porque)) << porque;
  EXPECT_EQ(segunda.EsperarFin(), std::optional<DWORD>(6));

  EXPECT_TRUE(NadaEscrito());
  EXPECT_TRUE(primera.Vivo());
  // The first one, closed by its user before any run.
  ASSERT_TRUE(Clic(Control(ventana, ids::kCerrar), &porque)) << porque;
  EXPECT_EQ(primera.EsperarFin(), std::optional<DWORD>(7));
}

// What /COMPROBAR must leave as it found: every value of the module's key and every file (with
// its content) below the data folder and the server's folder.
std::string Instantanea(const std::vector<fs::path>& carpetas) {
  std::string r;
  HKEY h = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Vantra\\Ravozo Qx 2023", 0,
                    KEY_READ | KEY_WOW64_32KEY, &h) == ERROR_SUCCESS) {
    for (DWORD i = 0;; ++i) {
      wchar_t nombre[256];
      DWORD largo = 256;
      if (RegEnumValueW(h, i, nombre, &largo, nullptr, nullptr, nullptr, nullptr) !=
          ERROR_SUCCESS)
        break;
      const std::string n = Texto(fs::path(std::wstring(nombre, largo)));
      r += n + "=" + LeerTexto(Vista::V32, kClaveModulo, n).value_or("<no texto>") + "\n";
    }
    RegCloseKey(h);
  }
  for (const fs::path& c : carpetas) {
    std::error_code e;
    for (auto it = fs::recursive_directory_iterator(c, e); it != fs::recursive_directory_iterator();
         it.increment(e))
      r += Texto(it->path()) + ":" + LeerArchivo(it->path()).value_or("<carpeta>") + "\n";
  }
  return r;
}

TEST_F(Desatendida, ComprobadoLoEscribeUnaCorridaSanaYLoBorraUnaConProblemas) {
  Contable("S");
  Servidor({kSysdbaContable});
  EXPECT_EQ(FinSinVentanas(Correr({"/S"})), std::optional<DWORD>(0));
  const std::string fecha = Modulo("Comprobado");
  EXPECT_TRUE(std::regex_match(fecha, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d)"))) << fecha;
  const std::vector<std::string> log = LogTemporal();
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[log.size() - 3], "Valor \"Comprobado\" = \"" + fecha + "\".") << Unir(log);

  // The same machine, now with a server that refuses the password: 1, and the value is gone.
  BorrarArbol(temporal_);
  fs::create_directories(temporal_);
  Servidor({"otra clave"});
  EXPECT_EQ(FinSinVentanas(Correr({"/S"})), std::optional<DWORD>(1));
  EXPECT_EQ(Modulo("Comprobado"), "<falta>");
  EXPECT_EQ(Modulo("Version Qx"), "2") << "the rest of the record stays";
  EXPECT_TRUE(Contiene(LogTemporal(), "Valor \"Comprobado\" borrado."));
}

// A package as shipped on a PC whose Firebird came from elsewhere (registered, its folder without
// the module's files): the run completes the missing files and keeps the server's own security
// database, and the run, "Comprobado" and /COMPROBAR tell the same story.
TEST_F(Desatendida, UnFirebirdRegistradoSinLosArchivosSeCompletaYLaComprobacionCoincide) {
  Contable("S");
  Servidor({kSysdbaContable});
  FirebirdRegistrado(Vista::V32);
  EscribirArchivo(firebird_ / L"security2.fdb", "usuarios de este servidor");
  EXPECT_EQ(FinSinVentanas(Correr({"/S"})), std::optional<DWORD>(0));
  EXPECT_EQ(LeerArchivo(firebird_ / L"udf" / L"vqxudfs.dll"), "contenido de vqxudfs.dll");
  EXPECT_EQ(LeerArchivo(firebird_ / L"udf" / L"vqxudfsC.dll"), "contenido de vqxudfsC.dll");
  EXPECT_EQ(LeerArchivo(firebird_ / L"security2.fdb"), "usuarios de este servidor");
  std::vector<std::string> log = LogTemporal();
  EXPECT_TRUE(Contiene(log, "Archivo del servidor conservado: " +
                                Texto(firebird_ / L"security2.fdb") + " ya existe."))
      << Unir(log);
  EXPECT_NE(Modulo("Comprobado"), "<falta>");
  EXPECT_FALSE(Contiene(log, "Programa de instalación de Firebird: "))
      << "no setup for a registered server";

  BorrarArbol(temporal_);
  fs::create_directories(temporal_);
  EXPECT_EQ(FinSinVentanas(Correr({"/COMPROBAR", "/S"})), std::optional<DWORD>(0));
  log = LogTemporal();
  EXPECT_EQ(log.back(), "Código de salida: 0 (instalado; la comprobación no encontró problemas).")
      << Unir(log);

  // A file gone since: /COMPROBAR says 1, and the next run mends it and ends 0.
  fs::remove(firebird_ / L"udf" / L"vqxudfsC.dll");
  EXPECT_EQ(FinSinVentanas(Correr({"/COMPROBAR", "/S"})), std::optional<DWORD>(1));
  EXPECT_EQ(FinSinVentanas(Correr({"/S"})), std::optional<DWORD>(0));
  EXPECT_EQ(LeerArchivo(firebird_ / L"udf" / L"vqxudfsC.dll"), "contenido de vqxudfsC.dll");
  EXPECT_EQ(FinSinVentanas(Correr({"/COMPROBAR", "/S"})), std::optional<DWORD>(0));
}

// A service in the system's service table for one test, never started; deleted at the end.
class ServicioDePrueba {
 public:
  ServicioDePrueba(const std::wstring& nombre, const std::wstring& comando) {
    gestor_ = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CREATE_SERVICE);
    if (!gestor_) {
      ADD_FAILURE() << "OpenSCManagerW: " << GetLastError();
      return;
    }
    servicio_ = CreateServiceW(gestor_, nombre.c_str(), nombre.c_str(), SERVICE_ALL_ACCESS,
                               SERVICE_WIN32_OWN_PROCESS, SERVICE_DEMAND_START,
                               SERVICE_ERROR_IGNORE, comando.c_str(), nullptr, nullptr, nullptr,
                               nullptr, nullptr);
    if (!servicio_) ADD_FAILURE() << "CreateServiceW: " << GetLastError();
  }
  ~ServicioDePrueba() {
    if (servicio_) {
      DeleteService(servicio_);
      CloseServiceHandle(servicio_);
    }
    if (gestor_) CloseServiceHandle(gestor_);
  }
  ServicioDePrueba(const ServicioDePrueba&) = delete;
  ServicioDePrueba& operator=(const ServicioDePrueba&) = delete;

 private:
  SC_HANDLE gestor_ = nullptr;
  SC_HANDLE servicio_ = nullptr;
};

// A server installation whose registered Firebird does not listen (its service stopped) cannot
// open a database on this PC: the run and /COMPROBAR end 1, without "Comprobado", and say to
// start the service, by the name the service table shows.
TEST_F(Desatendida, UnFirebirdRegistradoQueNoAtiendeEsUnProblemaQueDiceQueHacer) {
  Contable("S");
  FirebirdRegistrado(Vista::V32);
  for (const char* f : {"udf\\vqxudfs.dll", "udf\\vqxudfsC.dll", "security2.fdb"})
    EscribirArchivo(firebird_ / Ruta(f), "del servidor");
  const ServicioDePrueba servicio(
      L"FirebirdServerDefaultInstance",
      L"\"" + (firebird_ / L"bin" / L"fbserver.exe").wstring() + L"\" -s DefaultInstance");
  // The service's name is not asserted here: under Wine a second service manager process starts
  // while the installer runs, and the installer's enumeration answers from it: it lists the
  // prefix's built-in services but not this one, which the test's own enumeration lists at the
  // same moment. The choice of the name is covered with the doubles.
  const std::string problema =
      "Problema: El servidor Firebird no está atendiendo en LocalHost, puerto " +
      std::to_string(PuertoServidor()) +
      ": Tributa 2023 no podrá conectarse a sus bases de datos. Inicie el servicio de ";
  EXPECT_EQ(FinSinVentanas(Correr({"/S"})), std::optional<DWORD>(1));
  std::vector<std::string> log = LogTemporal();
  EXPECT_TRUE(Contiene(log, problema)) << Unir(log);
  EXPECT_EQ(Modulo("Comprobado"), "<falta>");
  EXPECT_EQ(Modulo("Version Qx"), "2") << "the record is written all the same";

  BorrarArbol(temporal_);
  fs::create_directories(temporal_);
  EXPECT_EQ(FinSinVentanas(Correr({"/COMPROBAR", "/S"})), std::optional<DWORD>(1));
  log = LogTemporal();
  EXPECT_TRUE(Contiene(log, problema)) << Unir(log);

  // A client installation does not use the local server: no change there.
  Contable("C");
  EXPECT_EQ(FinSinVentanas(Correr({"/S"})), std::optional<DWORD>(0));
  EXPECT_NE(Modulo("Comprobado"), "<falta>");
}

TEST_F(Desatendida, ComprobarNoEscribeNadaYDiceLoQueEncuentra) {
  Contable("S");
  Servidor({kSysdbaContable});
  EXPECT_EQ(FinSinVentanas(Correr({"/S"})), std::optional<DWORD>(0));
  const fs::path datos = datosContable_.parent_path() / L"Ravozo QX" / L"2023";
  ASSERT_TRUE(ExisteArchivo(firebird_ / L"udf" / L"vqxudfsC.dll"));
  const std::string antes = Instantanea({datos, firebird_});
  ASSERT_NE(antes.find("Comprobado="), std::string::npos) << antes;

  // Silent, with the host's password compared: 0, the findings in the log only.
  BorrarArbol(temporal_);
  fs::create_directories(temporal_);
  EXPECT_EQ(FinSinVentanas(Correr({"/COMPROBAR", "/quiet", "/APLICATIVO=CONTABLE"})),
            std::optional<DWORD>(0));
  std::vector<std::string> log = LogTemporal();
  for (const char* paso :
       {"Comprobado: valor \"Archivos\" = \"", "Comprobado: El archivo inicial ",
        "Comprobado: El archivo del servidor ",
        "corresponde a la clave SYSDBA de VANTRA Cobalto o VANTRA QX.",
        "Comprobado: el servidor Firebird local acepta la clave SYSDBA",
        "Mensaje (Información): Tributa 2023 está instalado en este equipo y la comprobación no "
        "encontró problemas."})
    EXPECT_TRUE(Contiene(log, paso)) << paso << Unir(log);
  EXPECT_EQ(log.back(), "Código de salida: 0 (instalado; la comprobación no encontró problemas).");
  EXPECT_EQ(Instantanea({datos, firebird_}), antes);

  // In the window: one message with the findings, no installer window.
  Instalador& ventana = Correr({"/COMPROBAR"});
  const std::optional<Dialogo> d = ventana.EsperarDialogo();
  ASSERT_TRUE(d);
  EXPECT_EQ(d->titulo, "Información");
  EXPECT_EQ(d->texto, "Tributa 2023 está instalado en este equipo y la comprobación no "
                      "encontró problemas.");
  EXPECT_EQ(ventana.VentanaPrincipal(), nullptr);
  std::string porque;
  ASSERT_TRUE(PulsarBoton(*d, "&Aceptar", &porque)) << porque;
  EXPECT_EQ(ventana.EsperarFin(), std::optional<DWORD>(0));
  EXPECT_EQ(Instantanea({datos, firebird_}), antes);

  // The data file removed: 1, the problem listed, the file not copied again.
  fs::remove(datos / L"vantraxx.mqx");
  BorrarArbol(temporal_);
  fs::create_directories(temporal_);
  EXPECT_EQ(FinSinVentanas(Correr({"/COMPROBAR", "/S"})), std::optional<DWORD>(1));
  log = LogTemporal();
  EXPECT_TRUE(Contiene(log, "Problema: El archivo inicial " + Texto(datos / L"vantraxx.mqx") +
                                " no está.")) << Unir(log);
  EXPECT_TRUE(Contiene(log, "Mensaje (Advertencia): La comprobación de Tributa 2023 encontró "
                            "estos problemas:\n")) << Unir(log);
  EXPECT_EQ(log.back(), "Código de salida: 1 (instalado; la comprobación encontró problemas).");
  EXPECT_FALSE(ExisteArchivo(datos / L"vantraxx.mqx"));
  EXPECT_NE(Modulo("Comprobado"), "<falta>") << "the check leaves the value alone";
}

TEST_F(Desatendida, ComprobarSinRegistroEsCuatro) {
  LimpiarRegistro();
  Contable("S");
  EXPECT_EQ(FinSinVentanas(Correr({"/COMPROBAR", "/S"})), std::optional<DWORD>(4));
  const std::vector<std::string> log = LogTemporal();
  EXPECT_TRUE(Contiene(log, "Mensaje (Advertencia): Tributa 2023 no está instalado en este "
                            "equipo: no existe la clave HKEY_LOCAL_MACHINE\\Software\\Vantra\\"
                            "Ravozo Qx 2023.")) << Unir(log);
  EXPECT_FALSE(ExisteClave(Vista::V32, kClaveModulo));
  EXPECT_FALSE(ExisteClave(Vista::V64, "Software\\Vantra"));
}

TEST_F(Desatendida, PasivoHastaElFinSinNingunDialogo) {
  // Firebird not registered: the notice and the setup come as in a silent run, without a box.
  Contable("S");
  Servidor({kSysdbaContable});
  Instalador& i = Correr({"/PASIVO", "/APLICATIVO=CONTABLE", "/LOG=" + Texto(temporal_ / L"p.log")});
  HWND ventana = i.EsperarVentana();
  ASSERT_NE(ventana, nullptr);
  HWND progreso = Control(ventana, ids::kProgreso);
  std::vector<HWND> emergentes;
  std::string ultimo;
  std::optional<std::chrono::steady_clock::time_point> visto;
  EsperarQue([&] {
    for (HWND h : i.Emergentes()) emergentes.push_back(h);
    if (IsWindow(progreso)) {
      const std::string t = TextoVentana(progreso);
      if (t == "Instalación realizada exitosamente." && !visto)
        visto = std::chrono::steady_clock::now();
      if (!t.empty()) ultimo = t;
    }
    return !i.Vivo();
  }, Milisegundos(60000));
  const auto fin = std::chrono::steady_clock::now();
  EXPECT_TRUE(emergentes.empty()) << "a dialog appeared: " << TextoVentana(emergentes.front());
  EXPECT_EQ(i.EsperarFin(), std::optional<DWORD>(0));
  ASSERT_TRUE(visto) << "the outcome never showed in the progress line; last: " << ultimo;
  EXPECT_GE(fin - *visto, Milisegundos(4000)) << "the outcome stays about 5 s";
  EXPECT_EQ(Modulo("Version Qx"), "2");
  EXPECT_TRUE(ExisteArchivo(firebird_ / L"security2.fdb")) << "the setup ran and files went";
  EXPECT_NE(Modulo("Comprobado"), "<falta>");
  const std::vector<std::string> log = LeerLog(temporal_ / L"p.log");
  EXPECT_TRUE(Contiene(log, "Mensaje (Información): No se detectó registro de instalación del "
                            "complemento Firebird.")) << Unir(log);
  EXPECT_EQ(log.back(), "Código de salida: 0 (instalado, nada que informar).");
}

// What a user sees of a run that went wrong names the log that support needs; a user pastes
// the message with Ctrl+C. Success reads as it always did.
TEST_F(Desatendida, LaVentanaEscribeSuBitacoraYElMensajeConProblemasLaNombra) {
  Contable("S");
  FirebirdRegistrado(Vista::V64);
  Servidor({"otra clave"});
  Instalador& i = Correr({});
  HWND ventana = i.EsperarVentana();
  ASSERT_NE(ventana, nullptr);
  std::string porque;
  ASSERT_TRUE(ClicQueInicia(Control(ventana, ids::kContinuar), &porque)) << porque;
  const std::optional<Dialogo> d = i.EsperarDialogo(Milisegundos(60000));
  ASSERT_TRUE(d) << "no final message";
  const std::optional<fs::path> archivo = LogDe(i);
  ASSERT_TRUE(archivo) << "the run in the window wrote no log in %TEMP%";
  const std::string ruta = RutaSegunElLog(LeerLog(*archivo));
  EXPECT_EQ(ruta, Texto(*archivo));
  EXPECT_EQ(d->titulo, "Advertencia");
  EXPECT_EQ(d->texto.rfind("La instalación terminó con problemas:\n- ", 0), 0u) << d->texto;
  const std::string linea = "\n\nDetalles en la bitácora: " + ruta;
  EXPECT_TRUE(d->texto.ends_with(linea)) << d->texto;

  // Ctrl+C: caption, text and buttons as the system's message boxes copy theirs.
  const std::optional<std::string> copiado = CopiarConCtrlC(d->hwnd);
  ASSERT_TRUE(copiado) << "Ctrl+C copied nothing";
  std::string texto;
  for (char c : d->texto) texto += c == '\n' ? std::string("\r\n") : std::string(1, c);
  const std::string raya = "---------------------------\r\n";
  EXPECT_EQ(*copiado, raya + "Advertencia\r\n" + raya + texto + "\r\n" + raya + "Aceptar   \r\n" +
                          raya);
  EXPECT_TRUE(IsWindowVisible(d->hwnd)) << "copying closed the message";
  ASSERT_TRUE(PulsarBoton(*d, "&Aceptar", &porque)) << porque;
  EXPECT_EQ(i.EsperarFin(), std::optional<DWORD>(1));
  const std::vector<std::string> log = LeerLog(*archivo);
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log[0].rfind("Instalador de Tributa 2023, versión ", 0), 0u) << log[0];
  EXPECT_TRUE(Contiene(log, "Argumentos: (ninguno)")) << Unir(log);
  EXPECT_EQ(log.back(), "Código de salida: 1 (instalado con problemas).");

  // The same machine, a server that takes the password: the success text exactly as before.
  Servidor({kSysdbaContable});
  Instalador& bien = Correr({});
  ventana = bien.EsperarVentana();
  ASSERT_NE(ventana, nullptr);
  ASSERT_TRUE(ClicQueInicia(Control(ventana, ids::kContinuar), &porque)) << porque;
  const std::vector<Dialogo> vistos = ResponderHastaElFin(bien);
  ASSERT_EQ(vistos.size(), 1u);
  EXPECT_EQ(vistos[0].texto, "Instalación realizada exitosamente.");
  EXPECT_EQ(bien.EsperarFin(), std::optional<DWORD>(0));
  ASSERT_TRUE(LogDe(bien)) << "a sound run in the window wrote no log";
  EXPECT_EQ(LeerLog(*LogDe(bien)).back(), "Código de salida: 0 (instalado, nada que informar).");
}

TEST_F(Desatendida, PasivoSinLogEscribeElDelTemporalYSuFinLoNombra) {
  Contable("S");
  FirebirdRegistrado(Vista::V64);
  Servidor({"otra clave"});
  Instalador& i = Correr({"/PASIVO"});
  HWND ventana = i.EsperarVentana();
  ASSERT_NE(ventana, nullptr);
  HWND progreso = Control(ventana, ids::kProgreso);
  std::string fin;
  EsperarQue([&] {
    if (IsWindow(progreso)) {
      const std::string t = TextoVentana(progreso);
      if (t.find("Detalles en la bitácora: ") != std::string::npos) fin = t;
    }
    return !i.Vivo();
  }, Milisegundos(60000));
  EXPECT_EQ(i.EsperarFin(), std::optional<DWORD>(1));
  const std::optional<fs::path> archivo = LogDe(i);
  ASSERT_TRUE(archivo) << "the passive run wrote no log in %TEMP%";
  const std::vector<std::string> log = LeerLog(*archivo);
  EXPECT_EQ(fin.rfind("La instalación terminó con problemas:\n- ", 0), 0u) << fin;
  EXPECT_TRUE(fin.ends_with("\n\nDetalles en la bitácora: " + RutaSegunElLog(log))) << fin;
  EXPECT_EQ(log.back(), "Código de salida: 1 (instalado con problemas).");
}

TEST_F(Desatendida, ComprobarEnLaVentanaNombraLaBitacoraDeLoQueEncuentra) {
  LimpiarRegistro();
  Contable("S");
  Instalador& i = Correr({"/COMPROBAR"});
  const std::optional<Dialogo> d = i.EsperarDialogo();
  ASSERT_TRUE(d);
  const std::optional<fs::path> archivo = LogDe(i);
  ASSERT_TRUE(archivo) << "the check in the window wrote no log in %TEMP%";
  EXPECT_EQ(d->texto, std::string("Tributa 2023 no está instalado en este equipo: no existe la "
                                  "clave HKEY_LOCAL_MACHINE\\Software\\Vantra\\Ravozo Qx "
                                  "2023.\n\nDetalles en la bitácora: ") +
                          RutaSegunElLog(LeerLog(*archivo)));
  std::string porque;
  ASSERT_TRUE(PulsarBoton(*d, "&Aceptar", &porque)) << porque;
  EXPECT_EQ(i.EsperarFin(), std::optional<DWORD>(4));
  EXPECT_EQ(LeerLog(*archivo).back(), "Código de salida: 4 (Tributa 2023 no está instalado).");
}

// The uninstall as a deployment tool runs it: nothing shown, the values the installer wrote gone,
// the module's data, "Programa", Firebird and the server files kept; again, nothing to remove.
TEST_F(Desatendida, DesinstalarSinVentanaQuitaLoSuyoYConservaLoDemas) {
  Contable("S");
  Servidor({kSysdbaContable});
  EXPECT_EQ(FinSinVentanas(Correr({"/S"})), std::optional<DWORD>(0));
  const fs::path datos = datosContable_.parent_path() / L"Ravozo QX" / L"2023";
  ASSERT_NE(Modulo("Comprobado"), "<falta>");
  // The server's files with their contents.
  const auto archivosServidor = [this] {
    std::string r;
    for (const auto& e : fs::recursive_directory_iterator(firebird_))
      r += Texto(e.path()) + ":" + LeerArchivo(e.path()).value_or("<carpeta>") + "\n";
    return r;
  };
  const std::string servidor = archivosServidor();
  const std::vector<std::vector<std::string>> lineas = {{"/DESINSTALAR", "/S"},
                                                        {"-uninstall", "/VERYSILENT"}};
  for (const std::vector<std::string>& args : lineas) {
    SCOPED_TRACE(Unir(args, " "));
    BorrarArbol(temporal_);
    fs::create_directories(temporal_);
    EXPECT_EQ(FinSinVentanas(Correr(args)), std::optional<DWORD>(0));
    for (const char* valor : {"Archivos", "Base de datos", "Clave SysDba", "Tipo", "Servidor",
                              "Version Qx", "Comprobado"})
      EXPECT_EQ(Modulo(valor), "<falta>") << valor;
    EXPECT_EQ(Modulo("Programa"), Texto(programa_)) << "the module's own setup wrote it";
    EXPECT_EQ(LeerArchivo(datos / L"vantraxx.mqx"), "semilla del módulo");
    EXPECT_EQ(archivosServidor(), servidor);
    EXPECT_TRUE(ExisteClave(Vista::V64, kClaveFirebird));
    const std::vector<std::string> log = LogTemporal();
    EXPECT_TRUE(Contiene(log, "Mensaje (Información): Tributa 2023 ya no está instalado en este "
                              "equipo."))
        << Unir(log);
    EXPECT_EQ(Contiene(log, "No había nada de Tributa 2023 que quitar"), args != lineas[0])
        << Unir(log);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "Código de salida: 0 (desinstalado, o no estaba instalado).");
  }
  // The key stays with the module's "Programa", and holds nothing of the installer's: the check
  // finds Tributa 2023 not installed (4), not installed with problems.
  BorrarArbol(temporal_);
  fs::create_directories(temporal_);
  EXPECT_EQ(FinSinVentanas(Correr({"/COMPROBAR", "/S"})), std::optional<DWORD>(4));
  const std::vector<std::string> comprobacion = LogTemporal();
  EXPECT_TRUE(Contiene(comprobacion,
                       "Mensaje (Advertencia): Tributa 2023 no está instalado en este equipo: la "
                       "clave HKEY_LOCAL_MACHINE\\Software\\Vantra\\Ravozo Qx 2023 no tiene "
                       "ninguno de los valores que escribe el instalador."))
      << Unir(comprobacion);
  EXPECT_FALSE(Contiene(comprobacion, "Falta el valor")) << Unir(comprobacion);
  // With "Programa" gone too the key is empty, and goes. The exe alone does it: a deployment
  // tool's cache may no longer hold the cipher library, which an uninstall does not need.
  LimpiarRegistro();
  EscribirTexto(Vista::V32, kClaveModulo, "Tipo", "S");
  fs::remove(exe_.parent_path() / Ruta(kBibliotecaCifrado));
  EXPECT_EQ(FinSinVentanas(Correr({"/DESINSTALAR", "/Q"})), std::optional<DWORD>(0));
  EXPECT_FALSE(ExisteClave(Vista::V32, kClaveModulo));
}

// Deployment tools run the installer on every PC of an office: a run without a window never has
// the window's libraries mapped, whose load each start would pay for. Told by the loader itself,
// to the harness as the run's debugger: the install, the check and the uninstall map neither; the
// passive run, which shows the window, maps both. No client library here: the test one imports
// user32 itself, and what a library of others maps is not the installer's doing.
TEST_F(Desatendida, SinVentanaNoSeCarganLasBibliotecasDeLaVentana) {
  Contable("C");
  FirebirdRegistrado(Vista::V32);
  const auto tiene = [](const CorridaDepurada& c, const std::string& biblioteca) {
    return std::find(c.bibliotecas.begin(), c.bibliotecas.end(), biblioteca) !=
           c.bibliotecas.end();
  };
  struct Caso {
    std::vector<std::string> argumentos;
    bool cifrado;  // whether the run loads the cipher library, at run time
  };
  for (const Caso& caso : {Caso{{"/S"}, true}, Caso{{"/COMPROBAR", "/S"}, true},
                           Caso{{"/DESINSTALAR", "/S"}, false}}) {
    SCOPED_TRACE(Unir(caso.argumentos, " "));
    const CorridaDepurada c = CorrerDepurado(Corrida(caso.argumentos));
    EXPECT_EQ(c.codigo, std::optional<DWORD>(0));
    // The loader named every library it mapped, at start and later.
    EXPECT_TRUE(tiene(c, "kernel32.dll")) << Unir(c.bibliotecas, " ");
    EXPECT_EQ(tiene(c, "vqxencripta.dll"), caso.cifrado) << Unir(c.bibliotecas, " ");
    EXPECT_FALSE(tiene(c, "<sin nombre>")) << Unir(c.bibliotecas, " ");
    EXPECT_FALSE(tiene(c, "user32.dll")) << Unir(c.bibliotecas, " ");
    EXPECT_FALSE(tiene(c, "gdi32.dll")) << Unir(c.bibliotecas, " ");
  }
  const CorridaDepurada pasiva = CorrerDepurado(Corrida({"/PASIVO"}));
  EXPECT_EQ(pasiva.codigo, std::optional<DWORD>(0));
  EXPECT_TRUE(tiene(pasiva, "user32.dll")) << Unir(pasiva.bibliotecas, " ");
  EXPECT_TRUE(tiene(pasiva, "gdi32.dll")) << Unir(pasiva.bibliotecas, " ");
  EXPECT_EQ(Modulo("Version Qx"), "2") << "the passive run installed again";
}

TEST_F(Desatendida, DesinstalarEnLaVentanaPreguntaPrimero) {
  MaquinaNueva();
  EXPECT_EQ(FinSinVentanas(Correr({"/S"})), std::optional<DWORD>(0));
  const std::string antes = Instantanea({});
  for (const char* respuesta : {"&No", "&Si"}) {
    SCOPED_TRACE(respuesta);
    Instalador& i = Correr({"/DESINSTALAR"});
    const std::optional<Dialogo> pregunta = i.EsperarDialogo();
    ASSERT_TRUE(pregunta) << "no confirmation";
    EXPECT_EQ(pregunta->titulo, "Confirmación");
    EXPECT_EQ(pregunta->botones, (std::vector<std::string>{"&Si", "&No"}));
    EXPECT_EQ(pregunta->texto.rfind("¿Desinstalar Tributa 2023 de este equipo?", 0), 0u)
        << pregunta->texto;
    EXPECT_EQ(i.VentanaPrincipal(), nullptr) << "the installer window showed";
    EXPECT_EQ(Instantanea({}), antes) << "removed before the answer";
    std::string porque;
    ASSERT_TRUE(PulsarBoton(*pregunta, respuesta, &porque)) << porque;
    if (std::string(respuesta) == "&No") {
      EXPECT_EQ(i.EsperarFin(), std::optional<DWORD>(7));
      EXPECT_EQ(Instantanea({}), antes);
      continue;
    }
    const std::optional<Dialogo> fin = i.EsperarDialogo();
    ASSERT_TRUE(fin) << "no outcome";
    EXPECT_EQ(fin->titulo, "Información");
    EXPECT_EQ(fin->texto, "Tributa 2023 ya no está instalado en este equipo. Se conservaron la "
                          "carpeta y el archivo de datos, Firebird y los archivos del servidor.");
    ASSERT_TRUE(PulsarBoton(*fin, "&Aceptar", &porque)) << porque;
    EXPECT_EQ(i.EsperarFin(), std::optional<DWORD>(0));
    EXPECT_EQ(Modulo("Archivos"), "<falta>");
    EXPECT_EQ(Modulo("Programa"), Texto(programa_));
    ASSERT_TRUE(LogDe(i));
    EXPECT_EQ(LeerLog(*LogDe(i)).back(),
              "Código de salida: 0 (desinstalado, o no estaba instalado).");
  }
}

TEST_F(Desatendida, DesinstalarNoSeCombinaConComprobarPasivoNiAplicativo) {
  MaquinaNueva();
  EXPECT_EQ(FinSinVentanas(Correr({"/S"})), std::optional<DWORD>(0));
  const std::string antes = Instantanea({});
  const std::pair<std::vector<std::string>, const char*> casos[] = {
      {{"/DESINSTALAR", "/COMPROBAR", "/S"},
       "/DESINSTALAR no se combina con /COMPROBAR ni con /PASIVO."},
      {{"/UNINSTALL", "/PASIVO", "/S"},
       "/DESINSTALAR no se combina con /COMPROBAR ni con /PASIVO."},
      {{"/DESINSTALAR", "/APLICATIVO=CONTABLE", "/S"}, "/DESINSTALAR no se combina con /APLICATIVO"},
  };
  for (const auto& [args, porque] : casos) {
    SCOPED_TRACE(Unir(args, " "));
    BorrarArbol(temporal_);
    fs::create_directories(temporal_);
    EXPECT_EQ(FinSinVentanas(Correr(args)), std::optional<DWORD>(5));
    EXPECT_TRUE(Contiene(LogTemporal(), porque));
    EXPECT_EQ(Instantanea({}), antes);
  }
}

TEST_F(Desatendida, ComprobarConPasivoEsCinco) {
  Contable("S");
  EXPECT_EQ(FinSinVentanas(Correr({"/COMPROBAR", "/PASIVO", "/S"})), std::optional<DWORD>(5));
  EXPECT_TRUE(Contiene(LogTemporal(), "/COMPROBAR y /PASIVO no se combinan"));
  Instalador& i = Correr({"/PASSIVE", "/COMPROBAR"});
  const std::optional<Dialogo> d = i.EsperarDialogo();
  ASSERT_TRUE(d);
  EXPECT_EQ(d->texto.rfind("/COMPROBAR y /PASIVO no se combinan: /COMPROBAR no instala.", 0), 0u)
      << d->texto;
  std::string porque;
  ASSERT_TRUE(PulsarBoton(*d, d->botones.front(), &porque)) << porque;
  EXPECT_EQ(i.EsperarFin(), std::optional<DWORD>(5));
  EXPECT_TRUE(NadaEscrito());
}

// A library that answers badly, hangs or crashes: the run ends with 2, says why in the log, shows
// no window (no crash dialog either) and leaves the module's working password as it was.
TEST_F(Desatendida, UnaBibliotecaDeCifradoRotaTerminaConDosSinTocarLaClave) {
  struct Caso {
    const char* modo;
    std::string enElLog;
  };
  const Caso casos[] = {
      {"cuenta", "Error: VqxEncripta.dll devolvió de DesEncriptarCadena un texto de 2147483632 "
                 "bytes, más de los 4096 que admite una clave."},
      {"puntero", "Error: VqxEncripta.dll devolvió de DesEncriptarCadena un texto en una "
                  "dirección no válida (0x10)."},
      {"nulo", "Error: VqxEncripta.dll devolvió de DesEncriptarCadena un resultado nulo para un "
               "texto no vacío."},
      {"cuelga", "Error: La biblioteca de cifrado VqxEncripta.dll no respondió en 5 segundos a la "
                 "llamada DesEncriptarCadena: la instalación se detiene sin escribir nada más."},
      // An access violation on Windows; Wine's 32-bit loader under qemu reports the same fault
      // as an illegal instruction: the code is the system's.
      {"choque", "Error: El instalador se detuvo por un fallo (excepción 0xC000"},
  };
  const std::string claveModulo = CifradoDePrueba().EncriptarCadena("otra clave");
  cifradoJunto_ = RutaCifradoMalo();
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.modo);
    MaquinaNueva();
    EscribirTexto(Vista::V32, kClaveModulo, "Clave SysDba", claveModulo);
    entornoSetup_["VQX_CIFRADO_MALO"] = c.modo;
    Instalador& i = Correr({"/S"});
    EXPECT_EQ(FinSinVentanas(i), std::optional<DWORD>(2));
    EXPECT_TRUE(NadaEscrito());
    EXPECT_EQ(LeerTexto(Vista::V32, kClaveModulo, "Clave SysDba"), claveModulo);
    const std::vector<std::string> log = LogTemporal();
    EXPECT_TRUE(Contiene(log, c.enElLog)) << Unir(log);
    if (std::string(c.modo) == "choque") {
      EXPECT_TRUE(Contiene(log, "\\VqxEncripta.dll, dirección 0x")) << Unir(log);
    }
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().rfind("Código de salida: 2 (", 0), 0u) << log.back();
  }
  entornoSetup_.erase("VQX_CIFRADO_MALO");
  cifradoJunto_.reset();
}

// /LOG empties only a log of the installer's own, and only where its path really leads.
TEST_F(Desatendida, UnLogQueLlevaAOtroArchivoSeRechazaSinTocarlo) {
  const fs::path otros = Carpeta() / L"otros";
  const fs::path registros = Carpeta() / L"Registros";
  EscribirArchivo(otros / L"tributa.log", "contenido ajeno");
  ASSERT_TRUE(VincularCarpeta(registros, otros)) << "no link could be made";
  MaquinaNueva();
  EXPECT_EQ(FinSinVentanas(Correr({"/?", "/S"})), std::optional<DWORD>(0));  // the folder, ready
  const fs::path app = exe_.parent_path();
  const std::string biblioteca = LeerArchivo(app / L"VqxEncripta.dll").value_or("");
  ASSERT_FALSE(biblioteca.empty());
  struct Caso {
    std::string log;       // as given on the command line
    std::string porque;    // in the %TEMP% log
  };
  const Caso casos[] = {
      // Through a folder that is a link: the file it leads to, and a new one there.
      {Texto(registros / L"tributa.log"),
       "\" es en realidad \"" + Texto(otros / L"tributa.log") + "\""},
      {Texto(registros / L"nuevo.log"),
       "\" es en realidad \"" + Texto(otros / L"nuevo.log") + "\""},
      // From the installer's folder: its cipher library is no log.
      {"VqxEncripta.dll", "\" ya existe y no es una bitácora de este instalador"},
  };
  carpetaActual_ = app;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.log);
    MaquinaNueva();
    Instalador& i = Correr({"/S", "\"/LOG=" + c.log + "\""});
    EXPECT_EQ(FinSinVentanas(i), std::optional<DWORD>(5));
    EXPECT_TRUE(NadaEscrito());
    EXPECT_EQ(LeerArchivo(otros / L"tributa.log"), "contenido ajeno");
    EXPECT_FALSE(ExisteArchivo(otros / L"nuevo.log"));
    EXPECT_EQ(LeerArchivo(app / L"VqxEncripta.dll"), biblioteca);
    const std::vector<std::string> log = LogTemporal();
    EXPECT_TRUE(Contiene(log, c.porque)) << Unir(log);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().rfind("Código de salida: 5 (", 0), 0u) << log.back();
  }
  carpetaActual_.clear();
}

// The second run with the same /LOG is "another run" (6), which a deployment tool retries.
TEST_F(Desatendida, DosCorridasConElMismoLogLaSegundaEsSeis) {
  Contable("S");
  const fs::path ruta = Carpeta() / L"tributa.log";
  Instalador& primera = Correr({"\"/LOG=" + Texto(ruta) + "\""});
  HWND ventana = primera.EsperarVentana();
  ASSERT_NE(ventana, nullptr);
  Instalador& segunda = Correr({"/S", "\"/LOG=" + Texto(ruta) + "\""});
  EXPECT_EQ(FinSinVentanas(segunda), std::optional<DWORD>(6));
  const std::vector<std::string> log = LogTemporal();
  EXPECT_TRUE(Contiene(log, "La instalación de Tributa 2023 ya se está ejecutando en este "
                            "equipo.")) << Unir(log);
  EXPECT_EQ(log.back(), "Código de salida: 6 (ya hay otra instalación en curso).");
  std::string porque;
  ASSERT_TRUE(Clic(Control(ventana, ids::kCerrar), &porque)) << porque;
  EXPECT_EQ(primera.EsperarFin(), std::optional<DWORD>(7));
  const std::vector<std::string> suyo = LeerLog(ruta);
  EXPECT_FALSE(Contiene(suyo, "ya se está ejecutando")) << Unir(suyo);
  EXPECT_EQ(suyo.back().rfind("Código de salida: 7 (", 0), 0u) << suyo.back();
}

// The data folder below the host's folder is never reached through a link: a user who can write
// the host's folder could otherwise steer the run's writes anywhere.
TEST_F(Desatendida, UnVinculoEnLaCarpetaDeDatosTerminaConDosSinEscribir) {
  const fs::path host = datosContable_.parent_path();
  const fs::path spool = Carpeta() / L"spool";
  struct Caso {
    fs::path vinculo;  // made a link to `spool`
    fs::path real;     // a real folder made first, if any
  };
  const Caso casos[] = {{host / L"Ravozo QX", {}},
                        {host / L"Ravozo QX" / L"2023", host / L"Ravozo QX"}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(Texto(c.vinculo));
    MaquinaNueva();
    BorrarArbol(spool);
    fs::create_directories(spool);
    if (!c.real.empty()) fs::create_directories(c.real);
    fs::create_directories(host);
    ASSERT_TRUE(VincularCarpeta(c.vinculo, spool)) << "no link could be made";
    Instalador& i = Correr({"/S"});
    EXPECT_EQ(FinSinVentanas(i), std::optional<DWORD>(2));
    EXPECT_FALSE(ExisteCarpeta(spool / L"2023"));
    EXPECT_FALSE(ExisteArchivo(spool / L"vantraxx.mqx"));
    EXPECT_FALSE(ExisteArchivo(spool / L"2023" / L"vantraxx.mqx"));
    EXPECT_FALSE(LeerTexto(Vista::V32, kClaveModulo, "Archivos")) << "the record was written";
    const std::vector<std::string> log = LogTemporal();
    EXPECT_TRUE(Contiene(log, "La carpeta " + Texto(c.vinculo) +
                                  " es un vínculo simbólico o un punto de unión")) << Unir(log);
    EXPECT_EQ(log.back().rfind("Código de salida: 2 (", 0), 0u) << log.back();
    EXPECT_TRUE(QuitarVinculo(c.vinculo));
    BorrarArbol(host);
  }
}

// A registered Firebird that this run did not install gets only what is missing, and only in its
// real folder: a folder that does not exist is not made, one without a server program gets
// nothing, and no link on the way carries a file elsewhere. The run and /COMPROBAR say the same.
TEST_F(Desatendida, UnFirebirdRegistradoSoloRecibeArchivosEnSuCarpetaReal) {
  const fs::path fb = Carpeta() / L"FB25";
  const fs::path ajena = Carpeta() / L"Victima";  // another server's folder, or any folder
  struct Caso {
    const char* nombre;
    std::function<void()> preparar;
    std::string problema;  // the start of the problem, in the run's log and the check's
    fs::path vinculo;      // the link it made, if any
  };
  const auto servidor = [&] {
    fs::create_directories(fb / L"udf");
    EscribirArchivo(fb / L"bin" / L"fbserver.exe", "");
  };
  const std::string instancia = Texto(fb) + "\\";
  const Caso casos[] = {
      {"no existe", [] {},
       "La carpeta " + instancia + " de la instancia de Firebird registrada no existe", {}},
      {"sin programa servidor", [&] { fs::create_directories(fb / L"udf"); },
       "La carpeta " + instancia +
           " de la instancia de Firebird registrada no tiene un programa servidor de Firebird",
       {}},
      {"udf es un vínculo",
       [&] {
         servidor();
         fs::remove(fb / L"udf");
         ASSERT_TRUE(VincularCarpeta(fb / L"udf", ajena)) << "no link could be made";
       },
       "La carpeta " + Texto(fb / L"udf") + " es un vínculo simbólico o un punto de unión",
       fb / L"udf"},
      {"la instancia es un vínculo",
       [&] {
         EscribirArchivo(ajena / L"bin" / L"fbserver.exe", "");
         ASSERT_TRUE(VincularCarpeta(fb, ajena)) << "no link could be made";
       },
       "La carpeta " + Texto(fb) + " es un vínculo simbólico o un punto de unión", fb},
      // Wine shows a link as one only when it leads to a folder.
      {"security2.fdb es un vínculo",
       [&] {
         servidor();
         fs::create_directories(ajena / L"sub");
         ASSERT_TRUE(VincularCarpeta(fb / L"security2.fdb", ajena / L"sub"))
             << "no link could be made";
       },
       "El archivo del servidor " + Texto(fb / L"security2.fdb") +
           " no es un archivo común: es un vínculo simbólico",
       fb / L"security2.fdb"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    MaquinaNueva();
    BorrarClave(Vista::V32, kClaveFirebird);
    RegistrarFirebird(Vista::V32, instancia);
    BorrarArbol(ajena);
    EscribirArchivo(ajena / L"security2.fdb", "usuarios de otro servidor");
    c.preparar();
    if (HasFatalFailure()) return;
    EXPECT_EQ(FinSinVentanas(Correr({"/S"})), std::optional<DWORD>(1));
    EXPECT_EQ(Modulo("Comprobado"), "<falta>");
    EXPECT_EQ(LeerArchivo(ajena / L"security2.fdb"), "usuarios de otro servidor");
    EXPECT_FALSE(ExisteArchivo(ajena / L"vqxudfs.dll"));
    EXPECT_FALSE(ExisteArchivo(ajena / L"udf" / L"vqxudfs.dll"));
    EXPECT_FALSE(ExisteArchivo(ajena / L"sub" / L"security2.fdb"));
    if (c.nombre == std::string("no existe")) {
      EXPECT_FALSE(ExisteCarpeta(fb));
    }
    std::vector<std::string> log = LogTemporal();
    EXPECT_TRUE(Contiene(log, "Problema: " + c.problema)) << Unir(log);
    EXPECT_EQ(log.back(), "Código de salida: 1 (instalado con problemas).") << Unir(log);

    BorrarArbol(temporal_);
    fs::create_directories(temporal_);
    EXPECT_EQ(FinSinVentanas(Correr({"/COMPROBAR", "/S"})), std::optional<DWORD>(1));
    log = LogTemporal();
    EXPECT_TRUE(Contiene(log, "Problema: " + c.problema)) << Unir(log);
    if (!c.vinculo.empty()) {
      EXPECT_TRUE(QuitarVinculo(c.vinculo));
    }
    BorrarArbol(fb);
  }
}

// Right after its own setup the run copies with the shell, which replaces files; but not through
// a link that stands where the setup made its folders.
TEST_F(Desatendida, TrasElSetupNadaSeCopiaAtravesDeUnVinculo) {
  Contable("S");
  Servidor({kSysdbaContable});
  const fs::path ajena = Carpeta() / L"Victima";
  fs::create_directories(ajena);
  fs::create_directories(firebird_);
  ASSERT_TRUE(VincularCarpeta(firebird_ / L"udf", ajena)) << "no link could be made";
  EXPECT_EQ(FinSinVentanas(Correr({"/S"})), std::optional<DWORD>(1));
  EXPECT_FALSE(ExisteArchivo(ajena / L"vqxudfs.dll"));
  EXPECT_FALSE(ExisteArchivo(ajena / L"vqxudfsC.dll"));
  EXPECT_FALSE(ExisteArchivo(firebird_ / L"security2.fdb")) << "nothing is deployed";
  const std::vector<std::string> log = LogTemporal();
  EXPECT_TRUE(Contiene(log, "Programa de instalación de Firebird: ")) << Unir(log);
  EXPECT_TRUE(Contiene(log, "Problema: No se pudieron copiar los archivos del servidor Firebird: "
                            "La carpeta " + Texto(firebird_ / L"udf") +
                                " es un vínculo simbólico o un punto de unión"))
      << Unir(log);
  EXPECT_EQ(Modulo("Comprobado"), "<falta>");
  QuitarVinculo(firebird_ / L"udf");
}

// A registration that names no plain full folder is not guessed at: nothing is expanded, and the
// run and /COMPROBAR name the value.
TEST_F(Desatendida, UnaInstanciaQueNoEsUnaRutaCompletaEsUnProblema) {
  struct Caso {
    const char* valor;
    DWORD tipo;
    std::string problema;
  };
  const std::string clave =
      "El valor \"DefaultInstance\" de HKEY_LOCAL_MACHINE\\SOFTWARE\\Firebird "
      "Project\\Firebird Server\\Instances ";
  const Caso casos[] = {
      {"%ProgramFiles%\\Firebird\\Firebird_2_5\\", REG_EXPAND_SZ,
       clave + "es de tipo REG_EXPAND_SZ (\"%ProgramFiles%\\Firebird\\Firebird_2_5\\\"): la "
               "instalación no expande variables"},
      {"Firebird_2_5\\", REG_SZ,
       clave + "(\"Firebird_2_5\\\") no es una ruta completa (C:\\... o \\\\servidor\\...)"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.valor);
    MaquinaNueva();
    BorrarClave(Vista::V32, kClaveFirebird);
    EscribirTexto(Vista::V32, kClaveFirebird, "DefaultInstance", c.valor, c.tipo);
    EXPECT_EQ(FinSinVentanas(Correr({"/S"})), std::optional<DWORD>(1));
    EXPECT_EQ(Modulo("Comprobado"), "<falta>");
    std::vector<std::string> log = LogTemporal();
    EXPECT_TRUE(Contiene(log, "Problema: " + c.problema)) << Unir(log);
    EXPECT_FALSE(Contiene(log, "Programa de instalación de Firebird: ")) << "it is registered";

    BorrarArbol(temporal_);
    fs::create_directories(temporal_);
    EXPECT_EQ(FinSinVentanas(Correr({"/COMPROBAR", "/S"})), std::optional<DWORD>(1));
    log = LogTemporal();
    EXPECT_TRUE(Contiene(log, "Problema: " + c.problema)) << Unir(log);
  }
}

// A link at the data file would carry the module's data elsewhere: a problem of the run and of
// /COMPROBAR, named as such, and nothing is written through it. (Wine shows a link as one only
// when it leads to a folder; one to a file is the doubles' case.)
TEST_F(Desatendida, UnVinculoEnElArchivoDeDatosEsUnProblema) {
  MaquinaNueva();
  const fs::path carpeta = datosContable_.parent_path() / L"Ravozo QX" / L"2023";
  const fs::path victima = Carpeta() / L"Victima";
  const fs::path ajeno = victima / L"importante.cfg";
  EscribirArchivo(ajeno, "ajeno");
  fs::create_directories(carpeta);
  ASSERT_TRUE(VincularCarpeta(carpeta / L"vantraxx.mqx", victima)) << "no link could be made";
  EXPECT_EQ(FinSinVentanas(Correr({"/S"})), std::optional<DWORD>(1));
  EXPECT_EQ(LeerArchivo(ajeno), "ajeno");
  EXPECT_FALSE(ExisteArchivo(victima / L"vantraxx.mqx"));
  EXPECT_EQ(Modulo("Comprobado"), "<falta>");
  const std::string problema = "Problema: El archivo de datos " +
                               Texto(carpeta / L"vantraxx.mqx") +
                               " no es un archivo común: es un vínculo simbólico";
  std::vector<std::string> log = LogTemporal();
  EXPECT_TRUE(Contiene(log, problema)) << Unir(log);
  EXPECT_FALSE(Contiene(log, "Archivo de datos conservado")) << Unir(log);

  BorrarArbol(temporal_);
  fs::create_directories(temporal_);
  EXPECT_EQ(FinSinVentanas(Correr({"/COMPROBAR", "/S"})), std::optional<DWORD>(1));
  log = LogTemporal();
  EXPECT_TRUE(Contiene(log, problema)) << Unir(log);
  EXPECT_EQ(LeerArchivo(ajeno), "ajeno");
  QuitarVinculo(carpeta / L"vantraxx.mqx");
}

// The Firebird setup writes its log through whatever it finds at the name it is given: the
// installer creates that file new first, and a name someone planted (a second name of another
// file, a link) is left alone for the next free one.
TEST_F(Desatendida, LaBitacoraDelSetupNoPasaPorUnNombrePlantado) {
  const fs::path victima = Carpeta() / L"Victima" / L"importante.cfg";
  const fs::path registros = Carpeta() / L"Registros";
  const fs::path plantada = registros / L"tributa-firebird.log";
  const fs::path suya = registros / L"tributa-firebird-1.log";
  const fs::path log = registros / L"tributa.log";
  for (const bool fisico : {true, false}) {
    SCOPED_TRACE(fisico ? "vínculo físico" : "vínculo simbólico");
    MaquinaNueva();
    BorrarClave(Vista::V32, kClaveFirebird);
    BorrarArbol(firebird_);
    Servidor({kSysdbaContable});
    BorrarArbol(registros);
    fs::create_directories(registros);
    EscribirArchivo(victima, "contenido ajeno");
    if (fisico)
      ASSERT_TRUE(CreateHardLinkW(plantada.c_str(), victima.c_str(), nullptr)) << GetLastError();
    else
      ASSERT_TRUE(VincularArchivo(plantada, victima)) << "no link could be made";
    EXPECT_EQ(FinSinVentanas(Correr({"/S", "\"/LOG=" + Texto(log) + "\""})),
              std::optional<DWORD>(0));
    EXPECT_EQ(LeerArchivo(victima), "contenido ajeno");
    EXPECT_EQ(LeerArchivo(suya),
              "Instalar_Firebird_2.5 (sustituto de pruebas): termina con el codigo 0.\r\n");
    const std::vector<std::string> lineas = LeerLog(log);
    EXPECT_TRUE(Contiene(lineas, "El archivo " + Texto(plantada) +
                                     " ya existe: el programa de instalación de Firebird escribe "
                                     "su bitácora en " + Texto(suya) + "."))
        << Unir(lineas);
    EXPECT_TRUE(Contiene(lineas, "/SP- /LOG=\"" + Texto(suya) + "\"")) << Unir(lineas);
    if (!fisico) {
      EXPECT_TRUE(QuitarVinculo(plantada));
    }
  }
}

// A run that cannot create any log ends before it writes anything, with the code of a refused
// /LOG: nobody could tell afterwards what an unattended run did. In the window a box says why.
TEST_F(Desatendida, SinNingunaBitacoraPosibleTerminaConCincoSinEscribirNada) {
  const fs::path falta = Carpeta() / L"temporal que no existe";
  const std::string porque = "No se pudo crear el archivo de bitácora \"" + Texto(falta) +
                             "\\InstalarTributa-";
  entornoSetup_ = {{"TEMP", Texto(falta)}, {"TMP", Texto(falta)}};
  for (const char* modo : {"/S", "/PASIVO"}) {
    SCOPED_TRACE(modo);
    MaquinaNueva();
    EXPECT_EQ(FinSinVentanas(Correr({modo})), std::optional<DWORD>(5));
    EXPECT_TRUE(NadaEscrito());
    EXPECT_FALSE(ExisteCarpeta(falta));
  }
  MaquinaNueva();
  Instalador& i = Correr({});
  const auto d = i.EsperarDialogo();
  ASSERT_TRUE(d) << "no box";
  EXPECT_EQ(d->texto.rfind(porque, 0), 0u) << d->texto;
  EXPECT_EQ(i.VentanaPrincipal(), nullptr);
  std::string clic;
  ASSERT_TRUE(PulsarBoton(*d, d->botones.front(), &clic)) << clic;
  EXPECT_EQ(i.EsperarFin(), std::optional<DWORD>(5));
  EXPECT_TRUE(NadaEscrito());
  entornoSetup_.clear();
}

// A passive run may have nobody at the screen: what ends it before its window (the cipher library
// missing or not answering, another run) ends it as a silent run, with a line in its log and the
// code, and no box that would wait for a click.
TEST_F(Desatendida, PasivoTerminaSinCajaLoQueTerminaAntesDeLaVentana) {
  const auto comprobar = [this](Instalador& i, DWORD codigo, const std::string& texto) {
    EXPECT_EQ(FinSinVentanas(i), std::optional<DWORD>(codigo));
    EXPECT_TRUE(NadaEscrito());
    const std::optional<fs::path> suyo = LogDe(i);
    ASSERT_TRUE(suyo) << "no log of the passive run";
    const std::vector<std::string> log = LeerLog(*suyo);
    EXPECT_TRUE(Contiene(log, texto)) << Unir(log);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().rfind("Código de salida: " + std::to_string(codigo) + " (", 0), 0u)
        << log.back();
  };
  {
    SCOPED_TRACE("sin biblioteca de cifrado");
    MaquinaNueva();
    exe_ = PrepararInstalador({}, false);
    comprobar(Correr({"/PASIVO"}), 2,
              "Error: No se pudo cargar la biblioteca de cifrado VqxEncripta.dll");
  }
  {
    SCOPED_TRACE("biblioteca de cifrado que no responde");
    MaquinaNueva();
    cifradoJunto_ = RutaCifradoMalo();
    exe_.clear();
    entornoSetup_["VQX_CIFRADO_MALO"] = "cuelga";
    comprobar(Correr({"/PASSIVE"}), 2,
              "Error: La biblioteca de cifrado VqxEncripta.dll no respondió en 5 segundos");
    entornoSetup_.clear();
    cifradoJunto_.reset();
  }
  {
    SCOPED_TRACE("otra ejecución");
    MaquinaNueva();
    exe_ = PrepararInstalador();
    Instalador& primera = Correr({});
    HWND ventana = primera.EsperarVentana();
    ASSERT_NE(ventana, nullptr);
    comprobar(Correr({"/PASIVO", "/APLICATIVO=CONTABLE"}), 6,
              "La instalación de Tributa 2023 ya se está ejecutando en este equipo.");
    std::string porque;
    ASSERT_TRUE(Clic(Control(ventana, ids::kCerrar), &porque)) << porque;
    EXPECT_EQ(primera.EsperarFin(), std::optional<DWORD>(7));
  }
}

}  // namespace
}  // namespace vqx::e2e
