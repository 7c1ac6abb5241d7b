// The check-only mode (/COMPROBAR) and the "Comprobado" value, with the engine called directly.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <regex>

#include "installer/presentacion.hpp"
#include "installer/silenciosa.hpp"
#include "installer/textos.hpp"
#include "entorno_prueba.hpp"

namespace vqx::prueba {
namespace {

using V = RegistroMemoria::Vista;

constexpr char kDatos[] = "D:\\Conta\\Ravozo QX\\2023";
constexpr char kInstancia[] = "C:\\FB\\";

// A machine as a sound installation of type "S" leaves it: the record, the data folder with
// its file, Firebird registered with the server files, and the server taking the password.
struct Instalado : EntornoPrueba {
  Instalado() {
    PlantarTexto(kModulo, "Archivos", kDatos);
    PlantarTexto(kModulo, "Base de datos", "E:\\Conta\\Ravozo QX\\2023");
    PlantarTexto(kModulo, "Clave SysDba", cifrado.EncriptarCadena("clave"));
    PlantarTexto(kModulo, "Tipo", "S");
    PlantarTexto(kModulo, "Servidor", "localhost");
    PlantarTexto(kModulo, "Version Qx", "2");
    PlantarTexto(kModulo, "Programa", "C:\\Tributa");
    sistema.carpetas.push_back(kDatos);
    sistema.archivos[std::string(kDatos) + "\\vantraxx.mqx"] = "semilla";
    RegistrarFirebird(V::V32, kInstancia);
    for (const char* f : {"udf\\vqxudfs.dll", "udf\\vqxudfsC.dll", "security2.fdb"})
      sistema.archivos[std::string(kInstancia) + f] = std::string("archivo ") + f;
    servicios.clavesAceptadas = {"clave"};
    servicios.respuesta = {1};
  }
  Resultado Comprobar(std::optional<int> etiqueta = std::nullopt) {
    return ComprobarLoInstalado(etiqueta, entorno, informe);
  }
};

TEST(Comprobacion, InstalacionSanaNoTieneProblemasYNoEscribeNada) {
  Instalado c;
  // The server's own security database differs from the package's by design: not compared.
  c.sistema.archivos["C:\\Descargas\\security2.fdb"] = "la del paquete";
  c.PlantarTexto(kModulo, kValorComprobado, "2026-01-02T03:04:05");
  const std::size_t valores = c.registro.CantidadValores(V::V32, kModulo);
  const auto archivos = c.sistema.archivos;

  const Resultado r = c.Comprobar();
  EXPECT_EQ(r.codigo, CodigoSalida::Instalado);
  EXPECT_TRUE(r.problemas.empty()) << r.problemas.front();
  EXPECT_FALSE(r.error);
  // Nothing written: the record, the files, no folder, no copy, no program run.
  EXPECT_EQ(c.registro.CantidadValores(V::V32, kModulo), valores);
  EXPECT_EQ(c.Modulo(kValorComprobado), "2026-01-02T03:04:05");
  EXPECT_FALSE(c.registro.ExisteClave(V::V64, "Software\\Vantra"));
  EXPECT_EQ(c.sistema.archivos, archivos);
  EXPECT_EQ(c.sistema.carpetas, std::vector<std::string>{kDatos});
  EXPECT_TRUE(c.sistema.copias.empty() && c.sistema.copiasShell.empty() &&
              c.sistema.ejecutados.empty());
  // The server was asked with the module's password.
  ASSERT_EQ(c.servicios.llamadas.size(), 1u);
  EXPECT_EQ(c.servicios.llamadas[0].clave, "clave");
  EXPECT_EQ(MensajeDeLaComprobacion(r).texto, kComprobacionSinProblemas);
}

// No key, or a key with none of the values the installer writes (an uninstall keeps the
// module's own "Programa"): not installed, 4.
TEST(Comprobacion, SinLosValoresDelInstaladorEsCuatro) {
  const std::string clave = "HKEY_LOCAL_MACHINE\\Software\\Vantra\\Ravozo Qx 2023";
  const std::string sinClave =
      "Tributa 2023 no está instalado en este equipo: no existe la clave " + clave + ".";
  const std::string sinValores = "Tributa 2023 no está instalado en este equipo: la clave " +
                                 clave + " no tiene ninguno de los valores que escribe el "
                                         "instalador.";
  struct Caso {
    const char* nombre;
    std::vector<std::string> valores;  // the key with these values; none: no key at all
    bool clave;
    CodigoSalida codigo;
  };
  const Caso casos[] = {
      {"sin clave", {}, false, CodigoSalida::SinAplicativo},
      {"clave vacía", {}, true, CodigoSalida::SinAplicativo},
      {"tras desinstalar: solo Programa", {"Programa"}, true, CodigoSalida::SinAplicativo},
      {"un valor del instalador basta", {"Programa", "Tipo"}, true, CodigoSalida::ConProblemas},
      {"Comprobado también es del instalador", {"Comprobado"}, true,
       CodigoSalida::ConProblemas},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    EntornoPrueba c;
    if (caso.clave) c.registro.CrearClave(V::V32, kModulo);
    for (const std::string& v : caso.valores) c.PlantarTexto(kModulo, v, "S");
    const Resultado r = ComprobarLoInstalado(std::nullopt, c.entorno, c.informe);
    EXPECT_EQ(r.codigo, caso.codigo) << ::testing::PrintToString(r.problemas);
    if (caso.codigo != CodigoSalida::SinAplicativo) continue;
    EXPECT_TRUE(r.problemas.empty()) << ::testing::PrintToString(r.problemas);
    EXPECT_EQ(MensajeDeLaComprobacion(r).texto, caso.clave ? sinValores : sinClave);
    EXPECT_EQ(c.registro.ExisteClave(V::V32, kModulo), caso.clave) << "nothing created";
  }
}

// The check's front end: the exit code, one message line in the log, and in the window's
// message dialog the same text, with the log named when it reports something.
TEST(Comprobacion, ElFrenteAnotaMuestraYTerminaConElCodigo) {
  struct Caso {
    const char* nombre;
    bool sinArchivoDeDatos;
    bool conDialogo;
    CodigoSalida codigo;
    bool nombraLaBitacora;
  };
  const Caso casos[] = {
      {"sana, en la ventana", false, true, CodigoSalida::Instalado, false},
      {"con un problema, en la ventana", true, true, CodigoSalida::ConProblemas, true},
      {"con un problema, sin ventana", true, false, CodigoSalida::ConProblemas, false},
  };
  const std::string ruta = "C:\\Temp\\InstalarTributa.log";
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    Instalado c;
    if (caso.sinArchivoDeDatos) c.sistema.archivos.erase(std::string(kDatos) + "\\vantraxx.mqx");
    std::vector<std::pair<std::string, Botones>> mostrados;
    MostrarDialogo dialogo;
    if (caso.conDialogo)
      dialogo = [&mostrados](const std::string& texto, TipoDialogo, Botones botones) {
        mostrados.emplace_back(texto, botones);
        return ResultadoModal::Aceptar;
      };
    BitacoraMemoria log;
    EXPECT_EQ(EjecutarComprobacion(c.entorno, log, std::nullopt, dialogo, ruta), caso.codigo);

    const auto mensajes = std::count_if(log.lineas.begin(), log.lineas.end(), [](const auto& l) {
      return l.rfind("Mensaje (", 0) == 0;
    });
    EXPECT_EQ(mensajes, 1) << log.Todo();
    ASSERT_EQ(mostrados.size(), caso.conDialogo ? 1u : 0u);
    if (!caso.conDialogo) continue;
    const std::string& texto = mostrados[0].first;
    EXPECT_EQ(mostrados[0].second, static_cast<Botones>(Boton::Aceptar));
    const std::string pie = "\n\nDetalles en la bitácora: " + ruta;
    const bool nombra = texto.size() > pie.size() && texto.ends_with(pie);
    EXPECT_EQ(nombra, caso.nombraLaBitacora) << texto;
    // The log has the message without the pointer to itself.
    EXPECT_NE(log.Todo().find(nombra ? texto.substr(0, texto.size() - pie.size()) : texto),
              std::string::npos)
        << log.Todo();
    EXPECT_EQ(log.Todo().find(pie), std::string::npos) << log.Todo();
  }
}

TEST(Comprobacion, ServidorSoloCuandoCorresponde) {
  // Type "C": nobody logs in, and nothing listening is no problem.
  const std::pair<const char*, std::function<void(Instalado&)>> casos[] = {
      {"tipo C", [](Instalado& c) { c.PlantarTexto(kModulo, "Tipo", "C"); }},
      {"tipo C, nada escucha",
       [](Instalado& c) {
         c.PlantarTexto(kModulo, "Tipo", "C");
         c.red.escuchas.clear();
       }},
  };
  for (const auto& [nombre, cambiar] : casos) {
    Instalado c;
    c.servicios.clavesAceptadas = {"otra"};
    cambiar(c);
    const Resultado r = c.Comprobar();
    EXPECT_EQ(r.codigo, CodigoSalida::Instalado) << nombre;
    EXPECT_TRUE(c.servicios.llamadas.empty()) << nombre;
  }
  // Without Firebird registered the server files are not looked for, nor a listener.
  Instalado sinFirebird;
  sinFirebird.registro.BorrarValor(kClaveFirebird, kLectura32, "DefaultInstance");
  sinFirebird.sistema.archivos.erase(std::string(kInstancia) + "security2.fdb");
  sinFirebird.red.escuchas.clear();
  EXPECT_EQ(sinFirebird.Comprobar().codigo, CodigoSalida::Instalado);
  EXPECT_TRUE(sinFirebird.servicios.llamadas.empty());
}

TEST(Comprobacion, ConAplicativoLaClaveDelRegistroEsLaDelHost) {
  Instalado igual;
  igual.PlantarHost("Almendra 2", {"SRV01", "E:\\Conta\\BD", "S", "D:\\Conta\\Archivos", "clave"});
  EXPECT_EQ(igual.Comprobar(kEtiquetaContable).codigo, CodigoSalida::Instalado);

  Instalado distinta;
  distinta.PlantarHost("Capulin", {"SRV02", "E:\\C\\BD", "S", "D:\\C\\Datos", "otra"});
  Resultado r = distinta.Comprobar(kEtiquetaInmobiliario);
  ASSERT_EQ(r.problemas.size(), 1u);
  EXPECT_EQ(r.problemas[0],
            "El valor \"Clave SysDba\" de HKEY_LOCAL_MACHINE\\Software\\Vantra\\Ravozo Qx 2023 "
            "no corresponde a la clave SYSDBA del aplicativo Capulin/Aulas.");

  Instalado sinHost;
  r = sinHost.Comprobar(kEtiquetaContable);
  ASSERT_EQ(r.problemas.size(), 1u);
  EXPECT_EQ(r.problemas[0],
            std::string(kAplicativoPedidoAusente) + "VANTRA Cobalto o VANTRA QX.");
}

// "Comprobado": written last by a sound run, deleted by any other, left by a check.
TEST(Comprobado, EscritoPorUnaCorridaSanaYBorradoPorLasDemas) {
  const auto correr = [](EntornoPrueba& c, bool sana) {
    c.PlantarTexto(kModulo, "Programa", "C:\\Tributa");
    c.sistema.archivos["C:\\Tributa\\vantraxx.mqx"] = "semilla";
    c.RegistrarFirebird(V::V32, kInstancia);
    for (const char* f : {"udf\\vqxudfs.dll", "udf\\vqxudfsC.dll", "security2.fdb"})
      c.sistema.archivos[std::string(kInstancia) + f] = "x";
    c.servicios.clavesAceptadas = {sana ? "clave" : "otra"};
    c.servicios.respuesta = {1};
    Pedido p = PedidoContable();
    return EjecutarInstalacion(p, c.entorno, c.informe);
  };
  EntornoPrueba c;
  EXPECT_EQ(correr(c, true).codigo, CodigoSalida::Instalado);
  const std::optional<std::string> fecha = c.Modulo(kValorComprobado);
  ASSERT_TRUE(fecha);
  EXPECT_TRUE(std::regex_match(*fecha, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d)")))
      << *fecha;
  EXPECT_EQ(c.informe.lineas.back(), "Valor \"Comprobado\" = \"" + *fecha + "\".");

  // The check leaves it.
  (void)ComprobarLoInstalado(std::nullopt, c.entorno, c.informe);
  EXPECT_EQ(c.Modulo(kValorComprobado), fecha);

  // A run with a problem deletes it; the rest of the record stays.
  EXPECT_EQ(correr(c, false).codigo, CodigoSalida::ConProblemas);
  EXPECT_FALSE(c.Modulo(kValorComprobado));
  EXPECT_TRUE(c.Modulo("Archivos"));
  EXPECT_NE(std::find(c.informe.lineas.begin(), c.informe.lineas.end(),
                      "Valor \"Comprobado\" borrado."),
            c.informe.lineas.end());

  // A run stopped by an error before it wrote anything leaves it as it was; without a record
  // nothing is created.
  c.PlantarTexto(kModulo, kValorComprobado, "2026-01-02T03:04:05");
  Pedido mal;
  mal.etiqueta = 3;
  EXPECT_EQ(EjecutarInstalacion(mal, c.entorno, c.informe).codigo, CodigoSalida::NoCompletado);
  EXPECT_EQ(c.Modulo(kValorComprobado), "2026-01-02T03:04:05");
  // One stopped after its first write has deleted it: the machine changed unchecked.
  c.registro.fallarEscritura = c.registro.escrituras + 3;
  EXPECT_EQ(correr(c, true).codigo, CodigoSalida::NoCompletado);
  EXPECT_FALSE(c.Modulo(kValorComprobado));
  EntornoPrueba vacio;
  (void)EjecutarInstalacion(mal, vacio.entorno, vacio.informe);
  EXPECT_FALSE(vacio.registro.ExisteClave(V::V32, kModulo));
}

// A sound run, also one that ends with 3010, writes it; when it cannot, the run has a problem.
TEST(Comprobado, TresMilDiezLoEscribeYNoPoderEscribirloEsUnProblema) {
  for (const bool falla : {false, true}) {
    SCOPED_TRACE(falla ? "the write fails" : "written");
    EntornoPrueba c;
    c.PlantarTexto(kModulo, "Programa", "C:\\Tributa");
    c.sistema.archivos["C:\\Tributa\\vantraxx.mqx"] = "semilla";
    c.sistema.archivos["C:\\Descargas\\Instalar_Firebird_2.5.exe"] = "setup";
    c.sistema.resultadoProceso.iniciado = true;
    c.sistema.resultadoProceso.codigoSalida = 3010;
    c.sistema.alEjecutar = [&c] { c.RegistrarFirebird(V::V32, kInstancia); };
    c.ServidorConBase("C:\\FB/", "clave");
    for (const char* f : {"vqxudfs.dll", "vqxudfsC.dll", "security2.fdb"})
      c.sistema.archivos[std::string("C:\\Descargas\\") + f] = f;
    // The record's seven values come first; the eighth write is "Comprobado".
    if (falla) c.registro.fallarEscritura = 8;
    Pedido p = PedidoContable();
    p.desatendido = true;
    const Resultado r = EjecutarInstalacion(p, c.entorno, c.informe);
    EXPECT_TRUE(r.reiniciarWindows);
    if (!falla) {
      EXPECT_EQ(r.codigo, CodigoSalida::ReinicioPendiente)
          << (r.problemas.empty() ? "" : r.problemas[0]);
      EXPECT_TRUE(c.Modulo(kValorComprobado));
      continue;
    }
    EXPECT_EQ(r.codigo, CodigoSalida::ConProblemas);
    ASSERT_EQ(r.problemas.size(), 1u);
    EXPECT_FALSE(c.Modulo(kValorComprobado));
  }
}

}  // namespace
}  // namespace vqx::prueba
