#include "platform/cifrado_win32.hpp"

#include <windows.h>

#include "platform/error.hpp"
#include "platform/secreto.hpp"
#include "platform/texto_win32.hpp"
#include "platform/textos.hpp"

namespace vqx {
namespace {

// The plain export name, or on 32-bit the stdcall-decorated ones (two 4-byte arguments).
FuncionCadena Funcion(HMODULE modulo, const std::string& nombre) {
  FARPROC f = GetProcAddress(modulo, nombre.c_str());
#if !defined(_WIN64)
  if (!f) f = GetProcAddress(modulo, ("_" + nombre + "@8").c_str());
  if (!f) f = GetProcAddress(modulo, (nombre + "@8").c_str());
#endif
  return reinterpret_cast<FuncionCadena>(reinterpret_cast<void*>(f));
}

bool ExisteArchivo(const std::wstring& ruta) {
  const DWORD a = GetFileAttributesW(ruta.c_str());
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

std::uint16_t PaginaAnsiSistema::Numero() const { return static_cast<std::uint16_t>(GetACP()); }

std::string PaginaAnsiSistema::DesdeUtf8(std::string_view utf8) const {
  if (utf8.empty()) return {};
  std::wstring amplio = Amplio(utf8);
  const auto borrar = [&amplio] { BorrarMemoria(amplio.data(), amplio.size() * sizeof(wchar_t)); };
  // The UTF-8 code page takes every character and accepts neither flag nor default check.
  const bool todo = GetACP() == CP_UTF8;
  const DWORD banderas = todo ? 0 : WC_NO_BEST_FIT_CHARS;
  BOOL porDefecto = FALSE;
  BOOL* const usado = todo ? nullptr : &porDefecto;
  const int n = WideCharToMultiByte(CP_ACP, banderas, amplio.data(), static_cast<int>(amplio.size()),
                                    nullptr, 0, nullptr, usado);
  std::string r(n > 0 ? static_cast<std::size_t>(n) : 0, '\0');
  if (n > 0)
    WideCharToMultiByte(CP_ACP, banderas, amplio.data(), static_cast<int>(amplio.size()), r.data(),
                        n, nullptr, usado);
  borrar();
  if (n <= 0 || porDefecto) {
    BorrarSecreto(r);
    throw ErrorInstalador(TextoCaracterSinPagina(Numero()));
  }
  return r;
}

std::string PaginaAnsiSistema::AUtf8(std::string_view ansi) const { return DesdeAnsi(ansi); }

BibliotecaCifrado CargarBibliotecaCifrado(const std::string& carpetaInstalador,
                                          const std::string& carpetaSistema) {
  // What failed, where the library was looked for and what the system said.
  const auto fallo = [&](const std::string& que, const char* operacion, DWORD codigo) {
    return ErrorInstalador(TextoCifradoBuscado(que, carpetaInstalador, carpetaSistema,
                                               TextoErrorSistema(codigo)),
                           operacion, static_cast<long>(codigo));
  };
  HMODULE modulo = nullptr;
  std::string ruta;
  DWORD error = ERROR_MOD_NOT_FOUND;
  for (const std::string& carpeta : {carpetaInstalador, carpetaSistema}) {
    if (carpeta.empty()) continue;
    ruta = carpeta + "\\" + kBibliotecaCifrado;
    const std::wstring amplia = Amplio(ruta);
    modulo = LoadLibraryExW(amplia.c_str(), nullptr,
                            LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (modulo) break;
    error = GetLastError();
    // A copy that is there but does not load (a library of its own is missing, or it is not
    // a library for this process) is the error: the next folder is not asked.
    if (ExisteArchivo(amplia)) throw fallo(TextoCifradoNoCargado(ruta), "LoadLibraryExW", error);
  }
  if (!modulo) throw fallo(TextoCifradoNoCargado(kBibliotecaCifrado), "LoadLibraryExW", error);
  // Never released: its entry points are used until the process ends.
  BibliotecaCifrado b{ruta, Funcion(modulo, "EncriptarCadena"),
                      Funcion(modulo, "DesEncriptarCadena")};
  if (!b.encriptar || !b.desencriptar) {
    const DWORD codigo = GetLastError();
    throw fallo(
        TextoCifradoSinFuncion(ruta, b.encriptar ? "DesEncriptarCadena" : "EncriptarCadena"),
        "GetProcAddress", codigo);
  }
  return b;
}

}  // namespace vqx
