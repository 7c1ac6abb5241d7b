/*
 * Checks how AnalizarLineaComandos turns the installer's arguments into an OpcionesLinea, and that
 * the usage text and the closing log line agree with the switches and exit codes. The larger tests
 * walk a table whose rows pair an input with the expected result, so a new switch or message is
 * covered by a new row. A fault goes into the error field while the rest is still filled in. Error
 * messages are compared word for word, so a changed text has to be changed here too.
 */
#include <gtest/gtest.h>
#include <tuple>

#include "installer/codigo_salida.hpp"
#include "installer/linea_comandos.hpp"
#include "installer/textos.hpp"
#include "version_producto.hpp"

namespace vqx {
namespace {

using A = AplicativoPedido;

TEST(LineaComandos, SinArgumentosNadaCambia) {
  const OpcionesLinea o = AnalizarLineaComandos({});
  EXPECT_FALSE(o.ayuda || o.silencioso || o.aplicativo || o.log || o.error);
}

TEST(LineaComandos, ModificadoresReconocidos) {
  struct Caso {
    std::vector<std::string> args;
    bool ayuda, silencioso;
    std::optional<A> aplicativo;
    std::optional<std::string> log;
  };
  // An empty {} in the last two columns means an unset optional and is checked like a value: after
  // a bare /LOG, a log field holding even an empty text would fail. Repeating a switch, or mixing
  // its synonyms, is no error.
  const Caso casos[] = {
      {{"/S"}, false, true, {}, {}},
      {{"-s"}, false, true, {}, {}},
      {{"/Silencioso"}, false, true, {}, {}},
      {{"-SILENCIOSO", "/s"}, false, true, {}, {}},
      // The other installers' spellings of /S, with either prefix, in any case.
      {{"/QUIET"}, false, true, {}, {}},
      {{"-quiet"}, false, true, {}, {}},
      {{"/Q"}, false, true, {}, {}},
      {{"-qn"}, false, true, {}, {}},
      {{"/QN"}, false, true, {}, {}},
      {{"/Silent"}, false, true, {}, {}},
      {{"-VERYSILENT"}, false, true, {}, {}},
      {{"/verysilent", "/SUPPRESSMSGBOXES", "/NORESTART"}, false, true, {}, {}},
      // Accepted, and nothing changes: no silent run without a silent switch.
      {{"/NORESTART"}, false, false, {}, {}},
      {{"-noreiniciar"}, false, false, {}, {}},
      {{"/SuppressMsgBoxes"}, false, false, {}, {}},
      {{"/NOCANCEL"}, false, false, {}, {}},
      {{"-sp-"}, false, false, {}, {}},
      // Another installer family's usual unattended line.
      {{"/VERYSILENT", "/SUPPRESSMSGBOXES", "/NORESTART", "/SP-"}, false, true, {}, {}},
      // A bare /LOG is the %TEMP% log, which every run writes: no file of its own.
      {{"/LOG", "/S"}, false, true, {}, {}},
      {{"-log", "/Log"}, false, false, {}, {}},
      {{"/?", "/quiet"}, true, true, {}, {}},
      {{"/?"}, true, false, {}, {}},
      {{"-ayuda"}, true, false, {}, {}},
      {{"/APLICATIVO=CONTABLE"}, false, false, A::Contable, {}},
      {{"-aplicativo=inmobiliario"}, false, false, A::Inmobiliario, {}},
      {{"/Aplicativo=Inmobiliario", "/APLICATIVO=INMOBILIARIO"}, false, false, A::Inmobiliario, {}},
      // The path is kept as given: spaces, "ñ" and an "=" inside it.
      {{"/log=C:\\Registros de año\\a=b ñ.log", "/S"}, false, true, {},
       "C:\\Registros de año\\a=b ñ.log"},
      {{"/S", "/APLICATIVO=CONTABLE", "/LOG=x.log"}, false, true, A::Contable, "x.log"},
  };
  for (const Caso& c : casos) {
    const OpcionesLinea o = AnalizarLineaComandos(c.args);
    SCOPED_TRACE(c.args.front());
    // GoogleTest builds the streamed message only when the check fails, so error is dereferenced
    // only when it holds a text.
    EXPECT_FALSE(o.error) << *o.error;
    EXPECT_EQ(o.ayuda, c.ayuda);
    EXPECT_EQ(o.silencioso, c.silencioso);
    EXPECT_EQ(o.aplicativo, c.aplicativo);
    EXPECT_EQ(o.log, c.log);
  }
}

TEST(LineaComandos, ComprobarSeCombinaConSilencioLogYAplicativo) {
  EXPECT_FALSE(AnalizarLineaComandos({"/S"}).comprobar);
  const OpcionesLinea solo = AnalizarLineaComandos({"/COMPROBAR"});
  EXPECT_TRUE(solo.comprobar && !solo.silencioso && !solo.error);
  const OpcionesLinea todo =
      AnalizarLineaComandos({"-comprobar", "/qn", "/APLICATIVO=CONTABLE", "/LOG=c.log"});
  EXPECT_FALSE(todo.error) << *todo.error;
  EXPECT_TRUE(todo.comprobar && todo.silencioso);
  EXPECT_EQ(todo.aplicativo, A::Contable);
  EXPECT_EQ(todo.log, "c.log");
  EXPECT_TRUE(AnalizarLineaComandos({"/COMPROBAR=SI"}).error);
}

// The Spanish and the English name set the same field. Passive is a mode apart from silent and
// from check, and /S alone must not turn it on.
TEST(LineaComandos, PasivoEnSusDosNombres) {
  for (const char* a : {"/PASIVO", "-pasivo", "/Passive", "-PASSIVE"}) {
    const OpcionesLinea o = AnalizarLineaComandos({a, "/APLICATIVO=CONTABLE"});
    EXPECT_FALSE(o.error) << a;
    EXPECT_TRUE(o.pasivo && !o.silencioso && !o.comprobar) << a;
  }
  EXPECT_FALSE(AnalizarLineaComandos({"/S"}).pasivo);
}

TEST(LineaComandos, DesinstalarEnSusDosNombres) {
  for (const char* a : {"/DESINSTALAR", "-desinstalar", "/Uninstall", "-UNINSTALL"}) {
    const OpcionesLinea o = AnalizarLineaComandos({a, "/S", "/LOG=d.log"});
    EXPECT_FALSE(o.error) << a;
    EXPECT_TRUE(o.desinstalar && o.silencioso && !o.comprobar && !o.pasivo) << a;
    EXPECT_EQ(o.log, "d.log");
  }
  EXPECT_FALSE(AnalizarLineaComandos({"/S"}).desinstalar);
}

// Windows names one file by both spellings: the file system ignores case, and a relative path
// is taken from the current folder.
TEST(LineaComandos, DosLogsQueWindowsTomaPorUnoSonUno) {
  // Plays the system's path resolution. A colon as second character marks a full path, returned as
  // it is; anything else is placed in C:\Trabajo, so x.log becomes C:\Trabajo\x.log. The size
  // check comes first because r may be shorter than two characters.
  const ResolverRuta desdeActual = [](const std::string& r) {
    return r.size() > 1 && r[1] == ':' ? r : "C:\\Trabajo\\" + r;
  };
  // In the second pair the relative path resolves to C:\Trabajo\registros\x.log, which equals the
  // other one once case is ignored. The third pair needs case folding beyond ASCII: ñ and Ñ must
  // match.
  const std::vector<std::string> mismos[] = {
      {"/LOG=x.log", "/LOG=X.LOG"},
      {"/LOG=registros\\x.log", "/LOG=C:\\TRABAJO\\Registros\\X.log"},
      {"/LOG=año.log", "/LOG=AÑO.LOG"},
  };
  for (const auto& args : mismos) {
    const OpcionesLinea o = AnalizarLineaComandos(args, desdeActual);
    EXPECT_FALSE(o.error) << args[1] << ": " << *o.error;
    // substr(5) drops the five characters of /LOG= and leaves the path as typed. The resolver
    // serves the comparison only: the field must hold x.log, not C:\Trabajo\x.log.
    EXPECT_EQ(o.log, args[0].substr(5)) << "the first spelling is kept";
  }
  EXPECT_FALSE(AnalizarLineaComandos({"/LOG=x.log", "/LOG=X.LOG"}).error) << "without resolver";
  // x.log resolves into C:\Trabajo, so the same file name in the root folder is another file.
  const std::vector<std::string> distintos[] = {
      {"/LOG=x.log", "/LOG=C:\\x.log"},
      {"/LOG=x.log", "/LOG=x.log.txt"},
  };
  for (const auto& args : distintos)
    EXPECT_EQ(AnalizarLineaComandos(args, desdeActual).error,
              "Se indicaron dos archivos de bitácora distintos.")
        << args[1];
}

// An error quotes the argument as typed, prefix and case included. A plain switch with a value,
// such as /NORESTART=1, is reported as not recognised, whereas /APLICATIVO= and /LOG= get a
// message about the missing value.
TEST(LineaComandos, LoDemasEsUnErrorQueLoNombra) {
  // Unlike a repeated bare /LOG, a bare /LOG beside /LOG=b.log is a conflict in either order,
  // because the bare form already means the %TEMP% log. The hyphen in /SP- is part of the name:
  // /SP without it is refused, and so is /NOCANCEL with one.
  const std::pair<std::vector<std::string>, const char*> casos[] = {
      {{"S"}, "Argumento no reconocido: \"S\"."},
      {{"/"}, "Argumento no reconocido: \"/\"."},
      {{"/SILENTLY"}, "Argumento no reconocido: \"/SILENTLY\"."},
      {{"/QQ"}, "Argumento no reconocido: \"/QQ\"."},
      {{"/NORESTART=1"}, "Argumento no reconocido: \"/NORESTART=1\"."},
      {{"/passively"}, "Argumento no reconocido: \"/passively\"."},
      {{"/COMPROBAR", "-passive"}, "/COMPROBAR y /PASIVO no se combinan: /COMPROBAR no instala."},
      {{"/pasivo", "/S", "/Comprobar"},
       "/COMPROBAR y /PASIVO no se combinan: /COMPROBAR no instala."},
      {{"/S", "extra"}, "Argumento no reconocido: \"extra\"."},
      {{"/APLICATIVO=NOMINA"}, "Valor no reconocido en \"/APLICATIVO=NOMINA\": use CONTABLE o "
                               "INMOBILIARIO."},
      {{"/APLICATIVO"}, "Argumento no reconocido: \"/APLICATIVO\"."},
      {{"/APLICATIVO="}, "Falta el valor en \"/APLICATIVO=\"."},
      {{"/LOG="}, "Falta el valor en \"/LOG=\"."},
      {{"/APLICATIVO=CONTABLE", "/APLICATIVO=INMOBILIARIO"},
       "Se indicaron dos aplicativos distintos."},
      {{"/LOG=a.log", "/LOG=b.log"}, "Se indicaron dos archivos de bitácora distintos."},
      {{"/LOG", "/LOG=b.log"}, "Se indicaron dos archivos de bitácora distintos."},
      {{"/LOG=b.log", "-log"}, "Se indicaron dos archivos de bitácora distintos."},
      {{"/SP"}, "Argumento no reconocido: \"/SP\"."},
      {{"/NOCANCEL-"}, "Argumento no reconocido: \"/NOCANCEL-\"."},
      {{"/DESINSTALAR=SI"}, "Argumento no reconocido: \"/DESINSTALAR=SI\"."},
      {{"/DESINSTALAR", "/COMPROBAR"},
       "/DESINSTALAR no se combina con /COMPROBAR ni con /PASIVO."},
      {{"/S", "/uninstall", "/PASSIVE"},
       "/DESINSTALAR no se combina con /COMPROBAR ni con /PASIVO."},
      {{"/DESINSTALAR", "/APLICATIVO=CONTABLE"},
       "/DESINSTALAR no se combina con /APLICATIVO: quita el registro de Tributa 2023 sea cual "
       "sea su aplicativo."},
      {{"/LOGS=a.log"}, "Argumento no reconocido: \"/LOGS=a.log\"."},
      {{""}, "Argumento no reconocido: \"\"."},
  };
  for (const auto& [args, error] : casos) {
    const OpcionesLinea o = AnalizarLineaComandos(args);
    // ASSERT leaves the test at the first row without an error, because the next line dereferences
    // it.
    ASSERT_TRUE(o.error.has_value()) << args.front();
    EXPECT_EQ(*o.error, error);
  }
}

TEST(LineaComandos, ConUnErrorSeConservaLoEntendido) {
  // A silent run must still know where its log goes to say why it did nothing; help wins.
  const OpcionesLinea o = AnalizarLineaComandos({"/x", "/S", "/LOG=C:\\a.log", "/y", "/?"});
  // /x and /y are both unknown and only the earlier one is reported. The fields checked below come
  // from arguments after /x, so parsing has to go on to the end of the line.
  EXPECT_EQ(*o.error, "Argumento no reconocido: \"/x\".") << "the first fault is told";
  EXPECT_TRUE(o.silencioso);
  EXPECT_EQ(o.log, "C:\\a.log");
  EXPECT_TRUE(o.ayuda);
}

// The silent switch stands before the faulty argument in one row and after it in the others, so
// the parser may neither stop at a fault nor reset what it had read.
TEST(LineaComandos, UnSilenciosoSeConservaConCualquierError) {
  // Nothing may be shown once a silent switch is there, wherever it stands.
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"/BORRAR", "/quiet"},
                                             {"-QN", "/APLICATIVO=NOMINA"},
                                             {"/LOG=", "/VerySilent"},
                                             {"extra", "/Silent", "/NORESTART"}}) {
    const OpcionesLinea o = AnalizarLineaComandos(args);
    EXPECT_TRUE(o.error.has_value()) << args.front();
    EXPECT_TRUE(o.silencioso) << args.front();
  }
}

