// The installer exe itself under Wine, driven like a user (real clicks on the window and its
// dialogs) and checked by what it leaves in the registry and on disk.
#include "tests/e2e/arnes.hpp"

#include <algorithm>
#include <regex>
#include <sstream>
#include <tuple>

#include "ajustes_secretos.hpp"
#include "ui/identificadores.hpp"

namespace vqx::e2e {
namespace {

constexpr char kOpcionContable[] = "VANTRA Cobalto o VANTRA QX";
constexpr char kOpcionInmobiliario[] = "Capulin/Aulas";
constexpr char kExito[] = "Instalación realizada exitosamente.";
constexpr char kSinFirebird[] =
    "No se detectó registro de instalación del complemento Firebird. Se instalará a continuación";
constexpr char kSinAplicativos[] = "No se encontró ningún aplicativo compatible instalado";
constexpr char kElija[] = "Seleccione el aplicativo";
constexpr char kNoCompletada[] = "La instalación no se completó";
constexpr char kConProblemas[] = "La instalación terminó con problemas:";
constexpr char kInstalandoFirebird[] = "Instalando Firebird, por favor espere...";
constexpr char kSetup[] = "Instalar_Firebird_2.5.exe";
constexpr char kEsperandoServidor[] =
    "Esperando que el servidor Firebird atienda, por favor espere...";

// The hosts' SYSDBA passwords (the trailing blank is part of the second one).
constexpr char kSysdbaContable[] = "Contable#Clave 1";
constexpr char kSysdbaInmobiliaria[] = "Inmobiliaria Clave 2 ";

enum class Hosts { Contable, Inmobiliario, Ambos, Ninguno };
// How the machine's Firebird registration looks before the run.
enum class Firebird { NoRegistrado, Registrado64, Registrado32, InstanciaVacia };

// One expected dialog: its caption and how its text starts.
struct Esperado {
  std::string titulo;
  std::string inicio;
};

std::string Describir(const std::vector<Dialogo>& vistos) {
  std::ostringstream s;
  for (const Dialogo& d : vistos) s << "\n  [" << d.titulo << "] " << d.texto;
  return vistos.empty() ? "\n  (no dialog)" : s.str();
}

// The non-empty lines of a text after its first line.
std::vector<std::string> LineasTrasLaPrimera(const std::string& texto) {
  std::vector<std::string> lineas;
  std::istringstream s(texto);
  std::string l;
  std::getline(s, l);
  while (std::getline(s, l))
    if (l.find_first_not_of(" \r\t") != std::string::npos) lineas.push_back(l);
  return lineas;
}

class Instalacion : public PruebaE2E {
 protected:
  void SetUp() override {
    PruebaE2E::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    datosContable_ = Carpeta() / L"Conta Datos" / L"Archivos";
    bdContable_ = Carpeta() / L"Conta BD" / L"Base";
    datosInmobiliario_ = Carpeta() / L"Capulin Datos" / L"Datos";
    bdInmobiliario_ = Carpeta() / L"Capulin BD" / L"BD";
    programa_ = Carpeta() / L"Ravozo QX 2023";
    firebird_ = Carpeta() / L"Program Files" / L"Firebird" / L"Firebird_2_5";
    bitacora_ = Carpeta() / L"setup.log";
    EscribirArchivo(programa_ / L"vantraxx.mqx", "semilla del módulo");
    // The module's program folder, as the module's own setup leaves it.
    EscribirTexto(Vista::V32, kClaveModulo, "Programa", Texto(programa_));
  }

  void Sembrar(Hosts hosts, const std::string& tipo, const std::string& servidor = "SRV01") {
    if (hosts == Hosts::Contable || hosts == Hosts::Ambos)
      SembrarAnfitrion({.clave = kClaveContable, .servidor = servidor,
                        .baseDatos = Texto(bdContable_), .tipo = tipo,
                        .archivos = Texto(datosContable_), .claveSysdba = kSysdbaContable});
    if (hosts == Hosts::Inmobiliario || hosts == Hosts::Ambos)
      SembrarAnfitrion({.clave = kClaveInmobiliario, .servidor = servidor,
                        .baseDatos = Texto(bdInmobiliario_), .tipo = tipo,
                        .archivos = Texto(datosInmobiliario_),
                        .claveSysdba = kSysdbaInmobiliaria});
  }

  void RegistrarServidor(Firebird f) {
    switch (f) {
      case Firebird::NoRegistrado:
        return;
      case Firebird::InstanciaVacia:
        // What an uninstalled server can leave: the key, with an empty default instance.
        RegistrarFirebird(Vista::V64, "");
        return;
      case Firebird::Registrado64:
      case Firebird::Registrado32:
        CrearCarpetaFirebird();
        RegistrarFirebird(f == Firebird::Registrado64 ? Vista::V64 : Vista::V32,
                          Texto(firebird_) + "\\");
        return;
    }
  }
  // As the setup leaves it: with its server program.
  void CrearCarpetaFirebird() {
    std::error_code e;
    fs::create_directories(firebird_ / L"udf", e);
    EscribirArchivo(firebird_ / L"bin" / L"fbserver.exe", "");
  }

  // The test client library answering with the Firebird folder of this test and accepting the
  // hosts' passwords.
  void ServidorLocal() {
    InstalarGds32({.version = "WI-V2.5.9.27139 Firebird 2.5",
                   .ubicacion = Texto(firebird_) + "/",
                   .claves = {kSysdbaContable, kSysdbaInmobiliaria}});
  }

