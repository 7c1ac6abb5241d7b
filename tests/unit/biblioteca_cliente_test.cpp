/*
 * Checks which client library files are tried, and in what order, for a given Firebird
 * registration, and what the client does when none of them serves. The first tests plant the
 * DefaultInstance value in one or both views of an in-memory registry and compare the whole
 * candidate list. The others hand ClienteFbClient paths, or a function that supplies them, and
 * look at the error from its first query, so they need neither Firebird nor its library.
 */
#include "firebird/biblioteca_cliente.hpp"

#include <gtest/gtest.h>

#include "firebird/cliente_fbclient.hpp"
#include "platform/error.hpp"
#include "tests/unit/dobles.hpp"
#include "tests/unit/registro_memoria.hpp"

namespace vqx::prueba {
namespace {

using V = RegistroMemoria::Vista;

constexpr char kInstancias[] = "SOFTWARE\\Firebird Project\\Firebird Server\\Instances";
constexpr char kSistema[] = "C:\\windows\\system32";

// The two views are independent: a test may register a different folder in each, or in just one.
void Registrar(RegistroMemoria& r, V vista, const std::string& instancia) {
  r.Plantar(vista, kInstancias, "DefaultInstance", ValorRegistro{kRegSz, instancia});
}

using Lista = std::vector<std::string>;

// The candidates for the machine's registration as it is now.
Lista Candidatas(RegistroMemoria& r, const std::string& carpetaSistema) {
  // Reading the installation also asks for a network object; a fake left at its defaults is enough
  // for these cases.
  RedFalsa red;
  return CandidatasBibliotecaCliente(LeerInstalacionFirebird(r, red), carpetaSistema);
}

TEST(CandidatasBibliotecaCliente, SinFirebirdRegistradoSoloLaCarpetaDelSistema) {
  RegistroMemoria r;
  // The system folder is given without and then with its final backslash; both must produce a path
  // with exactly one separator.
  EXPECT_EQ(Candidatas(r, kSistema), Lista{"C:\\windows\\system32\\gds32.dll"});
  EXPECT_EQ(Candidatas(r, "C:\\windows\\system32\\"),
            Lista{"C:\\windows\\system32\\gds32.dll"});
}

TEST(CandidatasBibliotecaCliente, LaInstanciaRegistradaEnCadaVista) {
  // A usable folder adds two candidates after the system one, bin first: two different folders
  // give 1 + 2 + 2 = 5 entries. The same folder in both views gives 3, in the spelling of the
  // 64-bit view, and case is ignored for accented letters too.
  const struct {
    const char* caso;
    // An empty optional plants nothing, while an empty text plants a value without content; both
    // must add no candidate.
    std::optional<std::string> en64, en32;
    Lista esperada;
  } casos[] = {
      {"64 bits", "C:\\Program Files\\Firebird\\Firebird_2_5\\", std::nullopt,
       {"C:\\windows\\system32\\gds32.dll",
        "C:\\Program Files\\Firebird\\Firebird_2_5\\bin\\fbclient.dll",
        "C:\\Program Files\\Firebird\\Firebird_2_5\\fbclient.dll"}},
      {"32 bits sin barra final", std::nullopt, "C:\\Program Files (x86)\\Firebird\\Firebird_2_5",
       {"C:\\windows\\system32\\gds32.dll",
        "C:\\Program Files (x86)\\Firebird\\Firebird_2_5\\bin\\fbclient.dll",
        "C:\\Program Files (x86)\\Firebird\\Firebird_2_5\\fbclient.dll"}},
      {"las dos: primero 64", "D:\\FB3\\", "C:\\FB25\\",
       {"C:\\windows\\system32\\gds32.dll", "D:\\FB3\\bin\\fbclient.dll", "D:\\FB3\\fbclient.dll",
        "C:\\FB25\\bin\\fbclient.dll", "C:\\FB25\\fbclient.dll"}},
      {"la misma en las dos", "C:\\FB25\\", "c:\\fb25\\",
       {"C:\\windows\\system32\\gds32.dll", "C:\\FB25\\bin\\fbclient.dll",
        "C:\\FB25\\fbclient.dll"}},
      {"la misma, mayúsculas no ASCII", "C:\\Compañía\\FB\\", "c:\\COMPAÑÍA\\fb\\",
       {"C:\\windows\\system32\\gds32.dll", "C:\\Compañía\\FB\\bin\\fbclient.dll",
        "C:\\Compañía\\FB\\fbclient.dll"}},
      {"ruta de red", "\\\\servidor\\fb\\", std::nullopt,
       {"C:\\windows\\system32\\gds32.dll", "\\\\servidor\\fb\\bin\\fbclient.dll",
        "\\\\servidor\\fb\\fbclient.dll"}},
      // What is not a full path would be searched for: never taken.
      {"relativa", "Firebird_2_5\\", ".\\", {"C:\\windows\\system32\\gds32.dll"}},
      {"vacía", "", std::nullopt, {"C:\\windows\\system32\\gds32.dll"}},
      {"raíz de unidad sin barra", "C:", "\\FB\\", {"C:\\windows\\system32\\gds32.dll"}},
  };
  for (const auto& c : casos) {
    RegistroMemoria r;
    if (c.en64) Registrar(r, V::V64, *c.en64);
    if (c.en32) Registrar(r, V::V32, *c.en32);
    EXPECT_EQ(Candidatas(r, kSistema), c.esperada) << c.caso;
  }
}

TEST(CandidatasBibliotecaCliente, UnValorQueNoEsTextoSeSalta) {
  RegistroMemoria r;
  // A value of the wrong type in the view that is read first must not stop the reading: the 32-bit
  // folder still gives its two candidates.
  r.Plantar(V::V64, kInstancias, "DefaultInstance", ValorRegistro{kRegDword, "\x01\0\0\0"});
  Registrar(r, V::V32, "C:\\FB25\\");
  EXPECT_EQ(Candidatas(r, kSistema),
            (Lista{"C:\\windows\\system32\\gds32.dll", "C:\\FB25\\bin\\fbclient.dll",
                   "C:\\FB25\\fbclient.dll"}));
}

TEST(CandidatasBibliotecaCliente, ClaveDenegadaEsComoNoRegistrada) {
  RegistroMemoria r;
  Registrar(r, V::V64, "C:\\FB25\\");
  // The key holds a good folder, so its absence from the list comes from the denial alone, which
  // raises no error.
  r.Denegar(kInstancias);
  EXPECT_EQ(Candidatas(r, kSistema), Lista{"C:\\windows\\system32\\gds32.dll"});
}

TEST(ClienteFbClient, SinBibliotecaEsUnErrorQueNombraLoQueProbo) {
  ClienteFbClient cliente({"/no/existe/libfbclient.so.2", "/tampoco/gds32.so"});
  try {
    cliente.Consultar("LocalHost", "SYSDBA", "x", {54});
    ADD_FAILURE() << "sin error";
  } catch (const ErrorFirebird& e) {
    // A library that cannot be loaded must not look like an answer from a server, because
    // ErrorFirebird is what carries server codes such as a refused login.
    ADD_FAILURE() << "no es un error del servidor: " << e.what();
  } catch (const ErrorInstalador& e) {
    const std::string m = e.what();
    EXPECT_EQ(m.rfind("No se encontró la biblioteca cliente de Firebird.", 0), 0u) << m;
    EXPECT_NE(m.find("/no/existe/libfbclient.so.2"), std::string::npos) << m;
    // Every path tried has to appear in the message, not just the last.
    EXPECT_NE(m.find("/tampoco/gds32.so"), std::string::npos) << m;
  }
  EXPECT_EQ(cliente.RutaCargada(), "");
}

TEST(ClienteFbClient, UnaBibliotecaSinLasFuncionesNoSirve) {
  // The C maths library is present on a glibc system and loads without trouble, so the failure
  // comes from the search for the Firebird functions.
  ClienteFbClient cliente({"libm.so.6"});
  try {
    cliente.Consultar("LocalHost", "SYSDBA", "x", {54});
    ADD_FAILURE() << "sin error";
  } catch (const ErrorInstalador& e) {
    EXPECT_NE(std::string(e.what()).find("no exporta isc_service_attach"), std::string::npos)
        << e.what();
  }
  // A file that loads but lacks the functions does not count as the loaded library.
  EXPECT_EQ(cliente.RutaCargada(), "");
}

TEST(ClienteFbClient, LasCandidatasSePreguntanOtraVezTrasUnFallo) {
  // Declared before the client, whose function holds a reference to it.
  int preguntas = 0;
  ClienteFbClient cliente([&preguntas] {
    ++preguntas;
    return std::vector<std::string>{"/no/existe/libfbclient.so.2"};
  });
  EXPECT_EQ(preguntas, 0);  // nothing is loaded before the first query
  for (int i = 0; i < 2; ++i) EXPECT_THROW(cliente.Consultar("LocalHost", "SYSDBA", "x", {54}), ErrorInstalador);
  // Two failed queries ask twice, so a failure is not remembered and a library that appears
  // between two queries can still be found.
  EXPECT_EQ(preguntas, 2);
}

}  // namespace
}  // namespace vqx::prueba
