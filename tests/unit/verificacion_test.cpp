// The judge, against doubles: each check fails alone and says what it found; the run's check
// and the check-only mode judge one machine the same way.
#include <gtest/gtest.h>

#include "installer/verificacion.hpp"
#include "entorno_prueba.hpp"

namespace vqx::prueba {
namespace {

constexpr char kClave[] = "Clave del Módulo 1";
constexpr char kDatos[] = "D:\\C\\Ravozo QX\\2023";
constexpr char kSemilla[] = "D:\\C\\Ravozo QX\\2023\\vantraxx.mqx";
constexpr char kSeguridad[] = "C:\\FB\\security2.fdb";
const std::string kRegistro = "HKEY_LOCAL_MACHINE\\Software\\Vantra\\Ravozo Qx 2023";
const std::string kNoSePudo =
    "No se pudo comprobar la clave SYSDBA en el servidor Firebird local: ";

// A machine as a sound run of type "S" left it, with what that run wrote and copied.
struct Juzgado : EntornoPrueba {
  BitacoraMemoria log;
  ValoresModulo escritos = {{"Archivos", kDatos},  {"Base de datos", "E:\\B\\Ravozo QX\\2023"},
                            {"Tipo", "S"},         {"Servidor", "localhost"},
                            {"Version Qx", "2"},   {"Programa", "C:\\Tributa"}};
  Expectativa e;
  std::vector<std::string> problemas;

