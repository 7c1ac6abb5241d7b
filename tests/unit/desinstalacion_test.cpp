// The uninstall's front end: asked first in the window, told at the end, silent otherwise; the
// exit code a deployment tool reads.
#include <gtest/gtest.h>

#include "installer/silenciosa.hpp"
#include "installer/textos.hpp"
#include "entorno_prueba.hpp"

namespace vqx::prueba {
namespace {

using V = RegistroMemoria::Vista;

// One call to the dialog, with its arguments as received. In the window tests entry 0 is the
// question and entry 1, if there is one, the result.
struct Mostrado {
  std::string texto;
  TipoDialogo tipo;
  Botones botones;
};

// The window's message dialog: what it was asked to show, answered with `respuesta`.
struct DialogoFalso {
  ResultadoModal respuesta = ResultadoModal::Si;
  std::vector<Mostrado> mostrados;
  // The returned function holds a pointer to this object, so the DialogoFalso must outlive each
  // call and stay where it is.
  MostrarDialogo Funcion() {
    return [this](const std::string& t, TipoDialogo tipo, Botones b) {
      mostrados.push_back({t, tipo, b});
      // A dialog whose only button is Aceptar gets Aceptar whatever `respuesta` says, so the
      // closing message is never answered with a Si or a No.
      return b == static_cast<Botones>(Boton::Aceptar) ? ResultadoModal::Aceptar : respuesta;
    };
  }
};

// Plants eight values: the seven an uninstall removes, and Programa, which it keeps. That is where
// the counts 8 and 1 in the tests come from. Each text carries its own name, so a value restored
// under the wrong name would show.
void SembrarRegistro(EntornoPrueba& e) {
  for (const char* v : {"Archivos", "Base de datos", "Clave SysDba", "Tipo", "Servidor",
                        "Version Qx", "Comprobado", "Programa"})
    e.PlantarTexto(kModulo, v, std::string("valor de ") + v);
}

// Compares whole lines, so extra text around a message counts as not found.
bool Anotado(const BitacoraMemoria& log, const std::string& texto) {
  for (const std::string& l : log.lineas)
    if (l == texto) return true;
  return false;
}

TEST(Desinstalacion, SinVentanaQuitaLoDelInstaladorYConservaPrograma) {
  EntornoPrueba e;
  SembrarRegistro(e);
  BitacoraMemoria log;
  // Called without a dialog, the uninstall asks nothing and goes ahead. Success is reported with
  // the same code as a finished installation.
  EXPECT_EQ(EjecutarDesinstalacion(e.registro, log), CodigoSalida::Instalado);
  EXPECT_EQ(e.registro.CantidadValores(V::V32, kModulo), 1u);
  EXPECT_EQ(e.Modulo("Programa"), "valor de Programa");
  EXPECT_TRUE(Anotado(log, std::string("Mensaje (Información): ") + kDesinstalado)) << log.Todo();
  EXPECT_TRUE(Anotado(log, "Registro: HKEY_LOCAL_MACHINE\\Software\\Vantra\\Ravozo Qx 2023 "
                           "\"Comprobado\" borrado."))
      << log.Todo();

  // Again: nothing to remove is no failure.
  BitacoraMemoria otra;
  EXPECT_EQ(EjecutarDesinstalacion(e.registro, otra), CodigoSalida::Instalado);
  EXPECT_TRUE(Anotado(otra, std::string("Mensaje (Información): ") + kDesinstalado))
      << otra.Todo();
}

TEST(Desinstalacion, EnLaVentanaPreguntaYSinElSiNoQuitaNada) {
  // Ninguno must be treated like No: anything but Si leaves the record alone.
  for (const ResultadoModal respuesta : {ResultadoModal::No, ResultadoModal::Ninguno}) {
    EntornoPrueba e;
    SembrarRegistro(e);
    BitacoraMemoria log;
    DialogoFalso dialogo;
    dialogo.respuesta = respuesta;
    EXPECT_EQ(EjecutarDesinstalacion(e.registro, log, dialogo.Funcion(), "C:\\t.log"),
              CodigoSalida::CerradoPorUsuario);
    // Only the question was shown; a refusal is noted in the log but gets no closing dialog.
    ASSERT_EQ(dialogo.mostrados.size(), 1u);
    EXPECT_EQ(dialogo.mostrados[0].texto, kConfirmarDesinstalacion);
    EXPECT_EQ(dialogo.mostrados[0].tipo, TipoDialogo::Confirmacion);
    EXPECT_EQ(dialogo.mostrados[0].botones, Boton::Si | Boton::No);
    EXPECT_EQ(e.registro.CantidadValores(V::V32, kModulo), 8u) << "removed without a Si";
    EXPECT_TRUE(Anotado(log, kDesinstalacionNoConfirmada));
  }
}

TEST(Desinstalacion, EnLaVentanaConElSiQuitaYDiceElResultado) {
  EntornoPrueba e;
  SembrarRegistro(e);
  BitacoraMemoria log;
  DialogoFalso dialogo;
  EXPECT_EQ(EjecutarDesinstalacion(e.registro, log, dialogo.Funcion(), "C:\\t.log"),
            CodigoSalida::Instalado);
  ASSERT_EQ(dialogo.mostrados.size(), 2u);
  EXPECT_EQ(dialogo.mostrados[1].texto, kDesinstalado) << "success names no log";
  EXPECT_EQ(dialogo.mostrados[1].tipo, TipoDialogo::Informacion);
  EXPECT_EQ(e.registro.CantidadValores(V::V32, kModulo), 1u);
}

// The key, emptied, whose deletion is refused: the values are gone, which is what an uninstall
// is for. It ends 0 and says the key stays; so does every later one.
TEST(Desinstalacion, UnaClaveVaciaQueNoSePuedeBorrarQuedaYLaDesinstalacionTermina) {
  EntornoPrueba e;
  SembrarRegistro(e);
  // With Programa gone beforehand the uninstall empties the key, which is when it tries to delete
  // it. Were Programa still there, the key would stay anyway and the refusal would not be reached.
  e.registro.BorrarValor(kModulo, kLectura32, "Programa");
  e.registro.negarBorradoClave = true;
  const std::string queda = "La clave HKEY_LOCAL_MACHINE\\Software\\Vantra\\Ravozo Qx 2023 queda sin "
                            "los valores del instalador, pero no se pudo borrar: ";
  // The first pass removes the seven values and the second finds none, yet both must report the
  // key that stays.
  for (int vez = 1; vez <= 2; ++vez) {
    SCOPED_TRACE(vez);
    BitacoraMemoria log;
    EXPECT_EQ(EjecutarDesinstalacion(e.registro, log), CodigoSalida::Instalado) << log.Todo();
    EXPECT_TRUE(e.registro.ExisteClave(V::V32, kModulo));
    EXPECT_EQ(e.registro.CantidadValores(V::V32, kModulo), 0u);
    // Searched as a fragment because the line goes on with the cause, which this test does not
    // fix.
    EXPECT_NE(log.Todo().find(queda), std::string::npos) << log.Todo();
    EXPECT_TRUE(Anotado(log, std::string("Mensaje (Información): ") + kDesinstalado)) << log.Todo();
  }
}

// A value that cannot be removed: the record as it was, code 2, the error naming the log.
TEST(Desinstalacion, UnValorQueNoSeQuitaDejaElRegistroComoEstaba) {
  // Seven deletions can fail. With 1 nothing has been removed yet; with 7 six values are already
  // gone and have to be put back.
  for (int n : {1, 4, 7}) {
    SCOPED_TRACE(n);
    EntornoPrueba e;
    SembrarRegistro(e);
    e.registro.fallarBorrado = n;
    BitacoraMemoria log;
    DialogoFalso dialogo;
    EXPECT_EQ(EjecutarDesinstalacion(e.registro, log, dialogo.Funcion(), "C:\\t.log"),
              CodigoSalida::NoCompletado);
    EXPECT_EQ(e.registro.CantidadValores(V::V32, kModulo), 8u);
    for (const char* v : {"Archivos", "Clave SysDba", "Comprobado", "Programa"})
      EXPECT_EQ(e.Modulo(v), std::string("valor de ") + v) << v;
    ASSERT_EQ(dialogo.mostrados.size(), 2u);
    const Mostrado& fin = dialogo.mostrados[1];
    EXPECT_EQ(fin.tipo, TipoDialogo::Error);
    // The start and the end of the message are checked separately; the cause between them is left
    // open.
    EXPECT_EQ(fin.texto.rfind(kDesinstalacionNoCompletada, 0), 0u) << fin.texto;
    EXPECT_TRUE(fin.texto.ends_with("\n\nDetalles en la bitácora: C:\\t.log")) << fin.texto;
  }
}

}  // namespace
}  // namespace vqx::prueba
