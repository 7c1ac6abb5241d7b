// Seeds a demo machine for the installer: the accounting host application as its own installer
// leaves it (32-bit view, SYSDBA password in the form of the cipher library found in the given
// folder: the demo's stand-in) and the module's program folder with its seed file. Run once in a
// fresh Wine prefix before the demo.
#include <windows.h>

#include <cstdio>
#include <string>

#include "platform/cifrado_win32.hpp"
#include "platform/registro.hpp"
#include "platform/registro_win32.hpp"
#include "platform/texto_win32.hpp"

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) {
    std::fputs("uso: sembrar_demo <clave SYSDBA del aplicativo> <carpeta de VqxEncripta.dll>\n",
               stderr);
    return 2;
  }
  try {
    const vqx::PaginaAnsiSistema pagina;
    const vqx::BibliotecaCifrado biblioteca =
        vqx::CargarBibliotecaCifrado(vqx::Estrecho(argv[2]), "");
    vqx::CifradoBiblioteca cifrado(biblioteca.encriptar, biblioteca.desencriptar, pagina);
    vqx::RegistroWin32 registro;
    vqx::RegistryStore reg(registro, vqx::kLecturaEscritura32);
    if (!reg.OpenKey("Software\\Vantra", true)) {
      std::fputs("No se pudo crear HKLM\\Software\\Vantra.\n", stderr);
      return 1;
    }
    const std::string host = "Almendra 2";
    reg.WriteString(host, "Servidor", "localhost");
    reg.WriteString(host, "Base de datos", "C:\\Vantra\\Cobalto\\Base de datos");
    reg.WriteString(host, "Tipo", "S");
    reg.WriteString(host, "Archivos", "C:\\Vantra\\Cobalto\\Archivos");
    reg.WriteString(host, "SYSDBA", cifrado.EncriptarCadena(vqx::Estrecho(argv[1])));
    reg.WriteString("Ravozo Qx 2023", "Programa", "C:\\Vantra\\Tributa 2023");
    CreateDirectoryW(L"C:\\Vantra", nullptr);
    CreateDirectoryW(L"C:\\Vantra\\Tributa 2023", nullptr);
    HANDLE h = CreateFileW(L"C:\\Vantra\\Tributa 2023\\vantraxx.mqx", GENERIC_WRITE, 0, nullptr,
                           CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      const char semilla[] = "Tributa 2023: archivo inicial de datos\r\n";
      DWORD escrito = 0;
      WriteFile(h, semilla, sizeof(semilla) - 1, &escrito, nullptr);
      CloseHandle(h);
    }
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
