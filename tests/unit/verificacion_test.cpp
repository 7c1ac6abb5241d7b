// The judge, against doubles: each check fails alone and says what it found; the run's check
// and the check-only mode (/COMPROBAR) judge one machine the same way.
#include <gtest/gtest.h>

#include <functional>

#include "firebird/textos.hpp"
#include "installer/motor.hpp"
#include "installer/textos.hpp"
#include "installer/verificacion.hpp"
#include "entorno_prueba.hpp"

namespace vqx::prueba {
namespace {

// The same text is encrypted into the record, handed to the judge as the expected password and
// accepted by the service double, so a sound machine agrees in all three places.
constexpr char kClave[] = "Clave del Módulo 1";
constexpr char kDatos[] = "D:\\C\\Ravozo QX\\2023";
// Lies inside kDatos and has to change with it: the record's "Archivos" names the folder, and the
// cases alter or erase this entry to damage the file in it.
constexpr char kSemilla[] = "D:\\C\\Ravozo QX\\2023\\vantraxx.mqx";
constexpr char kSeguridad[] = "C:\\FB\\security2.fdb";
// The key as the problem texts spell it, hive included; the cases plant and delete through kModulo
// instead.
const std::string kRegistro = "HKEY_LOCAL_MACHINE\\Software\\Vantra\\Ravozo Qx 2023";
// Start of the problem for a login that could not be tried or gave no clear answer. A refused
// password has a text of its own.
const std::string kNoSePudo =
    "No se pudo comprobar la clave SYSDBA en el servidor Firebird local: ";

// A machine as a sound run of type "S" left it, with what that run wrote and copied.
struct Juzgado : EntornoPrueba {
  BitacoraMemoria log;
  // "Clave SysDba" is left out on purpose: the record holds it encrypted, and the run's
  // expectation of it travels in claveEsperada.
  ValoresModulo escritos = {{"Archivos", kDatos},  {"Base de datos", "E:\\B\\Ravozo QX\\2023"},
                            {"Tipo", "S"},         {"Servidor", "localhost"},
                            {"Version Qx", "2"},   {"Programa", "C:\\Tributa"}};
  Expectativa e;
  // The texts of the last verdict only, refilled by each call to Juzgar.
  std::vector<std::string> problemas;

