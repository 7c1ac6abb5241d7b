// Program entry, above every layer: sets up the process, creates the window and runs it.
#include <windows.h>

#include "firebird/biblioteca_cliente.hpp"
#include "firebird/cliente_fbclient.hpp"
#include "firebird/servicios_con_plazo.hpp"
#include "installer/controlador.hpp"
#include "platform/funciones_sistema.hpp"
#include "platform/red_win32.hpp"
#include "platform/registro_win32.hpp"
#include "platform/sistema_win32.hpp"
#include "platform/texto_win32.hpp"
#include "ui/ventana_instalacion.hpp"

namespace {

std::string CarpetaSistema() {
  wchar_t buffer[MAX_PATH];
  const UINT n = GetSystemDirectoryW(buffer, MAX_PATH);
  return vqx::Estrecho(std::wstring(buffer, n < MAX_PATH ? n : 0));
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instancia, HINSTANCE, PWSTR, int) {
  try {
    // Before anything can load a library; without the safe search the installer ends here.
    vqx::RestringirBusquedaDeBibliotecas(vqx::FuncionesDelSistema());
    vqx::RegistroWin32 registro;
    vqx::SistemaWin32 sistema;
    vqx::RedWin32 red;
    // Each services call has its deadline; a client stuck past it is kept loaded to the end.
    vqx::ServiciosConPlazo servicios(std::make_shared<vqx::ClienteFbClient>(
        [&registro] { return vqx::CandidatasBibliotecaCliente(registro, CarpetaSistema()); }));
    vqx::VentanaInstalacion ventana(instancia);
    vqx::TFrmInstalacion frm(ventana, ventana, registro, sistema, servicios, red);
    ventana.Conectar(frm);
    sistema.FijarVentana(ventana.Hwnd());
    red.FijarVentana(ventana.Hwnd());
    frm.FormCreate();
    return ventana.Ejecutar();
  } catch (const std::exception& e) {
    MessageBoxW(nullptr, vqx::Amplio(e.what()).c_str(), vqx::Amplio(vqx::kTituloAplicacion).c_str(),
                MB_OK | MB_ICONERROR);
    return 1;
  }
}