  // The installer with the fake setup program and the server files beside it.
  fs::path Preparar(bool conSetup = true) {
    std::vector<std::pair<fs::path, std::string>> junto;
    if (conSetup) junto.push_back({RutaSetupFalso(), kSetup});
    const fs::path fuentes = Carpeta() / L"fuentes";
    EscribirArchivo(fuentes / L"vqxudfs.dll", "udf de servidor");
    EscribirArchivo(fuentes / L"vqxudfsC.dll", "udf de cliente");
    EscribirArchivo(fuentes / L"security2.fdb", "base de seguridad preparada");
    for (const char* f : {"vqxudfs.dll", "vqxudfsC.dll", "security2.fdb"})
      junto.push_back({fuentes / Ruta(f), f});
    return PrepararInstalador(junto);
  }

  // Copies of the setup program where no one should take them from: a current folder and a
  // folder first on PATH.
  Lanzamiento ConCopiasPlantadas(const fs::path& exe, int salidaSetup = 0) {
    Lanzamiento l{.exe = exe};
    l.carpetaActual = Carpeta() / L"actual";
    l.rutaAntes = {Carpeta() / L"en ruta"};
    Copiar(RutaSetupFalso(), l.carpetaActual / Ruta(kSetup));
    Copiar(RutaSetupFalso(), l.rutaAntes[0] / Ruta(kSetup));
    l.entorno = {{"VQX_SETUP_BITACORA", Texto(bitacora_)},
                 {"VQX_SETUP_CARPETA", Texto(firebird_)},
                 {"VQX_SETUP_SALIDA", std::to_string(salidaSetup)}};
    return l;
  }

  // Each run of any copy of the setup program: (its own path, its command line).
  std::vector<std::pair<std::string, std::string>> CorridasSetup() const {
    std::vector<std::pair<std::string, std::string>> r;
    std::istringstream s(LeerArchivo(bitacora_).value_or(""));
    std::string l;
    while (std::getline(s, l)) {
      const auto tab = l.find('\t');
      r.emplace_back(l.substr(0, tab), tab == std::string::npos ? "" : l.substr(tab + 1));
    }
    return r;
  }

  // Picks the choice with that caption (none: leaves the selection as it is) and presses
  // "Continuar", with the mouse.
  void ElegirYContinuar(HWND ventana, const std::string& opcion = {}) {
    std::string porque;
    if (!opcion.empty()) {
      HWND h = BuscarOpcion(ventana, opcion);
      ASSERT_NE(h, nullptr) << "no choice \"" << opcion << "\"";
      ASSERT_TRUE(Clic(h, &porque)) << porque;
      ASSERT_TRUE(EsperarQue([&] { return Marcado(h); })) << "the click did not select it";
    }
    ASSERT_TRUE(ClicQueInicia(Control(ventana, ids::kContinuar), &porque)) << porque;
  }

  static HWND BuscarOpcion(HWND ventana, const std::string& titulo) {
    for (int id = ids::kPrimeraOpcion; id < ids::kPrimeraOpcion + 10; ++id)
      if (HWND h = Control(ventana, id); h && TextoVentana(h) == titulo) return h;
    return nullptr;
  }

  static void CompararDialogos(const std::vector<Dialogo>& vistos,
                               const std::vector<Esperado>& esperados) {
    bool iguales = vistos.size() == esperados.size();
    for (std::size_t k = 0; iguales && k < vistos.size(); ++k)
      iguales = vistos[k].titulo == esperados[k].titulo &&
                vistos[k].texto.rfind(esperados[k].inicio, 0) == 0;
    std::ostringstream e;
    for (const Esperado& x : esperados) e << "\n  [" << x.titulo << "] " << x.inicio << "...";
    EXPECT_TRUE(iguales) << "dialogs shown:" << Describir(vistos) << "\nexpected:" << e.str();
  }

  // The exit code says how the run ended: 0 installed, 1 with problems, 2 not completed,
  // 4 no host, 7 closed before the run.
  void EsperarFinConCodigo(Instalador& i, DWORD esperado) {
    const std::optional<DWORD> codigo = i.EsperarFin();
    ASSERT_TRUE(codigo.has_value()) << "the installer did not end";
    EXPECT_EQ(*codigo, esperado);
  }

  // A run as a user makes it: starts the installer, waits for its window, picks the choice
  // (none: the one preselected), presses "Continuar", answers every dialog with "Aceptar"
  // (each captured first with `capturar`) and waits for the end with that exit code. The
  // dialogs seen, in order; none when the window never showed or the choice failed (the
  // failure is recorded and the test stops there).
  std::optional<std::vector<Dialogo>> CorrerHastaElFin(const Lanzamiento& l, DWORD codigo,
                                                       const std::string& opcion = {},
                                                       bool capturar = false,
                                                       DWORD* proceso = nullptr) {
    std::optional<std::vector<Dialogo>> vistos;
    [&] {
      Instalador& i = Lanzar(l);
      if (proceso) *proceso = i.Pid();
      HWND ventana = i.EsperarVentana();
      ASSERT_NE(ventana, nullptr) << "the main window never showed";
      ElegirYContinuar(ventana, opcion);
      if (HasFatalFailure()) return;
      vistos = ResponderHastaElFin(i, "&Aceptar", capturar ? NombreCaptura("") : "");
      EsperarFinConCodigo(i, codigo);
    }();
    return vistos;
  }

