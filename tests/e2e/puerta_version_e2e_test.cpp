// The start-up version gate of the real installer, against the test client library (a stand-in
// for the Firebird client and its server: tests/fakes/gds32): which releases are refused, the
// fallback password, no library at all, and libraries planted where the installer must not look.
#include <gtest/gtest.h>

#include "ajustes_secretos.hpp"
#include "firebird/version_servidor.hpp"
#include "tests/e2e/arnes.hpp"

namespace vqx::e2e {
namespace {

constexpr char kTituloAplicacion[] = "Vantra - Tributa 2023 (FB25)";
constexpr char kTituloVentana[] = "Orvendal S.A. - Tributa 2023";
// Written out again here: exactly what the user must read, with its one carriage return.
constexpr char kRechazo[] =
    "La versi\xC3\xB3n de Firebird no es compatible con esta aplicaci\xC3\xB3n, por favor "
    "desinstale Firebird 1.5 \ry luego ejecute nuevamente la instalaci\xC3\xB3n de Tributa 2023.";

// The test library's log and fixture, beside wherever a copy of it sits.
fs::path RegistroJunto(const fs::path& dll) { return dll.parent_path() / L"gds32_falso.log"; }
fs::path FixtureJunto(const fs::path& dll) { return dll.parent_path() / L"gds32_falso.ini"; }

std::vector<std::string> Lineas(const std::string& texto) {
  std::vector<std::string> r;
  std::size_t inicio = 0;
  while (inicio < texto.size()) {
    std::size_t fin = texto.find('\n', inicio);
    if (fin == std::string::npos) fin = texto.size();
    std::string l = texto.substr(inicio, fin - inicio);
    if (!l.empty() && l.back() == '\r') l.pop_back();
    if (!l.empty()) r.push_back(l);
    inicio = fin + 1;
  }
  return r;
}

class PuertaVersion : public PruebaE2E {
 protected:
  void SetUp() override {
    PruebaE2E::SetUp();
    DeleteFileW(RegistroJunto(Gds32Falsa::RutaDll()).c_str());
  }
  void TearDown() override {
    PruebaE2E::TearDown();
    DeleteFileW(RegistroJunto(Gds32Falsa::RutaDll()).c_str());
  }

  // What the library in the system folder was asked, one line per event.
  static std::vector<std::string> Registro() {
    return Lineas(LeerArchivo(RegistroJunto(Gds32Falsa::RutaDll())).value_or(""));
  }

  Instalador& Iniciar() { return Lanzar({.exe = PrepararInstalador()}); }

