// The check after a run, against doubles: each check fails alone and says what it found.
#include <gtest/gtest.h>

#include "installer/verificacion.hpp"
#include "entorno_prueba.hpp"

namespace vqx::prueba {
namespace {

constexpr char kClave[] = "Clave del Módulo 1";

struct Verificado : EntornoPrueba {
  BitacoraMemoria log;
  InstalacionEsperada e;
  std::vector<std::string> problemas;

  Verificado() {
    e.valores = {{"Archivos", "D:\\C\\Ravozo QX\\2023"}, {"Base de datos", "E:\\B\\Ravozo QX\\2023"},
                 {"Tipo", "S"}, {"Servidor", "localhost"}, {"Version Qx", "2"},
                 {"Programa", "C:\\Tributa"}};
    for (const auto& [n, v] : e.valores) PlantarTexto(kModulo, n, v);
    PlantarTexto(kModulo, "Clave SysDba", cifrado.EncriptarCadena(kClave));
    e.claveSysDba = kClave;
    e.carpetaDatos = "D:\\C\\Ravozo QX\\2023";
    sistema.carpetas.push_back(e.carpetaDatos);
    e.semilla = {"C:\\Tributa\\vantraxx.mqx", "D:\\C\\Ravozo QX\\2023\\vantraxx.mqx"};
    sistema.archivos[e.semilla.origen] = sistema.archivos[e.semilla.destino] = "semilla";
    e.desplegados = {{"C:\\App\\security2.fdb", "C:\\FB\\security2.fdb"}};
    sistema.archivos["C:\\App\\security2.fdb"] = sistema.archivos["C:\\FB\\security2.fdb"] = "seg";
    e.servidorLocal = true;
    e.tituloAplicativo = "VANTRA Cobalto o VANTRA QX";
    servicios.clavesAceptadas = {kClave};
  }
  void Verificar(const ServidorEscuchando& escuchando = {}) {
    problemas = VerificarInstalacion(e, registro, cifrado, sistema, servicios, escuchando, log);
  }
};

TEST(Verificacion, TodoComoSeEscribioNoDaProblemas) {
  Verificado v;
  v.Verificar();
  EXPECT_TRUE(v.problemas.empty()) << v.problemas.front();
  ASSERT_EQ(v.servicios.llamadas.size(), 1u);
  EXPECT_EQ(v.servicios.llamadas[0].usuario, "SYSDBA");
  EXPECT_TRUE(v.servicios.llamadas[0].clave == kClave);
  EXPECT_NE(v.log.Todo().find("\"Clave SysDba\" = (cifrada)"), std::string::npos);
}

TEST(Verificacion, CadaFalloEsUnaLineaQueLoDice) {
  struct Caso {
    const char* nombre;
    std::function<void(Verificado&)> estropear;
    std::string problema;
  };
  const std::string clave = "HKEY_LOCAL_MACHINE\\Software\\Vantra\\Ravozo Qx 2023";
  const Caso casos[] = {
      {"valor distinto", [](Verificado& v) { v.PlantarTexto(kModulo, "Tipo", "C"); },
       "El valor \"Tipo\" de " + clave + " quedó con \"C\" en lugar de \"S\"."},
      {"valor que falta", [](Verificado& v) { v.e.valores.push_back({"Otro", "x"}); },
       "Falta el valor de texto \"Otro\" en " + clave + "."},
      {"valor que no es texto",
       [](Verificado& v) {
         v.registro.Plantar(RegistroMemoria::Vista::V32, kModulo, "Version Qx",
                            ValorRegistro{kRegDword, std::string("\2\0\0\0", 4)});
       },
       "Falta el valor de texto \"Version Qx\" en " + clave + "."},
      {"clave de otro", [](Verificado& v) { v.PlantarTexto(kModulo, "Clave SysDba",
                                                          v.cifrado.EncriptarCadena("otra")); },
       "El valor \"Clave SysDba\" de " + clave + " no corresponde a la clave SYSDBA del "
       "aplicativo."},
      {"clave ilegible", [](Verificado& v) { v.PlantarTexto(kModulo, "Clave SysDba", "basura"); },
       "El valor \"Clave SysDba\" de " + clave + " no corresponde a la clave SYSDBA del "
       "aplicativo."},
      {"sin clave del módulo", [](Verificado& v) { v.registro.Denegar(kModulo); },
       "No se pudo leer la clave " + clave + " para comprobarla."},
      {"sin carpeta", [](Verificado& v) { v.sistema.carpetas.clear(); },
       "La carpeta de datos D:\\C\\Ravozo QX\\2023 no existe."},
      {"semilla distinta",
       [](Verificado& v) { v.sistema.archivos[v.e.semilla.destino] = "otra"; },
       "El archivo inicial D:\\C\\Ravozo QX\\2023\\vantraxx.mqx no es igual a su origen "
       "C:\\Tributa\\vantraxx.mqx."},
      {"semilla ausente", [](Verificado& v) { v.sistema.archivos.erase(v.e.semilla.destino); },
       "El archivo inicial D:\\C\\Ravozo QX\\2023\\vantraxx.mqx no está."},
      {"archivo del servidor distinto",
       [](Verificado& v) { v.sistema.archivos["C:\\FB\\security2.fdb"] = "usada"; },
       "El archivo del servidor C:\\FB\\security2.fdb no es igual a su origen "
       "C:\\App\\security2.fdb."},
      {"servidor que rechaza la clave",
       [](Verificado& v) { v.servicios.clavesAceptadas = {"otra"}; },
       "El servidor Firebird local no acepta la clave SYSDBA del aplicativo VANTRA Cobalto o "
       "VANTRA QX: Tributa 2023 no podrá conectarse a sus bases de datos. Iguale la clave SYSDBA "
       "del servidor con la de ese aplicativo y ejecute nuevamente la instalación."},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    Verificado v;
    c.estropear(v);
    v.Verificar();
    EXPECT_EQ(v.problemas, std::vector<std::string>{c.problema});
    EXPECT_NE(v.log.Todo().find("Problema: " + c.problema), std::string::npos);
  }
}

TEST(Verificacion, LoQueLaCorridaYaListoNoSeRepite) {
  Verificado v;
  v.sistema.archivos.erase(v.e.semilla.destino);
  v.e.yaInformados.insert(v.e.semilla.destino);
  v.Verificar();
  EXPECT_TRUE(v.problemas.empty()) << v.problemas.front();
}

TEST(Verificacion, ArchivosDelServidorAntesDeEntrarAlServidor) {
  // A login writes to the security database: the comparison must already be done by then.
  Verificado v;
  bool comparadoAntes = false;
  v.servicios.antes = [&](const ServiciosFalsos::Llamada&) {
    comparadoAntes = v.log.Todo().find("C:\\FB\\security2.fdb") != std::string::npos;
    v.sistema.archivos["C:\\FB\\security2.fdb"] = "escrita por el servidor";
  };
  v.Verificar();
  EXPECT_TRUE(comparadoAntes);
  EXPECT_TRUE(v.problemas.empty()) << v.problemas.front();
}

TEST(Verificacion, ClaveDelServidorSoloEnInstalacionServidorConServidorLocal) {
  {
    Verificado v;  // a client installation uses another machine's server
    v.e.servidorLocal = false;
    v.servicios.clavesAceptadas = {"otra"};
    v.Verificar();
    EXPECT_TRUE(v.servicios.llamadas.empty());
    EXPECT_TRUE(v.problemas.empty());
  }
  {
    Verificado v;  // nothing listens: nothing is asked
    v.servicios.clavesAceptadas = {"otra"};
    v.Verificar([] { return EstadoPuerto{}; });
    EXPECT_TRUE(v.servicios.llamadas.empty());
    EXPECT_TRUE(v.problemas.empty());
  }
  {
    Verificado v;  // not known whether anything listens: an unreachable server is no problem
    v.servicios.sinCliente = ErrorInstalador("No se encontró la biblioteca cliente de Firebird.");
    v.Verificar();
    EXPECT_TRUE(v.problemas.empty());
  }
  {
    Verificado v;  // something listens and does not answer as a server: that is a problem
    v.servicios.antes = [](const ServiciosFalsos::Llamada&) {
      throw ErrorFirebird(335544721, "Unable to complete network request to host \"LocalHost\".");
    };
    v.Verificar([] { return EstadoPuerto{EstadoPuerto::Quien::Firebird, {}}; });
    ASSERT_EQ(v.problemas.size(), 1u);
    EXPECT_EQ(v.problemas[0].rfind("No se pudo comprobar la clave SYSDBA en el servidor Firebird "
                                   "local: ", 0), 0u);
  }
}

TEST(Verificacion, SiAlgoAtiendeUnaComprobacionQueNoSeHizoEsUnProblema) {
  using Q = EstadoPuerto::Quien;
  struct Caso {
    const char* nombre;
    EstadoPuerto puerto;
    std::function<void(Verificado&)> preparar;
    std::string problema;  // empty: none; otherwise how it starts
  };
  const std::string noSePudo = "No se pudo comprobar la clave SYSDBA en el servidor Firebird local: ";
  const Caso casos[] = {
      {"no respondió a tiempo", {Q::Firebird, {}},
       [](Verificado& v) {
         v.servicios.antes = [](const ServiciosFalsos::Llamada&) {
           throw ErrorInstalador("El servidor Firebird de LocalHost no respondió a tiempo.");
         };
       },
       noSePudo + "El servidor Firebird de LocalHost no respondió a tiempo."},
      {"sin biblioteca cliente", {Q::SinDueno, "sin dueño"},
       [](Verificado& v) {
         v.servicios.sinCliente = ErrorInstalador("No se encontró la biblioteca cliente.");
       },
       noSePudo + "No se encontró la biblioteca cliente."},
      {"un programa ajeno en el puerto", {Q::Ajeno, "El puerto 3050 de LocalHost lo atiende X."},
       [](Verificado&) {}, noSePudo + "El puerto 3050 de LocalHost lo atiende X."},
      {"sin dueño conocido se pregunta como antes", {Q::SinDueno, "sin dueño"},
       [](Verificado&) {}, ""},
  };
  for (const Caso& c : casos) {
    Verificado v;
    c.preparar(v);
    v.Verificar([&c] { return c.puerto; });
    if (c.problema.empty()) {
      EXPECT_TRUE(v.problemas.empty()) << c.nombre;
      continue;
    }
    ASSERT_EQ(v.problemas.size(), 1u) << c.nombre;
    EXPECT_EQ(v.problemas[0], c.problema) << c.nombre;
  }
  Verificado ajeno;  // a foreign program gets no password
  ajeno.Verificar([] { return EstadoPuerto{Q::Ajeno, "ajeno"}; });
  EXPECT_TRUE(ajeno.servicios.llamadas.empty());
  Verificado sinDueno;  // the log says the owner was not told
  sinDueno.Verificar([] { return EstadoPuerto{Q::SinDueno, "No se pudo saber quién."}; });
  EXPECT_NE(sinDueno.log.Todo().find("Comprobación: No se pudo saber quién."), std::string::npos);
}

}  // namespace
}  // namespace vqx::prueba