  std::string Modulo(const char* valor) const {
    return LeerTexto(Vista::V32, kClaveModulo, valor).value_or("<falta>");
  }

  static std::string DatosDelModulo(const fs::path& datosHost) {
    return Texto(datosHost.parent_path()) + "\\Ravozo QX\\2023";
  }

  void VerificarArchivosServidor(bool desplegados) const {
    const std::pair<const wchar_t*, const char*> archivos[] = {
        {L"udf\\vqxudfs.dll", "udf de servidor"},
        {L"udf\\vqxudfsC.dll", "udf de cliente"},
        {L"security2.fdb", "base de seguridad preparada"}};
    for (const auto& [destino, contenido] : archivos) {
      const fs::path p = firebird_ / destino;
      if (desplegados) {
        EXPECT_EQ(LeerArchivo(p).value_or("<falta>"), contenido) << Texto(p);
      } else {
        EXPECT_FALSE(ExisteArchivo(p)) << "copied although it must not be: " << Texto(p);
      }
    }
  }

  fs::path datosContable_, bdContable_, datosInmobiliario_, bdInmobiliario_;
  fs::path programa_, firebird_, bitacora_;
};

// ---- Full runs -------------------------------------------------------------------------------

struct Corrida {
  const char* nombre;
  Hosts hosts;
  std::string tipo;      // the host's installation type
  std::string opcion;    // the choice the user clicks (empty: the one preselected)
  Firebird firebird;
  // What the run must leave.
  int versionQx;
  bool datosContable;    // the module follows the accounting host's folders
  const char* clave;     // the password "Clave SysDba" decrypts to
};

void PrintTo(const Corrida& c, std::ostream* os) { *os << c.nombre; }

class CorridaCompleta : public Instalacion, public ::testing::WithParamInterface<Corrida> {};

TEST_P(CorridaCompleta, DejaLaConfiguracionLaCarpetaYElServidor) {
  const Corrida& c = GetParam();
  Sembrar(c.hosts, c.tipo);
  RegistrarServidor(c.firebird);
  ServidorLocal();
  const fs::path exe = Preparar();
  DWORD proceso = 0;
  const auto corrida = CorrerHastaElFin(ConCopiasPlantadas(exe), 0, c.opcion, true, &proceso);
  if (!corrida) return;
  const std::vector<Dialogo>& vistos = *corrida;

  const bool instala = c.firebird == Firebird::NoRegistrado || c.firebird == Firebird::InstanciaVacia;
  std::vector<Esperado> esperados;
  // A registration key with an empty instance is found: no notice, but the setup runs again.
  if (c.firebird == Firebird::NoRegistrado) esperados.push_back({"Información", kSinFirebird});
  esperados.push_back({"Información", kExito});
  CompararDialogos(vistos, esperados);
  for (const Dialogo& d : vistos)
    if (d.titulo == "Información") {
      EXPECT_EQ(d.botones, std::vector<std::string>{"&Aceptar"}) << d.texto;
    }

  // The module's record, in the 32-bit view only.
  const fs::path datos = c.datosContable ? datosContable_ : datosInmobiliario_;
  const fs::path bd = c.datosContable ? bdContable_ : bdInmobiliario_;
  EXPECT_EQ(Modulo("Archivos"), DatosDelModulo(datos));
  EXPECT_EQ(Modulo("Base de datos"), DatosDelModulo(bd));
  EXPECT_EQ(Modulo("Tipo"), c.tipo == "S" ? "S" : "C");
  EXPECT_EQ(Modulo("Servidor"), c.tipo == "S" ? "localhost" : "SRV01");
  EXPECT_EQ(Modulo("Version Qx"), std::to_string(c.versionQx));
  EXPECT_EQ(Modulo("Programa"), Texto(programa_));
  const std::string cifrada = Modulo("Clave SysDba");
  EXPECT_TRUE(cifrada != c.clave) << "\"Clave SysDba\" stored in the clear";
  // The library's own form of the host's password: what the module reads with it.
  EXPECT_TRUE(cifrada == CifradoDePrueba().EncriptarCadena(c.clave))
      << "\"Clave SysDba\" is not the library's form of the host's password";
  EXPECT_FALSE(ExisteClave(Vista::V64, kClaveModulo)) << "the module's record in the 64-bit view";

  // The data folder with its seed file; the database folder is not created.
  EXPECT_EQ(LeerArchivo(Ruta(DatosDelModulo(datos)) / L"vantraxx.mqx").value_or("<falta>"),
            "semilla del módulo");
  EXPECT_FALSE(ExisteCarpeta(Ruta(DatosDelModulo(bd))));

  // The setup program: only the copy beside the installer, only when no server was registered.
  const auto corridas = CorridasSetup();
  if (instala) {
    ASSERT_EQ(corridas.size(), 1u) << "runs: " << LeerArchivo(bitacora_).value_or("");
    const std::string beside = Texto(exe.parent_path() / Ruta(kSetup));
    EXPECT_EQ(corridas[0].first, beside);
    // Its own log beside the run's, which a run in the window writes in %TEMP%.
    const std::string linea = corridas[0].second;
    const std::string inicio =
        "\"" + beside + "\" /silent /NORESTART /RESTARTEXITCODE=3010 /LOG=\"";
    EXPECT_EQ(linea.rfind(inicio, 0), 0u) << linea;
    EXPECT_TRUE(std::regex_search(linea, std::regex(R"(\\InstalarTributa-\d{8}-\d{6}-)" +
                                                    std::to_string(proceso) +
                                                    R"(-firebird\.log"$)")))
        << linea;
    EXPECT_EQ(LeerTexto(Vista::V64, kClaveFirebird, "DefaultInstance"), Texto(firebird_) + "\\");
  } else {
    EXPECT_TRUE(corridas.empty()) << "runs: " << LeerArchivo(bitacora_).value_or("");
  }
  // Deployed after the setup, or, on a server registered before, the missing ones completed.
  VerificarArchivosServidor(true);
}

INSTANTIATE_TEST_SUITE_P(
    Instalacion, CorridaCompleta,
    ::testing::Values(
        Corrida{"ContableServidorSinFirebird", Hosts::Contable, "S", "", Firebird::NoRegistrado,
                2, true, kSysdbaContable},
        Corrida{"ContableClienteConFirebird64", Hosts::Contable, "C", "", Firebird::Registrado64,
                2, true, kSysdbaContable},
        Corrida{"InmobiliarioClienteSinFirebird", Hosts::Inmobiliario, "C", kOpcionInmobiliario,
                Firebird::NoRegistrado, 4, false, kSysdbaInmobiliaria},
        Corrida{"InmobiliarioServidorConFirebird32", Hosts::Inmobiliario, "S",
                kOpcionInmobiliario, Firebird::Registrado32, 4, false, kSysdbaInmobiliaria},
        // With both hosts the password is the property-management host's, whichever is chosen.
        Corrida{"AmbosEligeContable", Hosts::Ambos, "S", kOpcionContable, Firebird::Registrado64,
                2, true, kSysdbaInmobiliaria},
        Corrida{"AmbosEligeInmobiliario", Hosts::Ambos, "C", kOpcionInmobiliario,
                Firebird::NoRegistrado, 4, false, kSysdbaInmobiliaria},
        Corrida{"RegistroConInstanciaVacia", Hosts::Contable, "S", "", Firebird::InstanciaVacia,
                2, true, kSysdbaContable}),
    [](const ::testing::TestParamInfo<Corrida>& caso) { return std::string(caso.param.nombre); });

// ---- The choices the window offers -----------------------------------------------------------

struct Opciones {
  const char* nombre;
  Hosts hosts;
  std::vector<std::pair<std::string, bool>> esperadas;  // caption, selected
};

void PrintTo(const Opciones& o, std::ostream* os) { *os << o.nombre; }

class OpcionesDeLaVentana : public Instalacion, public ::testing::WithParamInterface<Opciones> {};

TEST_P(OpcionesDeLaVentana, MuestraUnaPorAplicativoEnSuOrden) {
  Sembrar(GetParam().hosts, "S");
  Instalador& i = Lanzar({.exe = PrepararInstalador()});
  HWND ventana = i.EsperarVentana();
  ASSERT_NE(ventana, nullptr);
  std::vector<std::pair<std::string, bool>> vistas;
  for (int id = ids::kPrimeraOpcion; id < ids::kPrimeraOpcion + 10; ++id)
    if (HWND h = Control(ventana, id); h && IsWindowVisible(h))
      vistas.emplace_back(TextoVentana(h), Marcado(h));
  EXPECT_EQ(vistas, GetParam().esperadas);
  Capturar(ventana, NombreCaptura(""));
  std::string porque;
  ASSERT_TRUE(Clic(Control(ventana, ids::kCerrar), &porque)) << porque;
  EsperarFinConCodigo(i, 7);
  EXPECT_FALSE(LeerTexto(Vista::V32, kClaveModulo, "Archivos")) << "closing wrote settings";
}

INSTANTIATE_TEST_SUITE_P(
    Instalacion, OpcionesDeLaVentana,
    ::testing::Values(Opciones{"Contable", Hosts::Contable, {{kOpcionContable, true}}},
                      Opciones{"Inmobiliario", Hosts::Inmobiliario, {{kOpcionInmobiliario, false}}},
                      Opciones{"Ambos", Hosts::Ambos,
                               {{kOpcionContable, true}, {kOpcionInmobiliario, false}}},
                      Opciones{"Ninguno", Hosts::Ninguno, {}}),
    [](const ::testing::TestParamInfo<Opciones>& caso) { return std::string(caso.param.nombre); });

TEST_F(Instalacion, UnaSegundaCorridaParteDeLoQueDejoLaPrimera) {
  // An earlier run left its server name; each run rewrites the host it belongs to.
  Sembrar(Hosts::Ambos, "S");
  RegistrarServidor(Firebird::Registrado64);
  ServidorLocal();  // a server installation's registered server listens
  EscribirTexto(Vista::V32, kClaveModulo, "Servidor", "SRVPREVIO");
  const fs::path exe = Preparar();
  for (const auto& [opcion, version, datos] :
       {std::tuple{kOpcionInmobiliario, "4", datosInmobiliario_},
        std::tuple{kOpcionContable, "2", datosContable_}}) {
    SCOPED_TRACE(opcion);
    const auto vistos = CorrerHastaElFin(ConCopiasPlantadas(exe), 0, opcion);
    if (!vistos) return;
    CompararDialogos(*vistos, {{"Información", kExito}});
    EXPECT_EQ(Modulo("Version Qx"), version);
    EXPECT_EQ(Modulo("Servidor"), "SRVPREVIO");
    EXPECT_EQ(Modulo("Archivos"), DatosDelModulo(datos));
    EXPECT_EQ(Modulo("Programa"), Texto(programa_));
  }
  EXPECT_TRUE(CorridasSetup().empty());
}

// ---- No choice -------------------------------------------------------------------------------

TEST_F(Instalacion, SinAplicativosAvisaYCierraSinEscribirNada) {
  ServidorLocal();
  Instalador& i = Lanzar(ConCopiasPlantadas(Preparar()));
  HWND ventana = i.EsperarVentana();
  ASSERT_NE(ventana, nullptr);
  // The notice may come at once or when "Continuar" is pressed.
  if (i.Emergentes().empty()) ElegirYContinuar(ventana);
  const std::vector<Dialogo> vistos = ResponderHastaElFin(i);
  EsperarFinConCodigo(i, 4);
  CompararDialogos(vistos, {{"Advertencia", kSinAplicativos}});
  EXPECT_FALSE(LeerTexto(Vista::V32, kClaveModulo, "Archivos"));
  EXPECT_FALSE(LeerTexto(Vista::V32, kClaveModulo, "Version Qx"));
  EXPECT_TRUE(CorridasSetup().empty());
  VerificarArchivosServidor(false);
}

TEST_F(Instalacion, SinOpcionElegidaPideUnaYLaVentanaSigue) {
  // One property-management host: its choice is offered but not selected.
  Sembrar(Hosts::Inmobiliario, "S");
  RegistrarServidor(Firebird::Registrado64);
  ServidorLocal();  // a server installation's registered server listens
  Instalador& i = Lanzar(ConCopiasPlantadas(Preparar()));
  HWND ventana = i.EsperarVentana();
  ASSERT_NE(ventana, nullptr);
  ElegirYContinuar(ventana);
  std::optional<Dialogo> d = i.EsperarDialogo();
  ASSERT_TRUE(d.has_value()) << "no dialog";
  EXPECT_EQ(d->titulo, "Advertencia");
  EXPECT_EQ(d->texto.rfind(kElija, 0), 0u) << d->texto;
  std::string porque;
  ASSERT_TRUE(PulsarBoton(*d, "&Aceptar", &porque)) << porque;
  ASSERT_TRUE(EsperarQue([&] { return !IsWindow(d->hwnd) || !IsWindowVisible(d->hwnd); }));

  // The window stays, nothing was written, and the user can go on.
  ASSERT_FALSE(i.EsperarFin(Milisegundos(500)).has_value()) << "the installer ended";
  EXPECT_TRUE(IsWindowVisible(ventana));
  EXPECT_FALSE(LeerTexto(Vista::V32, kClaveModulo, "Archivos"));
  ElegirYContinuar(ventana, kOpcionInmobiliario);
  if (HasFatalFailure()) return;
  CompararDialogos(ResponderHastaElFin(i), {{"Información", kExito}});
  EsperarFinConCodigo(i, 0);
  EXPECT_EQ(Modulo("Version Qx"), "4");
  EXPECT_EQ(Modulo("Archivos"), DatosDelModulo(datosInmobiliario_));
}

// ---- Failures and partial results ------------------------------------------------------------

TEST_F(Instalacion, UnFalloEnLaCorridaMuestraQueFalloYCierra) {
  // A registration whose default instance is not text: the presence check cannot read it.
  Sembrar(Hosts::Contable, "S");
  EscribirDword(Vista::V64, kClaveFirebird, "DefaultInstance", 1);
  ServidorLocal();
  const auto corrida = CorrerHastaElFin(ConCopiasPlantadas(Preparar()), 2);
  if (!corrida) return;
  const std::vector<Dialogo>& vistos = *corrida;
  CompararDialogos(vistos, {{"Error", kNoCompletada}});
  if (!vistos.empty()) {
    EXPECT_NE(vistos[0].texto.find("DefaultInstance"), std::string::npos)
        << "the message must say what failed: " << vistos[0].texto;
  }
  // The steps before the failure kept their effects; the ones after it did not run.
  EXPECT_EQ(Modulo("Version Qx"), "2");
  EXPECT_TRUE(CorridasSetup().empty());
  VerificarArchivosServidor(false);
}

struct Parcial {
  const char* nombre;
  bool setupPresente;
  int salidaSetup;
  bool semillaPresente;
  bool carpetaDatosBloqueada;  // a file where the data folder must go
  std::size_t problemas;
  const char* menciona;        // what the list must name
  bool desplegados = true;     // without a registered server no files go anywhere
};

void PrintTo(const Parcial& p, std::ostream* os) { *os << p.nombre; }

class CorridaParcial : public Instalacion, public ::testing::WithParamInterface<Parcial> {};

TEST_P(CorridaParcial, SigueYTerminaListandoLoQueNoFunciono) {
  const Parcial& p = GetParam();
  Sembrar(Hosts::Contable, "S");
  ServidorLocal();
  if (!p.semillaPresente) DeleteFileW((programa_ / L"vantraxx.mqx").c_str());
  if (p.carpetaDatosBloqueada)
    EscribirArchivo(datosContable_.parent_path() / L"Ravozo QX", "un archivo, no una carpeta");
  const auto corrida =
      CorrerHastaElFin(ConCopiasPlantadas(Preparar(p.setupPresente), p.salidaSetup), 1, {}, true);
  if (!corrida) return;
  const std::vector<Dialogo>& vistos = *corrida;
  CompararDialogos(vistos, {{"Información", kSinFirebird}, {"Advertencia", kConProblemas}});
  if (vistos.size() == 2) {
    // One line per problem, then the line that names the run's log.
    const std::vector<std::string> lineas = LineasTrasLaPrimera(vistos[1].texto);
    EXPECT_EQ(lineas.size(), p.problemas + 1) << "one line per problem:\n" << vistos[1].texto;
    EXPECT_EQ(lineas.back().rfind("Detalles en la bitácora: ", 0), 0u) << vistos[1].texto;
    EXPECT_NE(vistos[1].texto.find(p.menciona), std::string::npos)
        << "the list must name " << p.menciona << ":\n" << vistos[1].texto;
  }

  // Everything else went on as usual.
  EXPECT_EQ(Modulo("Archivos"), DatosDelModulo(datosContable_));
  EXPECT_EQ(Modulo("Version Qx"), "2");
  const auto corridas = CorridasSetup();
  EXPECT_EQ(corridas.size(), p.setupPresente ? 1u : 0u)
      << "runs: " << LeerArchivo(bitacora_).value_or("");
  for (const auto& [ruta, linea] : corridas)
    EXPECT_EQ(ruta, Texto(Carpeta() / L"app" / Ruta(kSetup))) << "a planted copy ran";
  VerificarArchivosServidor(p.desplegados);
}

INSTANTIATE_TEST_SUITE_P(
    Instalacion, CorridaParcial,
    ::testing::Values(
        // After a failed or missing setup nothing is deployed: its problem is the only one.
        Parcial{"SetupTerminaConError", true, 1603, true, false, 1, "1603", false},
        Parcial{"SetupFaltaYLasCopiasPlantadasNoCorren", false, 0, true, false, 1, kSetup, false},
        Parcial{"SinArchivoSemilla", true, 0, false, false, 1, "vantraxx.mqx"},
        // The seed file cannot be copied either when its folder is missing.
        Parcial{"CarpetaDeDatosImposible", true, 0, true, true, 2, "Ravozo QX\\2023"}),
    [](const ::testing::TestParamInfo<Parcial>& caso) { return std::string(caso.param.nombre); });

// ---- While the setup program runs ------------------------------------------------------------

TEST_F(Instalacion, MientrasCorreElSetupLaVentanaPintaAvisaYNoAceptaEntrada) {
  Sembrar(Hosts::Contable, "S");
  ServidorLocal();
  const fs::path liberar = Carpeta() / L"liberar-setup";
  Lanzamiento l = ConCopiasPlantadas(Preparar());
  l.entorno["VQX_SETUP_ESPERA"] = Texto(liberar);
  Instalador& i = Lanzar(l);
  HWND ventana = i.EsperarVentana();
  ASSERT_NE(ventana, nullptr);
  ElegirYContinuar(ventana);
  if (HasFatalFailure()) return;
  std::optional<Dialogo> aviso = i.EsperarDialogo();
  ASSERT_TRUE(aviso.has_value());
  EXPECT_EQ(aviso->texto, kSinFirebird);
  std::string porque;
  ASSERT_TRUE(PulsarBoton(*aviso, "&Aceptar", &porque)) << porque;

  // The setup program is running now and waits for the test.
  ASSERT_TRUE(EsperarQue([&] { return CorridasSetup().size() == 1; })) << "the setup never ran";
  HWND progreso = Control(ventana, ids::kProgreso);
  ASSERT_NE(progreso, nullptr);
  EXPECT_TRUE(EsperarQue([&] {
    return IsWindowVisible(progreso) && TextoVentana(progreso) == kInstalandoFirebird;
  })) << "progress line: \"" << TextoVentana(progreso) << "\"";
  EXPECT_TRUE(Responde(ventana)) << "the window's thread does not take messages";
  EXPECT_FALSE(IsWindowEnabled(ventana)) << "the window takes input while the setup runs";
  // Painting goes on: a fresh paint request is served while the setup still runs.
  RedrawWindow(ventana, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
  EXPECT_TRUE(EsperarQue([&] { return !GetUpdateRect(ventana, nullptr, FALSE); }))
      << "the window was not repainted";
  Capturar(ventana, NombreCaptura("instalando"));
  // A click on "Continuar" now does nothing: no second run starts (it would begin with a dialog).
  Clic(Control(ventana, ids::kContinuar));
  const std::optional<Dialogo> indebido = i.EsperarDialogo(Milisegundos(500));
  EXPECT_FALSE(indebido.has_value()) << "a click got through while the setup ran: "
                                     << (indebido ? indebido->texto : "");
  EXPECT_EQ(CorridasSetup().size(), 1u);

  EscribirArchivo(liberar, "");
  CompararDialogos(ResponderHastaElFin(i), {{"Información", kExito}});
  EsperarFinConCodigo(i, 0);
  EXPECT_EQ(CorridasSetup().size(), 1u);
  VerificarArchivosServidor(true);
}

// ---- A server that does not listen, or never answers -----------------------------------------

// The calls the test client library logged (its load line left out).
std::vector<std::string> LlamadasAlCliente() {
  std::vector<std::string> r;
  std::istringstream s(LeerArchivo(Gds32Falsa::RutaBitacora()).value_or(""));
  std::string l;
  while (std::getline(s, l)) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    if (!l.empty() && l.rfind("cargada ", 0) != 0) r.push_back(l);
  }
  return r;
}

TEST_F(Instalacion, SinNadaEscuchandoNoSeLlamaAlServidorYSeAvisa) {
  Sembrar(Hosts::Contable, "S");
  InstalarGds32({.ubicacion = Texto(firebird_) + "/",
                 .claves = {kSysdbaContable, ajustes::kClaveFabrica},
                 .escucha = false});
  Instalador& i = Lanzar(ConCopiasPlantadas(Preparar()));
  HWND ventana = i.EsperarVentana();
  ASSERT_NE(ventana, nullptr);
  ElegirYContinuar(ventana);
  if (HasFatalFailure()) return;
  std::optional<Dialogo> aviso = i.EsperarDialogo();
  ASSERT_TRUE(aviso.has_value());
  EXPECT_EQ(aviso->texto, kSinFirebird);
  std::string porque;
  ASSERT_TRUE(PulsarBoton(*aviso, "&Aceptar", &porque)) << porque;

  // After the setup the installer keeps looking for the server, with the window painted.
  HWND progreso = Control(ventana, ids::kProgreso);
  ASSERT_NE(progreso, nullptr);
  EXPECT_TRUE(EsperarQue([&] {
    return IsWindowVisible(progreso) && TextoVentana(progreso) == kEsperandoServidor;
  })) << "progress line: \"" << TextoVentana(progreso) << "\"";
  EXPECT_TRUE(Responde(ventana)) << "the window's thread does not take messages";
  EXPECT_FALSE(IsWindowEnabled(ventana)) << "the window takes input while it waits";
  Capturar(ventana, NombreCaptura("esperando"));

  // About 30 seconds later it gives up and lists the problem.
  std::optional<Dialogo> final = i.EsperarDialogo(Milisegundos(60000));
  ASSERT_TRUE(final.has_value()) << "no final dialog";
  Capturar(final->hwnd, NombreCaptura("final"));
  EXPECT_EQ(final->titulo, "Advertencia");
  EXPECT_EQ(final->texto.rfind(kConProblemas, 0), 0u) << final->texto;
  const std::string falta = "El servidor Firebird no está atendiendo en LocalHost, puerto " +
                            std::to_string(PuertoServidor()) +
                            ": Tributa 2023 no podrá conectarse a sus bases de datos. Inicie el "
                            "servicio de Firebird y ejecute nuevamente la instalación.";
  const std::size_t dicho = final->texto.find(falta);
  EXPECT_NE(dicho, std::string::npos) << final->texto;
  EXPECT_EQ(final->texto.find("no está atendiendo", dicho + falta.size()), std::string::npos)
      << "said twice: " << final->texto;
  ASSERT_TRUE(PulsarBoton(*final, "&Aceptar", &porque)) << porque;
  EsperarFinConCodigo(i, 1);

  EXPECT_EQ(CorridasSetup().size(), 1u);
  EXPECT_TRUE(LlamadasAlCliente().empty()) << "no attach call at all: "
                                           << LeerArchivo(Gds32Falsa::RutaBitacora()).value_or("");
  VerificarArchivosServidor(false);
}

TEST_F(Instalacion, UnServidorQueNuncaRespondeNoDetieneAlInstalador) {
  Sembrar(Hosts::Contable, "S");
  InstalarGds32({.ubicacion = Texto(firebird_) + "/",
                 .claves = {kSysdbaContable, ajustes::kClaveFabrica},
                 .cuelga = true});
  Instalador& i = Lanzar(ConCopiasPlantadas(Preparar()));
  // The start-up gate's call never returns: the window comes after its deadline all the same
  // (until then its thread does not take messages, and it does not count as come).
  ASSERT_TRUE(EsperarQue([] { return !LlamadasAlCliente().empty(); })) << "the gate asked nothing";
  HWND ventana = nullptr;
  EsperarQue([&] { return (ventana = i.EsperarVentana()) != nullptr || !i.Vivo(); });
  ASSERT_NE(ventana, nullptr) << "the window never came";
  ElegirYContinuar(ventana);
  if (HasFatalFailure()) return;
  const std::vector<Dialogo> vistos = ResponderHastaElFin(i, "&Aceptar", NombreCaptura(""));
  EsperarFinConCodigo(i, 1);
  CompararDialogos(vistos, {{"Información", kSinFirebird}, {"Advertencia", kConProblemas}});
  if (vistos.size() == 2) {
    EXPECT_NE(vistos[1].texto.find("El servidor Firebird de LocalHost no respondió a tiempo."),
              std::string::npos)
        << vistos[1].texto;
  }
  EXPECT_EQ(CorridasSetup().size(), 1u);
  // One call, the gate's, which never came back; the deployment sent nothing more.
  EXPECT_EQ(LlamadasAlCliente(),
            std::vector<std::string>{"attach LocalHost:service_mgr cuelga"});
  VerificarArchivosServidor(false);
}

// ---- The server after the setup, as the field has it --------------------------------------

// The Spanish client's texts for a failed connection: its own two, then the system's.
constexpr char kRedCliente[] = "Unable to complete network request to host \"LocalHost\".";
constexpr char kRedConexion[] = "Failed to establish a connection.";

struct FalloRed {
  const char* nombre;
  long errorSocket;
  const char* textoSistema;
};

void PrintTo(const FalloRed& f, std::ostream* os) { *os << f.nombre; }

class ConexionQueFalla : public Instalacion, public ::testing::WithParamInterface<FalloRed> {};

TEST_P(ConexionQueFalla, LaListaDeProblemasSeLeeYLaVentanaSeCierra) {
  const FalloRed& f = GetParam();
  Sembrar(Hosts::Contable, "S");
  InstalarGds32({.ubicacion = Texto(firebird_) + "/",
                 .claves = {kSysdbaContable},
                 .red = f.errorSocket});
  const auto corrida = CorrerHastaElFin(ConCopiasPlantadas(Preparar()), 1, {}, true);
  if (!corrida) return;
  const std::vector<Dialogo>& vistos = *corrida;
  CompararDialogos(vistos, {{"Información", kSinFirebird}, {"Advertencia", kConProblemas}});
  if (vistos.size() == 2) {
    // The client's texts reach the user as they were meant, accents included, one per line.
    const std::string& texto = vistos[1].texto;
    EXPECT_NE(texto.find(std::string(kRedCliente) + "\n" + kRedConexion + "\n" + f.textoSistema),
              std::string::npos)
        << texto;
    EXPECT_EQ(texto.find("\xEF\xBF\xBD"), std::string::npos) << "an illegible character: " << texto;
  }
  EXPECT_EQ(CorridasSetup().size(), 1u);
  EXPECT_EQ(Modulo("Version Qx"), "2");
  VerificarArchivosServidor(false);
}

INSTANTIATE_TEST_SUITE_P(
    Instalacion, ConexionQueFalla,
    ::testing::Values(
        FalloRed{"Interrumpida", 10054,
                 "Se ha forzado la interrupción de una conexión existente por el host remoto."},
        FalloRed{"Rechazada", 10061,
                 "No se puede establecer una conexión ya que el equipo de destino denegó "
                 "expresamente dicha conexión."}),
    [](const ::testing::TestParamInfo<FalloRed>& caso) { return std::string(caso.param.nombre); });

TEST_F(Instalacion, CarpetaBaseConLetrasNoAsciiRecibeLosArchivos) {
  // The setup registers a folder with "ñ" and accents; the client reports it in Windows-1252.
  firebird_ = Carpeta() / L"Archivos de programa" / L"Compañía Ñandú" / L"Firebird_2_5";
  Sembrar(Hosts::Contable, "S");
  ServidorLocal();
  const auto vistos = CorrerHastaElFin(ConCopiasPlantadas(Preparar()), 0);
  if (!vistos) return;
  CompararDialogos(*vistos, {{"Información", kSinFirebird}, {"Información", kExito}});
  EXPECT_EQ(LeerTexto(Vista::V64, kClaveFirebird, "DefaultInstance"), Texto(firebird_) + "\\");
  VerificarArchivosServidor(true);
}

struct BaseAjena {
  const char* nombre;
  int salidaSetup;          // 1603: the setup fails and registers nothing
  const char* informada;    // the base location the server reports; "<otra>": another folder
  const char* menciona;     // what the problem line must say
};

void PrintTo(const BaseAjena& b, std::ostream* os) { *os << b.nombre; }

class CarpetaBaseRechazada : public Instalacion, public ::testing::WithParamInterface<BaseAjena> {};

TEST_P(CarpetaBaseRechazada, NoSeCopiaNadaYSeListaElProblema) {
  const BaseAjena& b = GetParam();
  const fs::path otra = Carpeta() / L"Otro Firebird";
  const std::string informada = std::string(b.informada) == "<otra>" ? Texto(otra) + "/"
                                                                       : std::string(b.informada);
  Sembrar(Hosts::Contable, "S");
  InstalarGds32({.ubicacion = informada, .claves = {kSysdbaContable}});
  Lanzamiento l = ConCopiasPlantadas(Preparar(), b.salidaSetup);
  const auto corrida = CorrerHastaElFin(l, 1, {}, true);
  if (!corrida) return;
  const std::vector<Dialogo>& vistos = *corrida;
  CompararDialogos(vistos, {{"Información", kSinFirebird}, {"Advertencia", kConProblemas}});
  if (vistos.size() == 2) {
    const std::string& texto = vistos[1].texto;
    EXPECT_NE(texto.find(b.menciona), std::string::npos) << texto;
    if (b.salidaSetup == 0) {
      // Both folders are named.
      EXPECT_NE(texto.find("\"" + Texto(firebird_) + "\\\""), std::string::npos) << texto;
      std::string mostrada = informada;
      if (const auto barra = mostrada.find('/'); barra != std::string::npos) mostrada[barra] = '\\';
      EXPECT_NE(texto.find("\"" + mostrada + "\""), std::string::npos) << texto;
    }
  }
  // Nothing anywhere: not in the server's folder, the other one, or below the current folder.
  VerificarArchivosServidor(false);
  for (const fs::path& p : {otra / L"udf", l.carpetaActual / L"udf",
                            l.carpetaActual / L"Firebird_2_5", otra / L"security2.fdb",
                            l.carpetaActual / L"security2.fdb"})
    EXPECT_FALSE(fs::exists(p)) << "copied although it must not be: " << Texto(p);
}

INSTANTIATE_TEST_SUITE_P(
    Instalacion, CarpetaBaseRechazada,
    ::testing::Values(
        BaseAjena{"Vacia", 0, "", "no es una ruta local completa"},
        BaseAjena{"Relativa", 0, "Firebird_2_5/", "no es una ruta local completa"},
        BaseAjena{"DeOtroServidor", 0, "<otra>", "no es la de la instancia registrada"},
        // A failed setup: nothing is deployed, and the password goes nowhere.
        BaseAjena{"SinServidorRegistrado", 1603, "<otra>",
                  "El programa de instalación de Firebird terminó con el código 1603."}),
    [](const ::testing::TestParamInfo<BaseAjena>& caso) { return std::string(caso.param.nombre); });

}  // namespace
}  // namespace vqx::e2e
