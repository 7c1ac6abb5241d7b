// Where the server files go: the registered instance folder as the registry names it, what a
// folder must be before anything goes into it, and what each copy does with what is there.
#include <gtest/gtest.h>

#include "firebird/despliegue.hpp"
#include "firebird/textos.hpp"
#include "entorno_prueba.hpp"

namespace vqx::prueba {
namespace {

using V = RegistroMemoria::Vista;

// The trailing backslash lets the tests append names directly, as in fb + "udf". Links are listed
// without it, as "C:\\FB25".
constexpr char kFb[] = "C:\\FB25\\";

// A "DefaultInstance" as the registry holds it, read as a step reads it.
InstalacionFirebird Registrada(std::uint32_t tipo, const std::string& valor,
                               V vista = V::V32) {
  // The environment is destroyed on return, so the result must not refer back to its registry.
  EntornoPrueba e;
  e.registro.Plantar(vista, kClaveFirebird, kValorInstancia, ValorRegistro{tipo, valor});
  return LeerInstalacionFirebird(e.registro, e.red);
}

TEST(InstanciaFirebird, SoloUnaCarpetaCompletaEnTextoSimple) {
  struct Caso {
    const char* nombre;
    std::uint32_t tipo;
    const char* valor;
    // Empty both when the value is refused and when it is blank; only the first of these also
    // gives a problem.
    std::vector<std::string> carpetas;
    std::string problema;  // empty: none
  };
  const char* expandible = "%ProgramFiles%\\Firebird\\Firebird_2_5\\";
  const Caso casos[] = {
      {"completa", kRegSz, "C:\\FB25\\", {kFb}, ""},
      {"completa sin barra final", kRegSz, "C:\\FB25", {kFb}, ""},
      {"en la red", kRegSz, "\\\\srv\\fb\\FB25\\", {"\\\\srv\\fb\\FB25\\"}, ""},
      {"vacía: nada registrado", kRegSz, "", {}, ""},
      {"expandible", kRegExpandSz, expandible, {}, TextoInstanciaExpandible(expandible)},
      {"expandible y completa: nada se expande", kRegExpandSz, "C:\\FB25\\", {},
       TextoInstanciaExpandible("C:\\FB25\\")},
      {"relativa", kRegSz, "Firebird_2_5\\", {}, TextoInstanciaNoCompleta("Firebird_2_5\\")},
      {"sin la raíz de la unidad", kRegSz, "C:FB25\\", {}, TextoInstanciaNoCompleta("C:FB25\\")},
      {"con ..", kRegSz, "C:\\Temp\\..\\FB25\\", {},
       TextoInstanciaNoCompleta("C:\\Temp\\..\\FB25\\")},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    const InstalacionFirebird f = Registrada(c.tipo, c.valor);
    // The value without a final backslash must come out as kFb too, with the backslash added,
    // since file names are appended to it.
    EXPECT_EQ(f.CarpetasInstancia(), c.carpetas);
    // An empty text has to become an empty list; a list holding "" would count as one problem.
    const std::vector<std::string> esperados =
        c.problema.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.problema};
    EXPECT_EQ(f.ProblemasInstancia(), esperados);
  }
  // The same value seen in both views (one registry on 32-bit Windows) is one problem.
  EntornoPrueba e;
  for (V v : {V::V32, V::V64})
    e.registro.Plantar(v, kClaveFirebird, kValorInstancia, ValorRegistro{kRegExpandSz, expandible});
  EXPECT_EQ(LeerInstalacionFirebird(e.registro, e.red).ProblemasInstancia().size(), 1u);
  // The table above takes its expected texts from TextoInstanciaExpandible itself, so the wording
  // is pinned only here.
  EXPECT_NE(TextoInstanciaExpandible(expandible).find(
                "El valor \"DefaultInstance\" de HKEY_LOCAL_MACHINE\\SOFTWARE\\Firebird "
                "Project\\Firebird Server\\Instances es de tipo REG_EXPAND_SZ (\"" +
                std::string(expandible) + "\")"),
            std::string::npos);
}

TEST(CarpetaInstancia, ExisteTieneServidorYNingunVinculoEnElCamino) {
  struct Caso {
    const char* nombre;
    // Sets up the fake system before the check; a case that does nothing here leaves the folder
    // missing.
    std::function<void(SistemaFalso&)> preparar;
    std::string problema;  // empty: none
  };
  const std::string fb = kFb;
  // Builds a setup step that plants one program in the instance folder. The inner lambda copies fb
  // and the pointer, so it stays valid once stored in the table.
  const auto servidor = [fb](const char* programa) {
    return [fb, programa](SistemaFalso& s) { s.archivos[fb + programa] = "servidor"; };
  };
  const Caso casos[] = {
      {"bin\\fbserver.exe", servidor("bin\\fbserver.exe"), ""},
      {"bin\\fb_inet_server.exe", servidor("bin\\fb_inet_server.exe"), ""},
      {"firebird.exe", servidor("firebird.exe"), ""},
      {"no existe", [](SistemaFalso&) {}, TextoInstanciaNoExiste(kFb)},
      {"es un archivo", [](SistemaFalso& s) { s.archivos["C:\\FB25"] = "x"; },
       TextoInstanciaNoExiste(kFb)},
      {"sin programa servidor", [fb](SistemaFalso& s) { s.carpetas = {fb + "udf"}; },
       TextoInstanciaSinServidor(kFb)},
      {"otro programa no cuenta", servidor("bin\\isql.exe"), TextoInstanciaSinServidor(kFb)},
      {"la instancia es un vínculo",
       [&](SistemaFalso& s) {
         // The server program is present, so the link is the only reason left to refuse the
         // folder.
         servidor("bin\\fbserver.exe")(s);
         s.vinculos = {"C:\\FB25"};
       },
       TextoVinculoEnRuta("C:\\FB25")},
      {"udf es un vínculo",
       [&](SistemaFalso& s) {
         // Here the instance folder itself is in order; a link one level below, at udf, is enough
         // to refuse it.
         servidor("bin\\fbserver.exe")(s);
         s.vinculos = {fb + "udf"};
       },
       TextoVinculoEnRuta(fb + "udf")},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    SistemaFalso sistema;
    c.preparar(sistema);
    // Counted after the setup, because one case adds a folder of its own.
    const std::size_t antes = sistema.carpetas.size();
    EXPECT_EQ(ProblemaCarpetaInstancia(sistema, kFb).value_or(""), c.problema);
    EXPECT_EQ(sistema.carpetas.size(), antes) << "a folder was created";
  }
}

// A deployment that would succeed: a registered instance and the three files waiting in
// C:\Descargas. Tests change one thing before calling Completar.
struct Completado : EntornoPrueba {
  Completado() {
    RegistrarFirebird(V::V32, kFb);
    for (const char* f : {"vqxudfs.dll", "vqxudfsC.dll", "security2.fdb"})
      sistema.archivos[std::string("C:\\Descargas\\") + f] = std::string("archivo ") + f;
  }
  // Reads the registry on each call, so changes made after construction count.
  ResultadoDespliegue Completar() {
    return CompletarArchivosFirebird(sistema, LeerInstalacionFirebird(registro, red));
  }
};

// Each file on its own: created new where nothing is, kept where a file is, and a link or a
// folder in its place is that file's problem; never the shell's copy, never a folder made.
TEST(CompletarArchivos, CadaArchivoSegunLoQueHay) {
  Completado c;
  const std::string fb = kFb;
  // Differs from the text of the file in C:\Descargas, so an overwrite would show in the contents
  // checked below.
  c.sistema.archivos[fb + "security2.fdb"] = "usuarios de este servidor";
  c.sistema.vinculos = {fb + "udf\\vqxudfsC.dll"};
  const ResultadoDespliegue r = c.Completar();
  EXPECT_EQ(r.rutaFirebird, fb);
  using P = std::pair<std::string, std::string>;
  // Three files, three outcomes: vqxudfs.dll is copied, security2.fdb is kept and vqxudfsC.dll is
  // a problem. One refused file does not stop the others.
  EXPECT_EQ(r.copiados, (std::vector<P>{{"C:\\Descargas\\vqxudfs.dll", fb + "udf\\vqxudfs.dll"}}));
  EXPECT_EQ(c.sistema.copias, r.copiados) << "created new, through the chain";
  EXPECT_TRUE(c.sistema.copiasShell.empty());
  EXPECT_TRUE(c.sistema.carpetas.empty());
  EXPECT_EQ(r.conservados, std::vector<std::string>{fb + "security2.fdb"});
  EXPECT_EQ(c.sistema.archivos[fb + "security2.fdb"], "usuarios de este servidor");
  ASSERT_EQ(r.problemas.size(), 1u);
  EXPECT_EQ(r.problemas[0].archivo, fb + "udf\\vqxudfsC.dll");
  EXPECT_EQ(r.problemas[0].texto,
            TextoNoEsArchivoComun(kArchivoDelServidor, fb + "udf\\vqxudfsC.dll"));
  EXPECT_EQ(r.problemas[0].texto,
            "El archivo del servidor C:\\FB25\\udf\\vqxudfsC.dll no es un archivo común: es un "
            "vínculo simbólico, un punto de unión o una carpeta, y la instalación no escribe a "
            "través de él. Reemplácelo por un archivo común y ejecute nuevamente la instalación.");
}

// The instance folder refused: nothing at all is copied, one problem for the deployment.
TEST(CompletarArchivos, NadaEnUnaCarpetaRechazada) {
  struct Caso {
    const char* nombre;
    std::function<void(Completado&)> preparar;
    std::string problema;
  };
  const std::string fb = kFb;
  const Caso casos[] = {
      {"no existe", [](Completado& c) { c.sistema.archivos.erase("C:\\FB25\\bin\\fbserver.exe"); },
       TextoInstanciaNoExiste(fb)},
      {"sin programa servidor",
       [](Completado& c) {
         c.sistema.archivos.erase("C:\\FB25\\bin\\fbserver.exe");
         // The fake takes a folder to exist if something lies under it or it is listed here.
         // Erasing the server alone gives the "no existe" case; this entry keeps C:\FB25 in place,
         // so what is missing is the program.
         c.sistema.carpetas = {"C:\\FB25"};
       },
       TextoInstanciaSinServidor(fb)},
      {"la instancia es un vínculo", [](Completado& c) { c.sistema.vinculos = {"C:\\FB25"}; },
       TextoVinculoEnRuta("C:\\FB25")},
      {"udf es un vínculo", [fb](Completado& c) { c.sistema.vinculos = {fb + "udf"}; },
       TextoVinculoEnRuta(fb + "udf")},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    Completado c;
    caso.preparar(c);
    const std::size_t carpetas = c.sistema.carpetas.size();
    const ResultadoDespliegue r = c.Completar();
    EXPECT_TRUE(c.sistema.copias.empty());
    EXPECT_TRUE(c.sistema.copiasShell.empty());
    EXPECT_EQ(c.sistema.carpetas.size(), carpetas) << "a folder was created";
    // An empty path tells the caller that no instance folder was used.
    EXPECT_TRUE(r.rutaFirebird.empty());
    ASSERT_EQ(r.problemas.size(), 1u);
    // An empty file name marks a problem that is not about one file.
    EXPECT_EQ(r.problemas[0].archivo, "") << "the deployment as a whole";
    EXPECT_EQ(r.problemas[0].texto, caso.problema);
  }
}

// The copy's chain starts at the instance's parent, so that the instance folder is one of the
// levels it refuses as a link; an instance at a drive's root starts there.
TEST(CompletarArchivos, LaCadenaEmpiezaEnLaCarpetaQueContieneLaInstancia) {
  // Pairs of instance folder and expected base. "D:\\" has no parent, so its base is the drive
  // itself, "D:".
  const std::pair<std::string, std::string> casos[] = {
      {"C:\\Program Files\\Firebird\\Firebird_2_5\\", "C:\\Program Files\\Firebird"},
      {"D:\\", "D:"}};
  for (const auto& [fb, base] : casos) {
    SCOPED_TRACE(fb);
    EntornoPrueba e;
    e.RegistrarFirebird(V::V64, fb);
    e.sistema.archivos["C:\\Descargas\\vqxudfs.dll"] = "udf";
    (void)CompletarArchivosFirebird(e.sistema, LeerInstalacionFirebird(e.registro, e.red));
    ASSERT_FALSE(e.sistema.copias.empty());
    EXPECT_EQ(e.sistema.copias[0].second, fb + "udf\\vqxudfs.dll");
    // `bases` runs parallel to `copias`: entry 0 is the base given for the first copy.
    EXPECT_EQ(e.sistema.bases[0], base);
  }
}

// Right after the setup the shell's copy stays, replacing what is there; but not through a
// link on the way, nor over a link or a folder in a file's place.
TEST(CopiarArchivos, TrasElSetupNadaAtravesDeUnVinculo) {
  struct Caso {
    const char* nombre;
    std::vector<std::string> vinculos;
    // Three copies when nothing is refused, two when a single file is, and none when the folder or
    // udf is a link.
    std::size_t copiasShell;
    std::vector<ProblemaDespliegue> problemas;
  };
  const std::string fb = kFb;
  const Caso casos[] = {
      {"ninguno", {}, 3, {}},
      {"la instancia", {"C:\\FB25"}, 0,
       {{"", kSinArchivosServidor + TextoVinculoEnRuta("C:\\FB25")}}},
      {"udf", {fb + "udf"}, 0, {{"", kSinArchivosServidor + TextoVinculoEnRuta(fb + "udf")}}},
      {"security2.fdb", {fb + "security2.fdb"}, 2,
       {{fb + "security2.fdb", TextoNoEsArchivoComun(kArchivoDelServidor, fb + "security2.fdb")}}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    EntornoPrueba e;
    e.RegistrarFirebird(V::V64, kFb);
    // The base folder ends in a slash here, while the expected paths use a backslash; the
    // destinations must come out the same.
    e.ServidorConBase("C:\\FB25/", "clave");
    // Old contents at the destination tell a replaced file from one left alone.
    e.sistema.archivos[fb + "udf\\vqxudfs.dll"] = "de antes";
    e.sistema.archivos["C:\\Descargas\\vqxudfs.dll"] = "nuevo";
    e.sistema.vinculos = c.vinculos;
    const ResultadoDespliegue r =
        CopiarArchivosFirebird(e.servicios, e.sistema, LeerInstalacionFirebird(e.registro, e.red),
                               e.red, [](const std::string&) {}, "clave");
    EXPECT_EQ(e.sistema.copiasShell.size(), c.copiasShell);
    // Must stop the test on a mismatch, since the loop uses the same index for both lists.
    ASSERT_EQ(r.problemas.size(), c.problemas.size());
    for (std::size_t i = 0; i < r.problemas.size(); ++i) {
      EXPECT_EQ(r.problemas[i].archivo, c.problemas[i].archivo);
      EXPECT_EQ(r.problemas[i].texto, c.problemas[i].texto);
    }
    // Where the shell copied at all, the old library was replaced; that includes the case where
    // only security2.fdb is refused. With no copies it keeps "de antes".
    EXPECT_EQ(e.sistema.archivos[fb + "udf\\vqxudfs.dll"], c.copiasShell ? "nuevo" : "de antes");
  }
}

}  // namespace
}  // namespace vqx::prueba