TEST(LineaComandos, ElUsoNombraCadaModificadorYCadaCodigo) {
  const std::string uso = kTextoUso;
  // rfind with position 0 can match only at the start, so this is a starts-with test. VQX_VERSION
  // is joined to the texts around it at compile time and therefore has to be a string literal.
  EXPECT_EQ(uso.rfind("Instalador de Tributa 2023, versión " VQX_VERSION ".\n", 0), 0u) << uso;
  // The synonyms of /S on one line, so that a message box never wraps inside a switch list.
  const std::size_t inicio = uso.find("\n/S, ");
  // Without this stop, npos + 1 would wrap to 0 and the next line would cut out the first line of
  // the text.
  ASSERT_NE(inicio, std::string::npos) << uso;
  // Skips the newline that was matched and takes everything up to the next one: with newlines at
  // 100 and 160 it copies 59 characters from 101.
  const std::string linea = uso.substr(inicio + 1, uso.find('\n', inicio + 1) - inicio - 1);
  EXPECT_EQ(linea, "/S, /SILENCIOSO, /QUIET, /Q, /QN, /SILENT o /VERYSILENT:");
  for (const char* m : {"/NORESTART", "/NOREINICIAR", "/SUPPRESSMSGBOXES", "/SP-", "/NOCANCEL",
                        "[/LOG[=<ruta>]]", "con /LOG solo", "\n/DESINSTALAR o /UNINSTALL: ",
                        "\"-firebird\""})
    EXPECT_NE(uso.find(m), std::string::npos) << m;
  for (const char* m : {"/S", "/SILENCIOSO", "/APLICATIVO=CONTABLE", "/APLICATIVO=INMOBILIARIO",
                        "/LOG=<ruta>", "/?", "/AYUDA", "%TEMP%", "/COMPROBAR", "\n/COMPROBAR: ",
                        "\n/PASIVO o /PASSIVE: "})
    EXPECT_NE(uso.find(m), std::string::npos) << m;
  // The newline and the colon pin the whole number: the "0: " inside "3010: " cannot pass for code
  // 0.
  for (int c : {0, 1, 2, 3, 4, 5, 6, 7, 3010})
    EXPECT_NE(uso.find("\n" + std::to_string(c) + ": "), std::string::npos) << c;
}

