// Start-up and closing of the real installer: its caption, a start-up step that fails, and the
// ways a user closes the window.
#include <gtest/gtest.h>

#include "tests/e2e/arnes.hpp"
#include "ui/identificadores.hpp"

namespace vqx::e2e {
namespace {

// Runs a prepared copy of the installer as a separate process and watches it from outside through
// its windows, message boxes, exit code and the registry. Registry values are seeded before the
// launch, because the installer reads them while it starts. Tests that expect the window straight
// away go through the fixture's Iniciar; those that expect an error box first launch the installer
// themselves and answer the box before they wait for the window or the end.
constexpr char kTitulo[] = "Orvendal S.A. - Tributa 2023";
constexpr char kTituloAplicacion[] = "Vantra - Tributa 2023 (FB25)";

Anfitrion Contable() {
  Anfitrion a;
  a.clave = kClaveContable;
  a.archivos = "C:\\Conta\\Datos";
  return a;
}

class Arranque : public PruebaE2E {
 protected:
  // Call it after seeding the registry. Lanzar hands back a reference, so instalador_ only points
  // at that run and is null until this has been called.
  HWND Iniciar() {
    Instalador& i = Lanzar({.exe = PrepararInstalador()});
    instalador_ = &i;
    return i.EsperarVentana();
  }
  Instalador* instalador_ = nullptr;
};

TEST_F(Arranque, SinServidorNiConfiguracionPrevia) {
  HWND ventana = Iniciar();
  ASSERT_NE(ventana, nullptr);
  EXPECT_EQ(TextoVentana(ventana), kTitulo);
  EXPECT_TRUE(instalador_->Emergentes().empty()) << "no error at start";
  EXPECT_EQ(Control(ventana, ids::kPrimeraOpcion), nullptr) << "no host, no choice";
  // The load created the maker's key, not the module's subkey.
  EXPECT_TRUE(ExisteClave(Vista::V32, "Software\\Vantra"));
  EXPECT_FALSE(ExisteClave(Vista::V32, kClaveModulo));
}

TEST_F(Arranque, UnValorQueNoEsTextoSeMuestraYLaVentanaAparece) {
  SembrarAnfitrion(Contable());
  // The wrong type sits in the module's own key, so the settings' load fails before detection.
  // That is why no choice is offered below although a host is seeded.
  EscribirDword(Vista::V32, kClaveModulo, "Servidor", 7);

  Instalador& i = Lanzar({.exe = PrepararInstalador()});
  auto d = i.EsperarDialogo();
  ASSERT_TRUE(d) << "the error box";
  EXPECT_EQ(d->titulo, kTituloAplicacion);
  EXPECT_NE(d->texto.find("\"Servidor\""), std::string::npos) << d->texto;
  EXPECT_NE(d->texto.find("Ravozo Qx 2023"), std::string::npos) << d->texto;
  ASSERT_FALSE(d->botones.empty());
  std::string porque;
  ASSERT_TRUE(PulsarBoton(*d, d->botones.front(), &porque)) << porque;
  HWND ventana = i.EsperarVentana();
  ASSERT_NE(ventana, nullptr) << "the window still appears";
  EXPECT_EQ(TextoVentana(ventana), kTitulo);
  EXPECT_EQ(Control(ventana, ids::kPrimeraOpcion), nullptr) << "detection did not run";
  EXPECT_TRUE(i.Vivo());
}

TEST_F(Arranque, SinLaBibliotecaDeCifradoUnaCajaYNadaEscrito) {
  Instalador& i = Lanzar({.exe = PrepararInstalador({}, false)});
  auto d = i.EsperarDialogo();
  ASSERT_TRUE(d) << "the error box";
  EXPECT_EQ(d->titulo, kTituloAplicacion);
  // Searching backwards from position 0 can match only at index 0, so this is a prefix test. The
  // prefix stops at the parenthesis because the folder that follows depends on where the copy was
  // prepared.
  EXPECT_EQ(d->texto.rfind("No se pudo cargar la biblioteca de cifrado VqxEncripta.dll, con la "
                           "que se leen y se guardan las claves SYSDBA. Se busc\xC3\xB3 en la "
                           "carpeta del instalador (", 0), 0u) << d->texto;
  // The literal is split after the escape because d is a hexadecimal digit and would be read as
  // part of it. 126 is the Windows code for a module that was not found.
  EXPECT_NE(d->texto.find("Error del sistema: c\xC3\xB3" "digo 126"), std::string::npos)
      << d->texto;
  EXPECT_EQ(i.VentanaPrincipal(), nullptr) << "no window before the library";
  ASSERT_FALSE(d->botones.empty());
  std::string porque;
  ASSERT_TRUE(PulsarBoton(*d, d->botones.front(), &porque)) << porque;
  EXPECT_EQ(i.EsperarFin(), std::optional<DWORD>(2));
  // The settings' load would have created the maker's key.
  EXPECT_FALSE(ExisteClave(Vista::V32, "Software\\Vantra")) << "something was written";
}

TEST_F(Arranque, ConLaDeteccionFallidaContinuarLoDiceYTerminaConDos) {
  SembrarAnfitrion(Contable());
  // Here the bad value is in the host's key, so detection is what fails. The window still opens,
  // and the failure is reported again on Continuar.
  EscribirDword(Vista::V32, kClaveContable, "Tipo", 1);
  Instalador& i = Lanzar({.exe = PrepararInstalador()});
  auto d = i.EsperarDialogo();
  ASSERT_TRUE(d) << "the error box at start";
  const std::string error = d->texto;
  std::string porque;
  ASSERT_FALSE(d->botones.empty());
  ASSERT_TRUE(PulsarBoton(*d, d->botones.front(), &porque)) << porque;
  HWND ventana = i.EsperarVentana();
  ASSERT_NE(ventana, nullptr);
  ASSERT_TRUE(ClicQueInicia(Control(ventana, ids::kContinuar), &porque)) << porque;
  auto fin = i.EsperarDialogo();
  ASSERT_TRUE(fin) << "no message after Continuar";
  ASSERT_FALSE(fin->botones.empty());
  EXPECT_EQ(fin->texto.rfind("La instalaci\xC3\xB3n no puede continuar porque fall\xC3\xB3 la "
                             "detecci\xC3\xB3n de los aplicativos instalados: ", 0), 0u)
      << fin->texto;
  // Both messages must name the same value: the cause found at start has to reach the closing
  // message.
  EXPECT_NE(error.find("\"Tipo\""), std::string::npos) << error;
  EXPECT_NE(fin->texto.find("\"Tipo\""), std::string::npos) << fin->texto;
  ASSERT_TRUE(PulsarBoton(*fin, fin->botones.front(), &porque)) << porque;
  EXPECT_EQ(i.EsperarFin(), std::optional<DWORD>(2));
  EXPECT_FALSE(ExisteClave(Vista::V32, kClaveModulo));
}

TEST_F(Arranque, EscapeCierraSoloConElFocoEnLaVentana) {
  SembrarAnfitrion(Contable());
  HWND ventana = Iniciar();
  ASSERT_NE(ventana, nullptr);
  HWND opcion = Control(ventana, ids::kPrimeraOpcion);
  ASSERT_NE(opcion, nullptr);

  // With a choice focused (clicked), Escape goes to the choice and the window stays.
  std::string porque;
  ASSERT_TRUE(Clic(opcion, &porque)) << porque;
  PulsarTecla(VK_ESCAPE, ventana);
  // Nothing signals that a window stayed open, so the test allows time for a wrong close to happen
  // before it looks.
  Sleep(static_cast<DWORD>(Escalada(Milisegundos(300)).count()));
  EXPECT_TRUE(instalador_->Vivo());
  EXPECT_TRUE(IsWindow(ventana));

  // With the window itself focused, Escape closes it and the program ends.
  TraerAlFrente(ventana);
  DWORD hilo = GetWindowThreadProcessId(ventana, nullptr);
  // SetFocus works only on windows attached to the calling thread's input queue, so this thread
  // joins the installer's just for that call. Otherwise the focus would stay on the choice, which
  // takes Escape without closing the window.
  AttachThreadInput(GetCurrentThreadId(), hilo, TRUE);
  SetFocus(ventana);
  AttachThreadInput(GetCurrentThreadId(), hilo, FALSE);
  PulsarTecla(VK_ESCAPE, nullptr);
  EXPECT_TRUE(instalador_->EsperarFin().has_value()) << "Escape on the window closes it";
}

TEST_F(Arranque, ElBotonDeCierreTerminaElPrograma) {
  SembrarAnfitrion(Contable());
  HWND ventana = Iniciar();
  ASSERT_NE(ventana, nullptr);
  std::string porque;
  // A choice is selected first, so the test shows that a selection alone is not saved when the
  // window closes.
  ASSERT_TRUE(Clic(Control(ventana, ids::kPrimeraOpcion), &porque)) << porque;
  ASSERT_TRUE(Clic(Control(ventana, ids::kCerrar), &porque)) << porque;
  auto fin = instalador_->EsperarFin();
  ASSERT_TRUE(fin.has_value());
  // A close by the user has its own code, distinct from the 2 of a failed start.
  EXPECT_EQ(*fin, 7u) << "closed by the user before the run";
  EXPECT_FALSE(ExisteClave(Vista::V32, kClaveModulo)) << "closing writes nothing";
}

}  // namespace
}  // namespace vqx::e2e
