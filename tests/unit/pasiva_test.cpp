// /PASIVO through the window's adapter: the host preselected, "Continuar" pressed by itself,
// no dialog at any point, each end in the progress line and the window closed a while later.
#include <gtest/gtest.h>

#include "ajustes_secretos.hpp"
#include "installer/textos.hpp"
#include "entorno_prueba.hpp"
#include "respuestas_servicio.hpp"

namespace vqx::prueba {
namespace {

using V = RegistroMemoria::Vista;

const Host kInmobiliario{"SRV02", "E:\\C\\BD", "S", "D:\\C\\Datos", "clave"};

// Builds a machine on which a passive run can succeed, apart from a host: the tests plant that or
// spoil something before calling Correr. It is created as a local object, so each row of a table
// gets a fresh one.
struct Pasiva : EntornoPrueba {
  Pasiva() {
    sistema.archivos["C:\\Tributa\\vantraxx.mqx"] = "semilla";
    PlantarTexto(kModulo, "Programa", "C:\\Tributa");
    sistema.archivos["C:\\Descargas\\Instalar_Firebird_2.5.exe"] = "setup";
    for (const char* f : {"vqxudfs.dll", "vqxudfsC.dll", "security2.fdb"})
      sistema.archivos[std::string("C:\\Descargas\\") + f] = std::string("archivo ") + f;
    ServidorConBase("C:\\FB/", "clave");
    // Firebird is registered from this hook and not up front, so the run starts without it. The
    // lambda captures this, so the object must stay where it was built.
    sistema.alEjecutar = [this] { RegistrarFirebird(V::V64, "C:\\FB\\"); };
    // Set here so that it is in force before Correr calls FormCreate and FormShow.
    frm.FijarPasivo(true);
  }
  // Only opens the window; "Continuar" is not pressed here, so the form itself has to start the
  // run.
  void Correr() {
    frm.FormCreate();
    frm.FormShow();
  }
  void SinDialogos() const {
    EXPECT_TRUE(ventana.mensajes.empty());
    EXPECT_TRUE(ventana.simples.empty());
    EXPECT_TRUE(ventana.errores.empty());
  }
};

TEST(Pasiva, ElUnicoHostSeEligeYLaCorridaTerminaEnLaLineaDeAvance) {
  // Only the property-management host: the window would start with nothing selected.
  Pasiva p;
  p.PlantarHost("Capulin", kInmobiliario);
  p.Correr();
  p.SinDialogos();
  EXPECT_EQ(p.frm.CodigoDeSalida(), CodigoSalida::Instalado);
  EXPECT_EQ(p.Modulo("Version Qx"), "4");
  EXPECT_TRUE(p.Modulo(kValorComprobado));
  // back() on an empty list is undefined, hence the ASSERT.
  ASSERT_FALSE(p.ventana.progreso.empty());
  EXPECT_EQ(p.ventana.progreso.back(), kInstalacionExitosa);
  EXPECT_EQ(p.ventana.cerradaEn, std::optional<unsigned>(kPasivoFinal));
  // The Firebird notice was answered by itself, and the setup ran.
  EXPECT_EQ(p.sistema.ejecutados.size(), 1u);
  // A click on "Continuar" while the outcome shows starts nothing.
  p.sistema.ejecutados.clear();
  p.frm.BtnContinuarClick();
  EXPECT_TRUE(p.sistema.ejecutados.empty());
  EXPECT_EQ(p.ventana.progreso.back(), kInstalacionExitosa);
}

TEST(Pasiva, CadaFinEnLaLineaDeAvanceConSuCodigo) {
  struct Caso {
    const char* nombre;
    std::function<void(Pasiva&)> preparar;
    std::string texto;
    CodigoSalida codigo;
  };
  // The first row plants no host at all. The second asks for Contable where only kInmobiliario is
  // planted, the third makes the server answer as Firebird 1.5, and the last plants Tipo as a
  // DWORD to make detection fail.
  const Caso casos[] = {
      {"sin aplicativos", [](Pasiva&) {}, kSinAplicativos, CodigoSalida::SinAplicativo},
      {"el indicado no está",
       [](Pasiva& p) {
         p.PlantarHost("Capulin", kInmobiliario);
         p.frm.FijarAplicativoPedido(AplicativoPedido::Contable);
       },
       std::string(kAplicativoPedidoAusente) + "VANTRA Cobalto o VANTRA QX.",
       CodigoSalida::SinAplicativo},
      {"versión rechazada",
       [](Pasiva& p) {
         p.PlantarHost("Capulin", kInmobiliario);
         p.servicios.respuesta = RespuestaVersion("WI-V1.5.6.5026 Firebird 1.5");
         p.servicios.clavesAceptadas = {ajustes::kClaveFabrica};
       },
       kMensajeVersionIncompatible, CodigoSalida::VersionRechazada},
      {"detección fallida",
       [](Pasiva& p) {
         p.PlantarHost("Capulin", kInmobiliario);
         p.registro.Plantar(V::V32, "Software\\Vantra\\Capulin", "Tipo", {kRegDword, "1"});
       },
       std::string(kDeteccionFallida), CodigoSalida::NoCompletado},
  };
  for (const Caso& c : casos) {
    Pasiva p;
    c.preparar(p);
    p.Correr();
    SCOPED_TRACE(c.nombre);
    p.SinDialogos();
    // The end must come through the delayed close checked below, not by terminating.
    EXPECT_FALSE(p.ventana.terminada);
    EXPECT_EQ(p.frm.CodigoDeSalida(), c.codigo);
    ASSERT_FALSE(p.ventana.progreso.empty());
    // Only the beginning has to match, so the line may go on with details after the fixed text.
    EXPECT_EQ(p.ventana.progreso.back().rfind(c.texto, 0), 0u) << p.ventana.progreso.back();
    EXPECT_EQ(p.ventana.cerradaEn, std::optional<unsigned>(kPasivoFinal));
    EXPECT_FALSE(p.Modulo("Archivos")) << "nothing installed";
  }
}

}  // namespace
}  // namespace vqx::prueba
