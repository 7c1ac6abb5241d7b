#include <gtest/gtest.h>

#include "installer/codigo_salida.hpp"
#include "installer/linea_comandos.hpp"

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
  const Caso casos[] = {
      {{"/S"}, false, true, {}, {}},
      {{"-s"}, false, true, {}, {}},
      {{"/Silencioso"}, false, true, {}, {}},
      {{"-SILENCIOSO", "/s"}, false, true, {}, {}},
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
    EXPECT_FALSE(o.error) << *o.error;
    EXPECT_EQ(o.ayuda, c.ayuda);
    EXPECT_EQ(o.silencioso, c.silencioso);
    EXPECT_EQ(o.aplicativo, c.aplicativo);
    EXPECT_EQ(o.log, c.log);
  }
}

TEST(LineaComandos, LoDemasEsUnErrorQueLoNombra) {
  const std::pair<std::vector<std::string>, const char*> casos[] = {
      {{"S"}, "Argumento no reconocido: \"S\"."},
      {{"/"}, "Argumento no reconocido: \"/\"."},
      {{"/SILENT"}, "Argumento no reconocido: \"/SILENT\"."},
      {{"/S", "extra"}, "Argumento no reconocido: \"extra\"."},
      {{"/APLICATIVO=NOMINA"}, "Valor no reconocido en \"/APLICATIVO=NOMINA\": use CONTABLE o "
                               "INMOBILIARIO."},
      {{"/APLICATIVO"}, "Argumento no reconocido: \"/APLICATIVO\"."},
      {{"/APLICATIVO="}, "Falta el valor en \"/APLICATIVO=\"."},
      {{"/LOG="}, "Falta el valor en \"/LOG=\"."},
      {{"/APLICATIVO=CONTABLE", "/APLICATIVO=INMOBILIARIO"},
       "Se indicaron dos aplicativos distintos."},
      {{"/LOG=a.log", "/LOG=b.log"}, "Se indicaron dos archivos de bitácora distintos."},
      {{"/LOGS=a.log"}, "Argumento no reconocido: \"/LOGS=a.log\"."},
      {{""}, "Argumento no reconocido: \"\"."},
  };
  for (const auto& [args, error] : casos) {
    const OpcionesLinea o = AnalizarLineaComandos(args);
    ASSERT_TRUE(o.error.has_value()) << args.front();
    EXPECT_EQ(*o.error, error);
  }
}

TEST(LineaComandos, ConUnErrorSeConservaLoEntendido) {
  // A silent run must still know where its log goes to say why it did nothing; help wins.
  const OpcionesLinea o = AnalizarLineaComandos({"/x", "/S", "/LOG=C:\\a.log", "/y", "/?"});
  EXPECT_EQ(*o.error, "Argumento no reconocido: \"/x\".") << "the first fault is told";
  EXPECT_TRUE(o.silencioso);
  EXPECT_EQ(o.log, "C:\\a.log");
  EXPECT_TRUE(o.ayuda);
}

TEST(LineaComandos, ElUsoNombraCadaModificadorYCadaCodigo) {
  const std::string uso = kTextoUso;
  for (const char* m : {"/S", "/SILENCIOSO", "/APLICATIVO=CONTABLE", "/APLICATIVO=INMOBILIARIO",
                        "/LOG=<ruta>", "/?", "/AYUDA", "%TEMP%"})
    EXPECT_NE(uso.find(m), std::string::npos) << m;
  for (int c = 0; c <= 7; ++c)
    EXPECT_NE(uso.find("\n" + std::to_string(c) + ": "), std::string::npos) << c;
}

TEST(CodigoSalida, LineaFinalDeLaBitacora) {
  EXPECT_EQ(LineaCodigoSalida(CodigoSalida::Instalado),
            "Código de salida: 0 (instalado, nada que informar).");
  EXPECT_EQ(LineaCodigoSalida(CodigoSalida::OtraEjecucion),
            "Código de salida: 6 (ya hay otra instalación en curso).");
  EXPECT_EQ(static_cast<int>(CodigoSalida::CerradoPorUsuario), 7);
}

}  // namespace
}  // namespace vqx
