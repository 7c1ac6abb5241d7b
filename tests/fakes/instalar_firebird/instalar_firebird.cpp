// Stands for the Firebird 2.5 setup program ("Instalar_Firebird_2.5.exe") that ships beside the
// installer: the end-to-end tests copy it there under that name. Like the real setup it
// registers a server instance in the 64-bit registry view and creates the server folder with its
// server program (bin\fbserver.exe, an empty file here); it
// also leaves a trace of every run, so a copy that should never run is caught when it does.
//
// Fixture, from the environment it inherits from the installer:
//   VQX_SETUP_BITACORA  file to which each run appends "<own path>\t<command line>\n" (UTF-8)
//   VQX_SETUP_CARPETA   the server folder (default C:\Program Files\Firebird\Firebird_2_5)
//   VQX_SETUP_SALIDA    the exit code (default 0). 3010 installs as 0 does (installed, Windows
//                       must restart); any other failed setup installs and registers nothing,
//                       unless VQX_SETUP_A_MEDIAS is set: then it ends so after registering
//                       (a server half installed)
//   VQX_SETUP_ESPERA    a file whose appearance the setup waits for (at most 60 s) before ending
// Like the real setup, given /LOG="<file>" it writes its own log there: here one line with the
// exit code it ends with, the reason a failed setup would give.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

#include "platform/texto_win32.hpp"

namespace {

std::wstring Entorno(const wchar_t* nombre) {
  wchar_t buffer[4096];
  const DWORD n = GetEnvironmentVariableW(nombre, buffer, 4096);
  return (n == 0 || n >= 4096) ? std::wstring() : std::wstring(buffer, n);
}

std::wstring PropiaRuta() {
  wchar_t buffer[MAX_PATH * 4];
  const DWORD n = GetModuleFileNameW(nullptr, buffer, MAX_PATH * 4);
  return std::wstring(buffer, n);
}

void Anotar(const std::wstring& bitacora) {
  if (bitacora.empty()) return;
  // Appends under a share lock, so copies that run one after another never lose a line.
  HANDLE h = CreateFileW(bitacora.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr,
                         OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return;
  const std::string linea =
      vqx::Estrecho(PropiaRuta()) + "\t" + vqx::Estrecho(GetCommandLineW()) + "\n";
  DWORD escritos = 0;
  WriteFile(h, linea.data(), static_cast<DWORD>(linea.size()), &escritos, nullptr);
  CloseHandle(h);
}

void CrearCarpetas(const std::wstring& ruta) {
  for (std::size_t i = 3; i <= ruta.size(); ++i)
    if (i == ruta.size() || ruta[i] == L'\\') CreateDirectoryW(ruta.substr(0, i).c_str(), nullptr);
}

bool Registrar(const std::wstring& carpeta) {
  HKEY clave = nullptr;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Firebird Project\\Firebird Server\\Instances",
                      0, nullptr, 0, KEY_SET_VALUE | KEY_WOW64_64KEY, nullptr, &clave,
                      nullptr) != ERROR_SUCCESS)
    return false;
  const std::wstring instancia = carpeta + L"\\";
  const LONG r = RegSetValueExW(clave, L"DefaultInstance", 0, REG_SZ,
                                reinterpret_cast<const BYTE*>(instancia.c_str()),
                                static_cast<DWORD>((instancia.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(clave);
  return r == ERROR_SUCCESS;
}

// The file of /LOG="<file>" on the command line; empty without one.
std::wstring ArchivoLog() {
  const std::wstring linea = GetCommandLineW();
  const std::wstring marca = L" /LOG=\"";
  const std::size_t i = linea.find(marca);
  if (i == std::wstring::npos) return {};
  const std::size_t inicio = i + marca.size();
  const std::size_t fin = linea.find(L'"', inicio);
  return fin == std::wstring::npos ? std::wstring() : linea.substr(inicio, fin - inicio);
}

void EscribirLog(int salida) {
  const std::wstring archivo = ArchivoLog();
  if (archivo.empty()) return;
  HANDLE h = CreateFileW(archivo.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return;
  const std::string linea =
      "Instalar_Firebird_2.5 (sustituto de pruebas): termina con el codigo " +
      std::to_string(salida) + ".\r\n";
  DWORD escritos = 0;
  WriteFile(h, linea.data(), static_cast<DWORD>(linea.size()), &escritos, nullptr);
  CloseHandle(h);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  Anotar(Entorno(L"VQX_SETUP_BITACORA"));

  const std::wstring espera = Entorno(L"VQX_SETUP_ESPERA");
  if (!espera.empty()) {
    for (int i = 0; i < 600 && GetFileAttributesW(espera.c_str()) == INVALID_FILE_ATTRIBUTES; ++i)
      Sleep(100);
  }

  const std::wstring textoSalida = Entorno(L"VQX_SETUP_SALIDA");
  const int salida = textoSalida.empty() ? 0 : static_cast<int>(std::wcstol(textoSalida.c_str(), nullptr, 10));
  EscribirLog(salida);
  if (salida != 0 && salida != 3010 && Entorno(L"VQX_SETUP_A_MEDIAS").empty()) return salida;

  std::wstring carpeta = Entorno(L"VQX_SETUP_CARPETA");
  if (carpeta.empty()) carpeta = L"C:\\Program Files\\Firebird\\Firebird_2_5";
  while (!carpeta.empty() && carpeta.back() == L'\\') carpeta.pop_back();
  CrearCarpetas(carpeta + L"\\udf");
  CrearCarpetas(carpeta + L"\\bin");
  const HANDLE servidor = CreateFileW((carpeta + L"\\bin\\fbserver.exe").c_str(), GENERIC_WRITE, 0,
                                      nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (servidor != INVALID_HANDLE_VALUE) CloseHandle(servidor);
  if (!Registrar(carpeta)) return 1603;  // the setup's own "fatal error during installation"
  return salida;
}