  Juzgado() {
    for (const auto& [n, v] : escritos) PlantarTexto(kModulo, n, v);
    PlantarTexto(kModulo, "Clave SysDba", cifrado.EncriptarCadena(kClave));
    sistema.carpetas.push_back(kDatos);
    sistema.archivos["C:\\Tributa\\vantraxx.mqx"] = sistema.archivos[kSemilla] = "semilla";
    RegistrarFirebird(RegistroMemoria::Vista::V32, "C:\\FB\\");
    for (const char* f : {"udf\\vqxudfs.dll", "udf\\vqxudfsC.dll", "security2.fdb"})
      sistema.archivos[std::string("C:\\FB\\") + f] = f;
    sistema.archivos["C:\\App\\security2.fdb"] = "security2.fdb";
    e.escritos = &escritos;
    e.claveEsperada = kClave;
    e.tituloAplicativo = "VANTRA Cobalto o VANTRA QX";
    e.copiados = {{"C:\\Tributa\\vantraxx.mqx", kSemilla}, {"C:\\App\\security2.fdb", kSeguridad}};
    servicios.clavesAceptadas = {kClave};
    servicios.respuesta = {1};
  }
  // The local port held by a process running `imagen` (a registered server's, or another's).
  void Puerto(const std::string& imagen) {
    red.escuchas = {RedFalsa::Escucha(3050)};
    red.escuchas[0].proceso = 77;
    red.imagenes[77] = imagen;
  }
  Veredicto Juzgar() {
    Veredicto v = JuzgarInstalacion(e, entorno.firebird.Leer(), entorno, log);
    problemas = Textos(v.hallazgos);
    return v;
  }
};

TEST(Juicio, TodoComoSeEscribioNoDaProblemas) {
  Juzgado j;
  EXPECT_TRUE(j.Juzgar().registro);
  EXPECT_TRUE(j.problemas.empty()) << j.problemas.front();
  ASSERT_EQ(j.servicios.llamadas.size(), 1u);
  EXPECT_EQ(j.servicios.llamadas[0].usuario, "SYSDBA");
  EXPECT_TRUE(j.servicios.llamadas[0].clave == kClave);
  EXPECT_NE(j.log.Todo().find("\"Clave SysDba\" = (cifrada)"), std::string::npos);
  EXPECT_EQ(j.log.Todo().find(kClave), std::string::npos) << "the password is never noted";
}

TEST(Juicio, CadaFalloEsUnaLineaQueLoDice) {
  struct Caso {
    const char* nombre;
    std::function<void(Juzgado&)> estropear;
    std::string problema;  // the one problem; empty: none
  };
  const std::string clave = kRegistro;
  const Caso casos[] = {
      {"valor distinto", [](Juzgado& j) { j.PlantarTexto(kModulo, "Tipo", "C"); },
       "El valor \"Tipo\" de " + clave + " quedó con \"C\" en lugar de \"S\"."},
      {"valor que falta", [](Juzgado& j) { j.registro.BorrarValor(kModulo, kLectura32, "Servidor"); },
       "Falta el valor \"Servidor\" en " + clave + "."},
      {"valor que no es texto",
       [](Juzgado& j) {
         j.registro.Plantar(RegistroMemoria::Vista::V32, kModulo, "Version Qx",
                            ValorRegistro{kRegDword, std::string("\2\0\0\0", 4)});
       },
       "El valor \"Version Qx\" de " + clave + " no es de texto."},
      {"valor fuera de su regla",
       [](Juzgado& j) {
         j.escritos[4].second = "7";
         j.PlantarTexto(kModulo, "Version Qx", "7");
       },
       "El valor \"Version Qx\" de " + clave + " es \"7\": debe ser 2 o 4."},
      {"clave de otro",
       [](Juzgado& j) {
         j.PlantarTexto(kModulo, "Clave SysDba", j.cifrado.EncriptarCadena("otra"));
         j.servicios.clavesAceptadas = {"otra"};
       },
       "El valor \"Clave SysDba\" de " + clave + " no corresponde a la clave SYSDBA del "
       "aplicativo VANTRA Cobalto o VANTRA QX."},
      {"clave ilegible", [](Juzgado& j) { j.PlantarTexto(kModulo, "Clave SysDba", "basura"); },
       "El valor \"Clave SysDba\" de " + clave +
           " no se puede descifrar: El doble del cifrado no reconoce el texto."},
      {"sin carpeta", [](Juzgado& j) { j.sistema.carpetas.clear(); },
       "La carpeta de datos D:\\C\\Ravozo QX\\2023 no existe."},
      {"semilla distinta", [](Juzgado& j) { j.sistema.archivos[kSemilla] = "otra"; },
       "El archivo inicial D:\\C\\Ravozo QX\\2023\\vantraxx.mqx no es igual a su origen "
       "C:\\Tributa\\vantraxx.mqx."},
      {"semilla ausente", [](Juzgado& j) { j.sistema.archivos.erase(kSemilla); },
       "El archivo inicial D:\\C\\Ravozo QX\\2023\\vantraxx.mqx no está."},
      {"semilla conservada y distinta de la del programa: se busca, no se compara",
       [](Juzgado& j) {
         j.e.copiados.erase(j.e.copiados.begin());
         j.sistema.archivos[kSemilla] = "datos del módulo";
       },
       ""},
      {"archivo del servidor copiado y distinto",
       [](Juzgado& j) { j.sistema.archivos[kSeguridad] = "usada"; },
       "El archivo del servidor C:\\FB\\security2.fdb no es igual a su origen "
       "C:\\App\\security2.fdb."},
      {"archivo del servidor propio, distinto del paquete: basta que esté",
       [](Juzgado& j) {
         j.e.copiados.pop_back();
         j.sistema.archivos[kSeguridad] = "usuarios de este servidor";
       },
       ""},
      {"archivo del servidor que falta",
       [](Juzgado& j) { j.sistema.archivos.erase("C:\\FB\\udf\\vqxudfsC.dll"); },
       "El archivo del servidor C:\\FB\\udf\\vqxudfsC.dll no está."},
      {"lo que la corrida ya listó no se repite",
       [](Juzgado& j) {
         j.sistema.archivos.erase(kSemilla);
         j.e.yaInformados.push_back({Sujeto::ArchivoDatos, kSemilla, "ya"});
       },
       ""},
      {"servidor que rechaza la clave", [](Juzgado& j) { j.servicios.clavesAceptadas = {"otra"}; },
       "El servidor Firebird local no acepta la clave SYSDBA del aplicativo VANTRA Cobalto o "
       "VANTRA QX: Tributa 2023 no podrá conectarse a sus bases de datos. Iguale la clave SYSDBA "
       "del servidor con la de ese aplicativo y ejecute nuevamente la instalación."},
      {"rechazo reconocido por su código aunque el texto sea otro",
       [](Juzgado& j) {
         j.servicios.antes = [](const ServiciosFalsos::Llamada&) {
           throw ErrorFirebird(335544472, "Su nombre de usuario y contraseña no están definidos.");
         };
       },
       "El servidor Firebird local no acepta la clave SYSDBA del aplicativo VANTRA Cobalto o "
       "VANTRA QX: Tributa 2023 no podrá conectarse a sus bases de datos. Iguale la clave SYSDBA "
       "del servidor con la de ese aplicativo y ejecute nuevamente la instalación."},
      {"instalación cliente: no se pregunta al servidor local",
       [](Juzgado& j) {
         j.escritos[2].second = "C";
         j.PlantarTexto(kModulo, "Tipo", "C");
         j.servicios.clavesAceptadas = {"otra"};
       },
       ""},
      {"nada escucha: nada se pregunta",
       [](Juzgado& j) {
         j.red.escuchas.clear();
         j.servicios.clavesAceptadas = {"otra"};
       },
       ""},
      {"algo escucha y no responde como servidor",
       [](Juzgado& j) {
         j.servicios.antes = [](const ServiciosFalsos::Llamada&) {
           throw ErrorFirebird(335544721, "Unable to complete network request.");
         };
       },
       kNoSePudo + "Error de Firebird 335544721: Unable to complete network request."},
      {"no respondió a tiempo",
       [](Juzgado& j) {
         j.servicios.antes = [](const ServiciosFalsos::Llamada&) {
           throw ErrorInstalador("El servidor Firebird de LocalHost no respondió a tiempo.");
         };
       },
       kNoSePudo + "El servidor Firebird de LocalHost no respondió a tiempo."},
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
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    Juzgado j;
    c.estropear(j);
    j.Juzgar();
    if (c.problema.empty()) {
      EXPECT_TRUE(j.problemas.empty()) << j.problemas.front();
      continue;
    }
    ASSERT_EQ(j.problemas.size(), 1u) << (j.problemas.empty() ? "" : j.problemas[1]);
    EXPECT_EQ(j.problemas[0].rfind(c.problema, 0), 0u) << j.problemas[0];
    EXPECT_NE(j.log.Todo().find("Problema: " + j.problemas[0]), std::string::npos);
  }
}

TEST(Juicio, ArchivosDelServidorAntesDeEntrarAlServidorYElPuertoMiradoJustoAntes) {
  // A login writes to the security database: the comparison must already be done by then; and
  // who listens is looked at right before the login, not taken from an earlier look.
  Juzgado j;
  bool comparadoAntes = false;
  int lecturasDeTablas = -1;
  j.servicios.antes = [&](const ServiciosFalsos::Llamada&) {
    comparadoAntes = j.log.Todo().find(kSeguridad) != std::string::npos;
    lecturasDeTablas = j.red.consultas;
    j.sistema.archivos[kSeguridad] = "escrita por el servidor";
  };
  j.Juzgar();
  EXPECT_TRUE(comparadoAntes);
  EXPECT_EQ(lecturasDeTablas, 1);
  EXPECT_TRUE(j.problemas.empty()) << j.problemas.front();
}

TEST(Juicio, SinRegistroNoHayNadaQueJuzgarYUnaClaveIlegibleEsUnError) {
  Juzgado sin;
  sin.registro = RegistroMemoria();
  sin.e.escritos = nullptr;
  EXPECT_FALSE(sin.Juzgar().registro);
  EXPECT_TRUE(sin.problemas.empty());
  // After a run that wrote it, a missing record is its problem.
  Juzgado corrida;
  corrida.registro = RegistroMemoria();
  corrida.Juzgar();
  ASSERT_EQ(corrida.problemas.size(), 1u);
  // A key that refuses to be read is not "not installed".
  Juzgado denegado;
  denegado.registro.Denegar(kModulo);
  EXPECT_THROW(denegado.Juzgar(), ErrorInstalador);
}

}  // namespace
}  // namespace vqx::prueba