  // The refusal box: captioned with the application title, the exact text, one button; pressing
  // it ends the program.
  void ExpectRechazo(Instalador& i, const std::string& captura) {
    const auto d = i.EsperarDialogo();
    ASSERT_TRUE(d) << "no apareció el mensaje de rechazo";
    // Painted, children included, before the picture is taken.
    RedrawWindow(d->hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Responde(d->hwnd);
    Capturar(d->hwnd, NombreCaptura(captura));
    EXPECT_EQ(d->titulo, kTituloAplicacion);
    EXPECT_EQ(d->texto, kRechazo);
    ASSERT_EQ(d->botones.size(), 1u);
    std::string porque;
    ASSERT_TRUE(PulsarBoton(*d, d->botones.front(), &porque)) << porque;
    EXPECT_TRUE(i.EsperarFin().has_value()) << "el programa no terminó tras el rechazo";
  }

  // The gate let the start-up go on: the window is there and nothing popped up.
  void ExpectPasa(Instalador& i) {
    HWND ventana = i.EsperarVentana();
    ASSERT_NE(ventana, nullptr) << "la ventana no apareció";
    EXPECT_EQ(TextoVentana(ventana), kTituloVentana);
    EXPECT_TRUE(i.Emergentes().empty()) << "algo se mostró al arrancar";
    EXPECT_TRUE(i.Vivo());
  }
};

struct CasoVersion {
  const char* nombre;
  const char* version;
  bool rechazada;
};
void PrintTo(const CasoVersion& c, std::ostream* os) { *os << c.version; }

class VersionesDelServidor : public PuertaVersion,
                             public ::testing::WithParamInterface<CasoVersion> {};

TEST_P(VersionesDelServidor, SeRechazanSoloLasNoSoportadas) {
  const CasoVersion& c = GetParam();
  InstalarGds32({.version = c.version, .claves = {ajustes::kClaveFabrica}});
  Instalador& i = Iniciar();
  if (c.rechazada) ExpectRechazo(i, "rechazo");
  else ExpectPasa(i);
  // Asked once, as SYSDBA with the factory password, for the version items, and let go.
  EXPECT_EQ(Registro(), (std::vector<std::string>{
                            "cargada " + Texto(Gds32Falsa::RutaVista()),
                            "attach LocalHost:service_mgr usuario=SYSDBA clave=1",
                            "query 54,55,56",
                            "detach",
                        }));
}

INSTANTIATE_TEST_SUITE_P(
    Puerta, VersionesDelServidor,
    ::testing::Values(CasoVersion{"Firebird21", "WI-V2.1.7.18553 Firebird 2.1", true},
                      CasoVersion{"Firebird60", "WI-V6.0.0.520 Firebird 6.0", true},
                      CasoVersion{"Firebird25", "WI-V2.5.9.27139 Firebird 2.5", false},
                      CasoVersion{"Firebird30", "WI-V3.0.10.33601 Firebird 3.0", false},
                      CasoVersion{"Firebird63", "WI-V6.3.0.1 Firebird 6.3", false}),
    [](const ::testing::TestParamInfo<CasoVersion>& i) { return std::string(i.param.nombre); });

TEST_F(PuertaVersion, ConLaClaveAlternaSeExaminaYSeRechaza) {
  // The second password is the library's form of the build's constant.
  InstalarGds32({.version = "WI-V2.1.7.18553 Firebird 2.1",
                 .claves = {CifradoDePrueba().EncriptarCadena(ajustes::kConstanteAlterna)}});
  ExpectRechazo(Iniciar(), "rechazo-clave-alterna");
  EXPECT_EQ(Registro(), (std::vector<std::string>{
                            "cargada " + Texto(Gds32Falsa::RutaVista()),
                            "attach LocalHost:service_mgr usuario=SYSDBA clave=ninguna",
                            "attach LocalHost:service_mgr usuario=SYSDBA clave=1",
                            "query 54,55,56",
                            "detach",
                        }));
}

TEST_F(PuertaVersion, SinNingunaDeLasDosClavesPasaSinExaminar) {
  InstalarGds32({.version = "WI-V2.1.7.18553 Firebird 2.1", .claves = {"otra clave"}});
  ExpectPasa(Iniciar());
  EXPECT_EQ(Registro(), (std::vector<std::string>{
                            "cargada " + Texto(Gds32Falsa::RutaVista()),
                            "attach LocalHost:service_mgr usuario=SYSDBA clave=ninguna",
                            "attach LocalHost:service_mgr usuario=SYSDBA clave=ninguna",
                        }));
}

TEST_F(PuertaVersion, SinBibliotecaClientePasaEnSilencio) {
  ExpectPasa(Iniciar());
  EXPECT_FALSE(ExisteArchivo(Gds32Falsa::RutaDll()));
  EXPECT_TRUE(Registro().empty());
}

TEST_F(PuertaVersion, LaBibliotecaDeLaInstanciaRegistrada) {
  // A server registered in the 64-bit view, its client library in bin\ below its folder.
  const fs::path raiz = Carpeta() / L"Firebird_2_5";
  const fs::path cliente = raiz / L"bin" / L"fbclient.dll";
  Copiar(RutaGds32Falsa(), cliente);
  EscribirArchivo(FixtureJunto(cliente),
                  std::string("version=WI-V2.1.7.18553 Firebird 2.1\r\nclave=") +
                      ajustes::kClaveFabrica + "\r\n");
  RegistrarFirebird(Vista::V64, Texto(raiz) + "\\");
  EscucharServidor();
  ExpectRechazo(Iniciar(), "rechazo-instancia");
  const auto registro = Lineas(LeerArchivo(RegistroJunto(cliente)).value_or(""));
  ASSERT_FALSE(registro.empty());
  EXPECT_EQ(registro.front(), "cargada " + Texto(cliente));
}

TEST_F(PuertaVersion, ConElServidorEnLaVista64SeUsaLaBibliotecaDelSistemaDelInstalador) {
  // The server registered in the 64-bit view, its folder without a client library of this
  // width; the installer's own system folder has one. For the 32-bit exe that folder is
  // SysWOW64, which it names System32; the 64-bit System32 then has no library at all.
  const fs::path raiz = Carpeta() / L"Firebird_2_5";
  fs::create_directories(raiz / L"bin");
  RegistrarFirebird(Vista::V64, Texto(raiz) + "\\");
  InstalarGds32({.version = "WI-V2.1.7.18553 Firebird 2.1", .claves = {ajustes::kClaveFabrica}});
  ExpectRechazo(Iniciar(), "rechazo-sistema-vista64");
  const auto registro = Registro();
  ASSERT_FALSE(registro.empty());
  EXPECT_EQ(registro.front(), "cargada " + Texto(Gds32Falsa::RutaVista()));
  if (InstaladorDe32Bits()) {
    EXPECT_NE(Gds32Falsa::RutaDll(), Gds32Falsa::RutaVista());
    // Only a 64-bit harness sees the 64-bit System32 (a 32-bit one is sent to SysWOW64).
    if (sizeof(void*) == 8) {
      EXPECT_FALSE(ExisteArchivo(Gds32Falsa::RutaVista())) << "the 64-bit System32 has a copy";
    }
  } else {
    EXPECT_EQ(Gds32Falsa::RutaDll(), Gds32Falsa::RutaVista());
  }
}

TEST_F(PuertaVersion, NuncaSeCargaUnaBibliotecaPlantada) {
  // Copies of the library, each answering with a refused release, beside the installer, in the
  // current folder and first on PATH: none of them may be loaded.
  const fs::path actual = Carpeta() / L"actual";
  const fs::path enRuta = Carpeta() / L"ruta";
  const std::string fixture = std::string("version=WI-V2.1.7.18553 Firebird 2.1\r\nclave=") +
                              ajustes::kClaveFabrica + "\r\n";
  const fs::path fixtureLocal = Carpeta() / L"gds32_falso.ini";
  EscribirArchivo(fixtureLocal, fixture);
  const fs::path exe =
      PrepararInstalador({{RutaGds32Falsa(), "gds32.dll"}, {fixtureLocal, "gds32_falso.ini"}});
  for (const fs::path& carpeta : {actual, enRuta}) {
    Copiar(RutaGds32Falsa(), carpeta / L"gds32.dll");
    EscribirArchivo(carpeta / L"gds32_falso.ini", fixture);
  }
  const fs::path plantadas[] = {exe.parent_path() / L"gds32.dll", actual / L"gds32.dll",
                                enRuta / L"gds32.dll"};

  // With no library in the system folder, the gate (a server listens) finds none and stays
  // silent.
  EscucharServidor();
  Instalador& sinSistema = Lanzar({.exe = exe, .carpetaActual = actual, .rutaAntes = {enRuta}});
  ExpectPasa(sinSistema);
  sinSistema.Matar();

  // With one in the system folder, that one answers (a supported release).
  InstalarGds32({.version = "WI-V2.5.9.27139 Firebird 2.5", .claves = {ajustes::kClaveFabrica}});
  Instalador& conSistema = Lanzar({.exe = exe, .carpetaActual = actual, .rutaAntes = {enRuta}});
  ExpectPasa(conSistema);
  const auto registro = Registro();
  ASSERT_FALSE(registro.empty());
  EXPECT_EQ(registro.front(), "cargada " + Texto(Gds32Falsa::RutaVista()));

  for (const fs::path& p : plantadas)
    EXPECT_FALSE(ExisteArchivo(RegistroJunto(p))) << "se cargó " << Texto(p);
}

}  // namespace
}  // namespace vqx::e2e