// The codes are the same in every mode; each mode's last line says what its code means there.
TEST(CodigoSalida, LineaFinalDeLaBitacoraSegunElModo) {
  using C = CodigoSalida;
  // One code reads differently by mode: 0 can mean an installation, an uninstallation, a check
  // without findings or a shown usage text. The loop adds the common prefix and the final period.
  const std::tuple<C, Modo, const char*> casos[] = {
      {C::Instalado, Modo::Instalar, "0 (instalado, nada que informar)"},
      {C::OtraEjecucion, Modo::Instalar, "6 (ya hay otra instalación en curso)"},
      {C::ReinicioPendiente, Modo::Instalar,
       "3010 (instalado, nada que informar; hay que reiniciar Windows)"},
      {C::Instalado, Modo::Desinstalar, "0 (desinstalado, o no estaba instalado)"},
      {C::NoCompletado, Modo::Desinstalar, "2 (no completado: un error detuvo la desinstalación)"},
      {C::CerradoPorUsuario, Modo::Desinstalar, "7 (el usuario no confirmó la desinstalación)"},
      {C::OtraEjecucion, Modo::Desinstalar, "6 (ya hay otra instalación en curso)"},
      {C::Instalado, Modo::Comprobar, "0 (instalado; la comprobación no encontró problemas)"},
      {C::ConProblemas, Modo::Comprobar, "1 (instalado; la comprobación encontró problemas)"},
      {C::NoCompletado, Modo::Comprobar, "2 (no completado: un error detuvo la comprobación)"},
      {C::SinAplicativo, Modo::Comprobar, "4 (Tributa 2023 no está instalado)"},
      {C::LineaComandos, Modo::Comprobar,
       "5 (línea de comandos no reconocida, o el archivo de /LOG no se pudo crear o no se "
       "acepta)"},
      {C::Instalado, Modo::Uso, "0 (se mostró el uso; no se hizo nada)"},
  };
  for (const auto& [codigo, modo, texto] : casos)
    EXPECT_EQ(LineaCodigoSalida(codigo, modo), std::string("Código de salida: ") + texto + ".");
  EXPECT_EQ(static_cast<int>(CodigoSalida::CerradoPorUsuario), 7);
}

}  // namespace
}  // namespace vqx
