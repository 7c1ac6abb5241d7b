/*
 * Checks how installed host applications are detected from the registry, and how the installer's
 * form behaves around that detection. Each case builds its own EntornoPrueba, plants host or
 * module values in the in-memory registry, and then either calls DetectarAplicativos on an
 * Arranque of its own or drives the form. The form tests that need detection call FormCreate and
 * then FormShow, and one goes on to press Continuar; the results are read from the fake window,
 * the form's facts and the exit code. The helpers below reduce an Arranque to values that compare
 * in one line.
 */
#include <gtest/gtest.h>

#include "entorno_prueba.hpp"
#include "platform/error.hpp"

namespace vqx::prueba {
namespace {

using V = RegistroMemoria::Vista;

// In order: server, database, installation type, files folder and SYSDBA password. The type "S"
// marks a client installation. The password is written here in clear, as the tests expect to find
// it in FClaveSysDba after detection.
const Host kContable{"SRVC", "E:\\Conta\\BD", "S", "D:\\Conta\\Archivos", "claveContable"};
const Host kInmobiliario{"SRVI", "E:\\Inm\\BD", "C", "D:\\Inm\\Archivos", "claveInmobiliaria"};

// The choices the window makes of what the detection found: (caption, tag), and the one selected.
std::vector<std::pair<std::string, int>> Opciones(const Arranque& a) {
  // Keeps the order of detection, so comparing the result also checks the order in which the
  // choices appear.
  std::vector<std::pair<std::string, int>> r;
  for (const HostDetectado& h : a.hosts) r.emplace_back(h.titulo, h.etiqueta);
  return r;
}
std::optional<int> Seleccionada(const Arranque& a) {
  // Gives the position in the list, not the tag: with both hosts present it is 0 for the host
  // whose tag is 2. Empty when no host is preselected.
  for (std::size_t i = 0; i < a.hosts.size(); ++i)
    if (a.hosts[i].seleccionado) return static_cast<int>(i);
  return std::nullopt;
}
// The reference points into a.hosts, so it holds only while that list is left unchanged. A missing
// tag throws, which fails the test instead of examining another host.
const TAplicativoHost& Entrada(const Arranque& a, int etiqueta) {
  for (const HostDetectado& h : a.hosts)
    if (h.etiqueta == etiqueta) return h.entrada;
  throw std::logic_error("host not found");
}

// One row of the table: which hosts are planted, then the choices, the selected position and the
// password expected from them.
struct Caso {
  const char* nombre;
  bool contable, inmobiliario;
  std::vector<std::pair<std::string, int>> opciones;
  std::optional<int> seleccionada;
  std::string clave;
};

TEST(Aplicativos, OpcionesOrdenSeleccionYClave) {
  // Two results do not follow from the choices alone. The real-estate host is never preselected,
  // even when it is the only one. With both present the accounting host is selected, yet the
  // password kept is the real-estate one's.
  const Caso casos[] = {
      {"ninguno", false, false, {}, std::nullopt, ""},
      {"solo contable", true, false, {{"VANTRA Cobalto o VANTRA QX", 2}}, 0, "claveContable"},
      {"solo inmobiliario", false, true, {{"Capulin/Aulas", 4}}, std::nullopt, "claveInmobiliaria"},
      {"ambos", true, true, {{"VANTRA Cobalto o VANTRA QX", 2}, {"Capulin/Aulas", 4}}, 0,
       "claveInmobiliaria"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    EntornoPrueba e;
    if (c.contable) e.PlantarHost("Almendra 2", kContable);
    if (c.inmobiliario) e.PlantarHost("Capulin", kInmobiliario);
    Arranque a;
    DetectarAplicativos(e.entorno, e.informe, a);
    EXPECT_EQ(Opciones(a), c.opciones);
    EXPECT_EQ(Seleccionada(a), c.seleccionada);
    // Compared inside EXPECT_TRUE so that a failure does not print the password.
    EXPECT_TRUE(a.configuracion.FClaveSysDba == c.clave)
        << "FClaveSysDba is not the expected host's";
  }
}

TEST(Aplicativos, EntradasCortesYPredeterminados) {
  EntornoPrueba e;
  // Both lengths exceed their limits: 50 characters must come out as 40 in Servidor and 300 as 255
  // in BaseDatos. The two empty values at the end stand for a files folder and a password that
  // were not given.
  e.PlantarHost("Almendra 2", {std::string(50, 'S'), std::string(300, 'b'), "s", "", ""});
  e.PlantarHost("Capulin", {"", "", "", "D:\\ñandú\\" + std::string(300, 'n'), ""});
  Arranque a;
  // Filled beforehand, so the empty password expected at the end shows that detection overwrites
  // an earlier value.
  a.configuracion.FClaveSysDba = "antes";
  DetectarAplicativos(e.entorno, e.informe, a);
  const TAplicativoHost& contable = Entrada(a, 2);
  const TAplicativoHost& inmobiliario = Entrada(a, 4);
  EXPECT_EQ(contable.Servidor, std::string(40, 'S'));
  EXPECT_EQ(contable.BaseDatos, std::string(255, 'b'));
  EXPECT_TRUE(contable.EsCliente) << "lower-case s is a client installation";
  EXPECT_EQ(contable.Archivos, "XX");
  // Defaults for missing values; the cut counts characters, not bytes.
  EXPECT_EQ(inmobiliario.Servidor, "Localhost");
  EXPECT_EQ(inmobiliario.BaseDatos, "");
  EXPECT_FALSE(inmobiliario.EsCliente);
  // "D:\ñandú\" has 9 characters but 11 bytes in UTF-8. A cut at 255 characters keeps 246 of the
  // letters n; a cut at 255 bytes would keep only 244.
  EXPECT_EQ(inmobiliario.Archivos, "D:\\ñandú\\" + std::string(255 - 9, 'n'));
  EXPECT_TRUE(a.configuracion.FClaveSysDba.empty())
      << "a host without SYSDBA leaves the password empty";
}

TEST(Aplicativos, SoloVista32YSinCrearNada) {
  EntornoPrueba e;
  // The key is right but lies in the 64-bit view, so it must not count as an installed host.
  e.registro.Plantar(V::V64, "Software\\Vantra\\Almendra 2", "Servidor",
                     ValorRegistro{kRegSz, "X"});
  Arranque a;
  DetectarAplicativos(e.entorno, e.informe, a);
  EXPECT_TRUE(a.hosts.empty());
  // Reading must leave the registry as it was: looking for a host may not create the parent key in
  // the 32-bit view.
  EXPECT_FALSE(e.registro.ExisteClave(V::V32, "Software\\Vantra"));
}

TEST(Aplicativos, ValorIlegibleDetieneLaDeteccion) {
  // Two ways to be unreadable: a number where a text is expected, and a text that the cipher does
  // not recognise. The length 4 is given because a std::string made from the bare literal would
  // end at its first zero byte.
  const std::pair<const char*, ValorRegistro> casos[] = {
      {"Tipo", ValorRegistro{kRegDword, std::string("\x01\0\0\0", 4)}},
      {"SYSDBA", ValorRegistro{kRegSz, "no-es-una-clave-cifrada"}},
  };
  for (const auto& [nombre, valor] : casos) {
    SCOPED_TRACE(nombre);
    EntornoPrueba e;
    e.PlantarHost("Almendra 2", kContable);
    // Planted after the host, so it replaces one good value and leaves the others valid.
    e.registro.Plantar(V::V32, "Software\\Vantra\\Almendra 2", nombre, valor);
    e.PlantarHost("Capulin", kInmobiliario);
    Arranque a;
    EXPECT_THROW(DetectarAplicativos(e.entorno, e.informe, a), ErrorInstalador);
    // Neither the damaged host nor the sound one planted after it is listed: the exception ends
    // the whole detection.
    EXPECT_TRUE(a.hosts.empty()) << "the remaining steps do not run";
  }
}

TEST(Arranque, TituloCargaYDeteccionEnOrden) {
  EntornoPrueba e;
  e.PlantarHost("Almendra 2", kContable);
  // A saved value of the module's own, so that finding it in the configuration below shows that
  // the load ran too.
  e.PlantarTexto(kModulo, "Servidor", "GUARDADO");
  e.frm.FormCreate();
  e.frm.FormShow();
  EXPECT_EQ(e.ventana.titulo, "Orvendal S.A. - Tributa 2023");
  EXPECT_EQ(e.frm.Hechos().configuracion.FServidor, "GUARDADO");
  EXPECT_EQ(e.ventana.opciones.size(), 1u);
  EXPECT_TRUE(e.ventana.errores.empty());
  EXPECT_FALSE(e.ventana.terminada);
  EXPECT_FALSE(e.ventana.cerrada);
}

TEST(Arranque, ErrorEnUnPasoSeMuestraYLaVentanaSigue) {
  EntornoPrueba e;
  e.PlantarHost("Almendra 2", kContable);
  // A binary value where the load expects a text; the error shown must name it.
  e.registro.Plantar(V::V32, kModulo, "Servidor", ValorRegistro{kRegBinary, "ab"});
  e.frm.FormCreate();
  e.frm.FormShow();
  ASSERT_EQ(e.ventana.errores.size(), 1u);
  EXPECT_NE(e.ventana.errores[0].find("\"Servidor\""), std::string::npos) << e.ventana.errores[0];
  // The title is set even so, which places that step ahead of the load.
  EXPECT_EQ(e.ventana.titulo, "Orvendal S.A. - Tributa 2023");
  EXPECT_TRUE(e.ventana.opciones.empty()) << "detection does not run after a failed load";
  EXPECT_FALSE(e.ventana.cerrada);
}

// A detection that fails part way: the hosts found before stay choosable and "Continuar"
// installs them, with the failure listed as a problem (1); with none found it ends with 2.
TEST(Arranque, ConLaDeteccionFallidaSeInstalaLoEncontradoOTerminaConDos) {
  // A host password that the cipher does not read: alone, or after a host that was read.
  for (bool conContable : {false, true}) {
    SCOPED_TRACE(conContable ? "with the accounting host first" : "only the failing host");
    EntornoPrueba e;
    // These three lines prepare the program folder, the seed database and a registered Firebird,
    // so that the case with a readable host can be installed to the end.
    e.PlantarTexto(kModulo, "Programa", "C:\\Tributa");
    e.sistema.archivos["C:\\Tributa\\vantraxx.mqx"] = "semilla";
    e.RegistrarFirebird(V::V32, "C:\\FB\\");
    if (conContable) e.PlantarHost("Almendra 2", kContable);
    e.PlantarHost("Capulin", kInmobiliario);
    // Replaces only the password that PlantarHost has just written, so this host fails at that
    // value.
    e.PlantarTexto("Software\\Vantra\\Capulin", "SYSDBA", "no es de la biblioteca");
    e.frm.FormCreate();
    e.frm.FormShow();
    ASSERT_EQ(e.ventana.errores.size(), 1u);
    // Copied now because the closing message must repeat this text in full, in both outcomes.
    const std::string error = e.ventana.errores[0];
    e.frm.BtnContinuarClick();
    ASSERT_EQ(e.ventana.mensajes.size(), 1u);
    EXPECT_TRUE(e.ventana.cerrada);
    if (!conContable) {
      EXPECT_EQ(e.ventana.mensajes[0].texto,
                "La instalaci\xC3\xB3n no puede continuar porque fall\xC3\xB3 la detecci\xC3\xB3n "
                "de los aplicativos instalados: " + error);
      EXPECT_EQ(e.ventana.mensajes[0].tipo, TipoDialogo::Error);
      EXPECT_EQ(e.frm.CodigoDeSalida(), CodigoSalida::NoCompletado);
      EXPECT_FALSE(e.Modulo("Version Qx")) << "nothing is written";
      EXPECT_TRUE(e.sistema.carpetas.empty());
      continue;
    }
    EXPECT_EQ(e.frm.CodigoDeSalida(), CodigoSalida::ConProblemas);
    // The other case leaves this value absent; here it shows that the installation ran for the
    // host found before the failure.
    EXPECT_EQ(e.Modulo("Version Qx"), "2");
    EXPECT_NE(e.ventana.mensajes[0].texto.find(
                  "- La detecci\xC3\xB3n de los aplicativos instalados no termin\xC3\xB3: " + error),
              std::string::npos)
        << e.ventana.mensajes[0].texto;
  }
}

TEST(Arranque, TeclasYCierre) {
  EntornoPrueba e;
  // Neither a letter nor Enter (13) closes the window; Escape (27) does.
  e.frm.FormKeyDown('A');
  e.frm.FormKeyDown(13);
  EXPECT_FALSE(e.ventana.cerrada);
  e.frm.FormKeyDown(27);
  EXPECT_TRUE(e.ventana.cerrada);
  // A second environment, since the window of the first is already closed and could not show what
  // the button does.
  EntornoPrueba f;
  f.frm.BtnCerrarClick();
  EXPECT_TRUE(f.ventana.cerrada);
  EXPECT_TRUE(f.frm.FormCloseQuery());
}

}  // namespace
}  // namespace vqx::prueba