  Juzgado() {
    for (const auto& [n, v] : escritos) PlantarTexto(kModulo, n, v);
    PlantarTexto(kModulo, "Clave SysDba", cifrado.EncriptarCadena(kClave));
    sistema.carpetas.push_back(kDatos);
    // One assignment gives source and copy the same content, which is what the comparison of a
    // copied file needs to pass.
    sistema.archivos["C:\\Tributa\\vantraxx.mqx"] = sistema.archivos[kSemilla] = "semilla";
    RegistrarFirebird(RegistroMemoria::Vista::V32, "C:\\FB\\");
    // Each server file has its own relative name as content, so two different files never compare
    // equal by accident.
    for (const char* f : {"udf\\vqxudfs.dll", "udf\\vqxudfsC.dll", "security2.fdb"})
      sistema.archivos[std::string("C:\\FB\\") + f] = f;
    // The package's copy repeats the content planted for C:\FB\security2.fdb, since the two are
    // paired below as source and destination.
    sistema.archivos["C:\\App\\security2.fdb"] = "security2.fdb";
    // Points at this object's own member, so what Poner changes later reaches the judge. A copied
    // Juzgado would still point at the values of the first one.
    e.escritos = &escritos;
    e.claveEsperada = kClave;
    e.tituloAplicativo = "VANTRA Cobalto o VANTRA QX";
    // Pairs of source and destination, and their order matters: one case drops the first pair to
    // say the seed was not copied, another drops the last to say the same of the security
    // database.
    e.copiados = {{"C:\\Tributa\\vantraxx.mqx", kSemilla}, {"C:\\App\\security2.fdb", kSeguridad}};
    servicios.clavesAceptadas = {kClave};
    servicios.respuesta = {1};
  }
  // The local port held by a process running `imagen` (a registered server's, or another's).
  void Puerto(const std::string& imagen) {
    // Replaces whatever listeners the double had, so the process set here is the only one the
    // judge can find on the port.
    red.escuchas = {RedFalsa::Escucha(3050)};
    // The number only links the listener to its image path in the next line; it has to be the same
    // in both.
    red.escuchas[0].proceso = 77;
    red.imagenes[77] = imagen;
  }
  Veredicto Juzgar() {
    // Built anew on each call, as is the reading of the Firebird registration below, so damage
    // done after the constructor is seen.
    RegistroModulo modulo(entorno.registro);
    Veredicto v = JuzgarInstalacion(e, entorno.firebird.Leer(), modulo, entorno, log);
    problemas.clear();
    for (const Hallazgo& h : v.hallazgos) problemas.push_back(h.texto);
    return v;
  }
  // The check-only mode on the same machine: it knows neither what a run wrote nor its copies.
  Resultado Comprobar() { return ComprobarLoInstalado(std::nullopt, entorno, informe); }
};

TEST(Juicio, TodoComoSeEscribioNoDaProblemas) {
  Juzgado j;
  // True here means that a record was found and judged, not that it is sound; soundness is the
  // empty list checked next.
  EXPECT_TRUE(j.Juzgar().registro);
  EXPECT_TRUE(j.problemas.empty()) << ::testing::PrintToString(j.problemas);
  // An ASSERT because the next lines index the first call. Exactly one login is expected.
  ASSERT_EQ(j.servicios.llamadas.size(), 1u);
  EXPECT_EQ(j.servicios.llamadas[0].usuario, "SYSDBA");
  // Compared inside EXPECT_TRUE so that a failure does not print the password, as EXPECT_EQ would.
  EXPECT_TRUE(j.servicios.llamadas[0].clave == kClave);
  EXPECT_NE(j.log.Todo().find("\"Clave SysDba\" = (cifrada)"), std::string::npos);
  EXPECT_EQ(j.log.Todo().find(kClave), std::string::npos) << "the password is never noted";
}

// Each defect of the machine and the problem it gives (the start of its text), in the run's
// check, which knows what the run wrote and copied, and in the check-only mode, which knows
// neither: the one judge, two ways in.
struct Defecto {
  const char* nombre;
  // Runs on a freshly built sound machine, once for each mode, so it must not rely on what another
  // case or the other mode did.
  std::function<void(Juzgado&)> estropear;
  std::string enLaCorrida;                      // the one problem; empty: none
  // An empty string differs from nullopt: it says the check-only mode finds nothing. With "Tipo"
  // changed from "S" to "C" the run reports a mismatch, but "C" is a valid type, so the check-only
  // mode is silent.
  std::optional<std::string> enLaComprobacion = std::nullopt;  // nullopt: the same
};

// The value as the run wrote it and as the record holds it: only its rule can fail.
std::function<void(Juzgado&)> Poner(const char* nombre, std::string valor) {
  // Keeps the pointer, not a copy of the name, so callers must pass literals or other text that
  // outlives the case table.
  return [nombre, valor](Juzgado& j) {
    // Without this change the run would also see a value different from the one it wrote, and the
    // case would no longer isolate the rule.
    for (auto& [n, v] : j.escritos)
      if (n == nombre) v = valor;
    j.PlantarTexto(kModulo, nombre, valor);
  };
}
std::function<void(Juzgado&)> Quitar(const char* nombre) {
  // Deletes from the 32-bit view, where the fixture's record lives, and leaves `escritos` as it
  // was: to the run, the value was written and is gone.
  return [nombre](Juzgado& j) { j.registro.BorrarValor(kModulo, kLectura32, nombre); };
}

TEST(Juicio, CadaDefectoEsUnaLineaQueLoDiceEnLaCorridaYEnLaComprobacion) {
  // The registry key, not the password: the word is the same in Spanish.
  const std::string clave = kRegistro;
  // Shared by the two cases in which the server refuses the login. The check-only mode has another
  // text for it, because it does not know which program's password was expected.
  const std::string rechazo =
      "El servidor Firebird local no acepta la clave SYSDBA del aplicativo VANTRA Cobalto o "
      "VANTRA QX: Tributa 2023 no podrá conectarse a sus bases de datos. Iguale la clave SYSDBA "
      "del servidor con la de ese aplicativo y ejecute nuevamente la instalación.";
  // Only the first half of the problem; each case adds the advice that follows from what the
  // service table shows.
  const std::string noAtiende =
      "El servidor Firebird no está atendiendo en LocalHost, puerto 3050: Tributa 2023 no podrá "
      "conectarse a sus bases de datos. ";
  // Returns a function that owns a copy of the services, so the list is still there when the loop
  // runs it, twice per case.
  const auto sinServidor = [](std::vector<ServicioSistema> servicios) {
    return [servicios](Juzgado& j) {
      j.red.escuchas.clear();
      j.red.servicios = servicios;
    };
  };
  // Each case must yield at most one problem in each mode. Expected texts are compared as
  // beginnings, so a case may stop as soon as its text tells the problem apart.
  const Defecto casos[] = {
      // The record.
      {"valor distinto del escrito", [](Juzgado& j) { j.PlantarTexto(kModulo, "Tipo", "C"); },
       "El valor \"Tipo\" de " + clave + " quedó con \"C\" en lugar de \"S\".", ""},
      {"sin Servidor", Quitar("Servidor"), "Falta el valor \"Servidor\" en " + clave + "."},
      {"sin Archivos", Quitar("Archivos"), "Falta el valor \"Archivos\" en " + clave + "."},
      {"sin Programa", Quitar("Programa"), "Falta el valor \"Programa\""},
      {"sin Clave SysDba", Quitar("Clave SysDba"), "Falta el valor \"Clave SysDba\""},
      {"valor que no es texto",
       [](Juzgado& j) {
         // The length is given because the bytes contain zeros, at the first of which a plain
         // string would end. Little-endian they make 2, a permitted number, so only the value's
         // type is wrong.
         j.registro.Plantar(RegistroMemoria::Vista::V32, kModulo, "Version Qx",
                            ValorRegistro{kRegDword, std::string("\2\0\0\0", 4)});
       },
       "El valor \"Version Qx\" de " + clave + " no es de texto."},
      {"Version Qx fuera de su regla", Poner("Version Qx", "7"),
       "El valor \"Version Qx\" de " + clave + " es \"7\": debe ser 2 o 4."},
      {"Tipo en minúscula", Poner("Tipo", "s"),
       "El valor \"Tipo\" de " + clave + " es \"s\": debe ser S o C."},
      {"Archivos relativa", Poner("Archivos", "C\\Ravozo QX\\2023"),
       "El valor \"Archivos\" de " + clave +
           " es \"C\\Ravozo QX\\2023\": debe ser una ruta completa (C:\\... o "
           "\\\\servidor\\...), sin partes \".\" ni \"..\"."},
      {"Archivos con \"..\"", Poner("Archivos", "D:\\C\\Ravozo QX\\2023\\.."),
       "El valor \"Archivos\" de " + clave + " es \"D:\\C\\Ravozo QX\\2023\\..\": debe ser"},
      {"Base de datos de la unidad actual", Poner("Base de datos", "\\Ravozo QX\\2023"),
       "El valor \"Base de datos\""},
      {"Base de datos relativa a su unidad", Poner("Base de datos", "E:Ravozo QX\\2023"),
       "El valor \"Base de datos\""},
      {"Base de datos con \".\"", Poner("Base de datos", "E:\\B\\.\\Ravozo QX\\2023"),
       "El valor \"Base de datos\""},
      {"Programa relativa", Poner("Programa", "Tributa"),
       "El valor \"Programa\" de " + clave +
           " es \"Tributa\": debe estar vacío o ser una ruta completa, sin partes \".\" ni "
           "\"..\"."},
      {"Programa con \"..\"", Poner("Programa", "C:\\Tributa\\..\\Tributa"),
       "El valor \"Programa\""},
      {"Programa vacío", Poner("Programa", ""), ""},
      {"clave de otro: solo la corrida sabe cuál espera",
       [](Juzgado& j) {
         // The recorded password can be decrypted but is not the one the run expects.
         j.PlantarTexto(kModulo, "Clave SysDba", j.cifrado.EncriptarCadena("otra"));
         // The server takes the recorded password, so the login adds no second problem, and the
         // check-only mode, which has no expectation, finds nothing wrong.
         j.servicios.clavesAceptadas = {"otra"};
       },
       "El valor \"Clave SysDba\" de " + clave + " no corresponde a la clave SYSDBA del "
       "aplicativo VANTRA Cobalto o VANTRA QX.", ""},
      {"clave ilegible", [](Juzgado& j) { j.PlantarTexto(kModulo, "Clave SysDba", "basura"); },
       "El valor \"Clave SysDba\" de " + clave +
           " no se puede descifrar: El doble del cifrado no reconoce el texto."},
      // The data folder and its file.
      {"sin carpeta", [](Juzgado& j) { j.sistema.carpetas.clear(); },
       "La carpeta de datos D:\\C\\Ravozo QX\\2023 no existe."},
      {"semilla distinta: solo la corrida la copió",
       [](Juzgado& j) { j.sistema.archivos[kSemilla] = "otra"; },
       "El archivo inicial D:\\C\\Ravozo QX\\2023\\vantraxx.mqx no es igual a su origen "
       "C:\\Tributa\\vantraxx.mqx.", ""},
      {"semilla ausente", [](Juzgado& j) { j.sistema.archivos.erase(kSemilla); },
       "El archivo inicial D:\\C\\Ravozo QX\\2023\\vantraxx.mqx no está."},
      {"semilla conservada y distinta de la del programa: se busca, no se compara",
       [](Juzgado& j) {
         // Takes out the seed's pair: the run kept an existing file, so its content may differ and
         // only its presence counts.
         j.e.copiados.erase(j.e.copiados.begin());
         j.sistema.archivos[kSemilla] = "datos del módulo";
       },
       ""},
      {"lo que la corrida ya listó no se repite",
       [](Juzgado& j) {
         j.sistema.archivos.erase(kSemilla);
         // Subject and path together silence the finding for this one file. The check-only mode
         // receives no such list and reports it.
         j.e.yaInformados.push_back({Sujeto::ArchivoDatos, kSemilla, "ya"});
       },
       "", "El archivo inicial D:\\C\\Ravozo QX\\2023\\vantraxx.mqx no está."},
      // The server files.
      {"archivo del servidor copiado y distinto: solo la corrida lo copió",
       [](Juzgado& j) { j.sistema.archivos[kSeguridad] = "usada"; },
       "El archivo del servidor C:\\FB\\security2.fdb no es igual a su origen "
       "C:\\App\\security2.fdb.", ""},
      {"archivo del servidor propio, distinto del paquete: basta que esté",
       [](Juzgado& j) {
         // Takes out the security database's pair, so a server that keeps its own users is not
         // reported as different from the package.
         j.e.copiados.pop_back();
         j.sistema.archivos[kSeguridad] = "usuarios de este servidor";
       },
       ""},
      {"archivo del servidor que falta",
       [](Juzgado& j) { j.sistema.archivos.erase("C:\\FB\\udf\\vqxudfsC.dll"); },
       "El archivo del servidor C:\\FB\\udf\\vqxudfsC.dll no está."},
      {"un despliegue que falló entero cubre cada archivo del servidor",
       [](Juzgado& j) {
         j.sistema.archivos.erase("C:\\FB\\udf\\vqxudfs.dll");
         // An empty path stands for the whole subject: the missing vqxudfs.dll is covered although
         // it is not named.
         j.e.yaInformados.push_back({Sujeto::ArchivoServidor, "", "ya"});
       },
       "", "El archivo del servidor C:\\FB\\udf\\vqxudfs.dll no está."},
      // The local server.
      {"servidor que rechaza la clave", [](Juzgado& j) { j.servicios.clavesAceptadas = {"otra"}; },
       rechazo, kServidorRechazaClaveModulo},
      {"rechazo reconocido por su código aunque el texto sea otro",
       [](Juzgado& j) {
         // The hook runs at the login attempt and throws in the server's place. The translated
         // text does not carry the English wording, so the code alone must lead to the refusal
         // text.
         j.servicios.antes = [](const ServiciosFalsos::Llamada&) {
           throw ErrorFirebird(335544472, "Su nombre de usuario y contraseña no están definidos.");
         };
       },
       rechazo, kServidorRechazaClaveModulo},
      {"instalación cliente: no se pregunta al servidor local",
       [](Juzgado& j) {
         // Poner only builds the function; the second pair of parentheses applies it to this
         // machine, in the record and in `escritos` alike.
         Poner("Tipo", "C")(j);
         // A password the server would refuse: asking it at all would show up as a problem.
         j.servicios.clavesAceptadas = {"otra"};
       },
       ""},
      {"instalación cliente: que nada escuche no importa",
       [](Juzgado& j) {
         Poner("Tipo", "C")(j);
         // With type "S" this same change is a problem, as the cases below show; with type "C" the
         // local port is not needed.
         j.red.escuchas.clear();
       },
       ""},
      {"nada escucha y la tabla de servicios no muestra el de Firebird",
       sinServidor({{"Spooler", "C:\\Windows\\System32\\spoolsv.exe"},
                    {"FirebirdServerOtra", "\"C:\\Otra\\bin\\fbserver.exe\" -s Otra"}}),
       noAtiende + "Inicie el servicio de Firebird y ejecute nuevamente la instalación."},
      {"nada escucha: se nombra el servicio del servidor registrado",
       sinServidor({{"FirebirdGuardianDefaultInstance", "\"C:\\FB\\bin\\fbguard.exe\" -s"},
                    {"FirebirdServerDefaultInstance",
                     "C:\\FB\\bin\\FBSERVER.EXE -s DefaultInstance"}}),
       noAtiende + "Inicie el servicio de Windows \"FirebirdServerDefaultInstance\" y ejecute "
                   "nuevamente la instalación."},
      {"nada escucha: o el de su Guardian",
       sinServidor({{"FirebirdGuardianDefaultInstance", "\"C:\\FB\\bin\\fbguard.exe\" -s"}}),
       noAtiende + "Inicie el servicio de Windows \"FirebirdGuardianDefaultInstance\""},
      {"nada escucha y la tabla de servicios no se puede leer",
       [](Juzgado& j) {
         j.red.escuchas.clear();
         // An unreadable service table must not replace the real problem or add another: the
         // advice falls back to the general one, without a service name.
         j.red.serviciosIlegibles = true;
       },
       noAtiende + "Inicie el servicio de Firebird y"},
      {"algo escucha y no responde como servidor",
       [](Juzgado& j) {
         j.servicios.antes = [](const ServiciosFalsos::Llamada&) {
           // Unlike the refusal above, this code is passed on as it came, number and text, after
           // the general beginning.
           throw ErrorFirebird(335544721, "Unable to complete network request.");
         };
       },
       kNoSePudo + "Error de Firebird 335544721: Unable to complete network request."},
      {"no respondió a tiempo: dice qué hacer",
       [](Juzgado& j) {
         j.servicios.antes = [](const ServiciosFalsos::Llamada&) {
           // Thrown as an installer error, not a Firebird one, so its text follows the beginning
           // without a code.
           throw ErrorInstalador(TextoSinRespuesta("LocalHost"));
         };
       },
       kNoSePudo + "El servidor Firebird de LocalHost no respondió a tiempo. Reinicie el "
                   "servicio de Firebird y ejecute nuevamente la instalación."},
      {"sin biblioteca cliente",
       [](Juzgado& j) {
         j.servicios.sinCliente = ErrorInstalador("No se encontró la biblioteca cliente.");
       },
       kNoSePudo + "No se encontró la biblioteca cliente."},
      {"un programa ajeno en el puerto no recibe la clave",
       [](Juzgado& j) { j.Puerto("C:\\Usuarios\\x\\fbserver.exe"); }, kNoSePudo},
      {"el servidor registrado en el puerto", [](Juzgado& j) { j.Puerto("C:\\FB\\bin\\fbserver.exe"); },
       ""},
  };
  // Each case runs twice on separate machines, first as the run's check and then as the check-only
  // mode.
  for (const Defecto& d : casos) {
    SCOPED_TRACE(d.nombre);
    {
      SCOPED_TRACE("en la corrida");
      Juzgado j;
      d.estropear(j);
      j.Juzgar();
      // Never an ASSERT in the loop: a case that fails must not hide the ones after it.
      if (d.enLaCorrida.empty()) {
        EXPECT_TRUE(j.problemas.empty()) << ::testing::PrintToString(j.problemas);
      } else if (j.problemas.size() != 1) {
        ADD_FAILURE() << "not one problem: " << ::testing::PrintToString(j.problemas);
      } else {
        // rfind with position 0 gives 0 only if the problem begins with the expected text.
        EXPECT_EQ(j.problemas[0].rfind(d.enLaCorrida, 0), 0u) << j.problemas[0];
        // The log must carry the same text as the verdict, after its own prefix.
        EXPECT_NE(j.log.Todo().find("Problema: " + j.problemas[0]), std::string::npos);
      }
    }
    SCOPED_TRACE("en la comprobación");
    Juzgado c;
    d.estropear(c);
    // Taken after the damage is done, so the case's own changes are not mistaken for something the
    // check wrote.
    const auto archivos = c.sistema.archivos;
    const std::size_t valores = c.registro.CantidadValores(RegistroMemoria::Vista::V32, kModulo);
    const Resultado r = c.Comprobar();
    // value_or returns a temporary; binding it to a const reference keeps it alive to the end of
    // the loop body.
    const std::string& problema = d.enLaComprobacion.value_or(d.enLaCorrida);
    if (problema.empty()) {
      EXPECT_EQ(r.codigo, CodigoSalida::Instalado) << ::testing::PrintToString(r.problemas);
    } else {
      EXPECT_EQ(r.codigo, CodigoSalida::ConProblemas);
      if (r.problemas.size() != 1)
        ADD_FAILURE() << "not one problem: " << ::testing::PrintToString(r.problemas);
      else
        EXPECT_EQ(r.problemas[0].rfind(problema, 0), 0u) << r.problemas[0];
    }
    // The check writes nothing.
    EXPECT_EQ(c.sistema.archivos, archivos);
    // Compares the number of values under the module's key, which changes if the check adds or
    // deletes one.
    EXPECT_EQ(c.registro.CantidadValores(RegistroMemoria::Vista::V32, kModulo), valores);
    EXPECT_TRUE(c.sistema.copias.empty() && c.sistema.copiasShell.empty() &&
                c.sistema.ejecutados.empty());
  }
}

TEST(Juicio, ArchivosDelServidorAntesDeEntrarAlServidorYElPuertoMiradoJustoAntes) {
  // A login writes to the security database: the comparison must already be done by then; and
  // who listens is looked at right before the login, not taken from an earlier look.
  Juzgado j;
  // Starts false so that the test fails if the login never happens and the hook never runs.
  bool comparadoAntes = false;
  // No real count is negative, so -1 in a failure means the hook did not run.
  int lecturasDeTablas = -1;
  j.servicios.antes = [&](const ServiciosFalsos::Llamada&) {
    // The judge names the file in its log when it examines it, so finding the path here proves
    // that step came before the login.
    comparadoAntes = j.log.Todo().find(kSeguridad) != std::string::npos;
    lecturasDeTablas = j.red.consultas;
    // From now on the file differs from its source. A comparison made after the login would report
    // it, and the empty list below would fail.
    j.sistema.archivos[kSeguridad] = "escrita por el servidor";
  };
  j.Juzgar();
  EXPECT_TRUE(comparadoAntes);
  // One reading at the moment of the login: zero would mean nobody looked at the port, two that an
  // earlier look was made as well.
  EXPECT_EQ(lecturasDeTablas, 1);
  EXPECT_TRUE(j.problemas.empty()) << ::testing::PrintToString(j.problemas);
}

TEST(Juicio, SinRegistroNoHayNadaQueJuzgarYUnaClaveIlegibleEsUnError) {
  Juzgado sin;
  sin.registro = RegistroMemoria();
  // No list of written values means no run claims to have written the record, so its absence is a
  // state and not a problem.
  sin.e.escritos = nullptr;
  EXPECT_FALSE(sin.Juzgar().registro);
  EXPECT_TRUE(sin.problemas.empty());
  // After a run that wrote it, a missing record is its problem.
  Juzgado corrida;
  // Here `escritos` is still set, and the same empty registry becomes a failure.
  corrida.registro = RegistroMemoria();
  corrida.Juzgar();
  // One problem for the whole record, not one for each value it lacks.
  ASSERT_EQ(corrida.problemas.size(), 1u);
  // A key that refuses to be read is not "not installed".
  Juzgado denegado;
  denegado.registro.Denegar(kModulo);
  // An exception, because a verdict without a record would read as if nothing were installed.
  EXPECT_THROW(denegado.Juzgar(), ErrorInstalador);
}

}  // namespace
}  // namespace vqx::prueba
