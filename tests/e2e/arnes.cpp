#include "tests/e2e/arnes.hpp"

#include <algorithm>
#include <cstdio>
#include <cwctype>
#include <stdexcept>

// GDI+ wants min and max, which NOMINMAX keeps out of windows.h.
namespace Gdiplus {
using std::max;
using std::min;
}  // namespace Gdiplus
#include <objidl.h>
#include <gdiplus.h>

#include "platform/cifrado.hpp"
#include "platform/manejador.hpp"
#include "platform/texto_win32.hpp"

#ifndef VQX_E2E_INSTALADOR_DEF
#define VQX_E2E_INSTALADOR_DEF ""
#endif
#ifndef VQX_E2E_SETUP_DEF
#define VQX_E2E_SETUP_DEF ""
#endif
#ifndef VQX_E2E_GDS32_DEF
#define VQX_E2E_GDS32_DEF ""
#endif
#ifndef VQX_E2E_CAPTURAS_DEF
#define VQX_E2E_CAPTURAS_DEF ""
#endif

namespace vqx::e2e {
namespace {

void CerrarClave(HKEY h) { RegCloseKey(h); }
using Clave = Manejador<HKEY, CerrarClave>;
void CerrarHandle(HANDLE h) { CloseHandle(h); }
using Handle = Manejador<HANDLE, CerrarHandle>;
void LiberarDc(HDC h) { DeleteDC(h); }
using DcMemoria = Manejador<HDC, LiberarDc>;
void BorrarObjeto(HBITMAP h) { DeleteObject(h); }
using Mapa = Manejador<HBITMAP, BorrarObjeto>;

std::string Entorno(const char* nombre) {
  const std::wstring w = Amplio(nombre);
  const DWORD n = GetEnvironmentVariableW(w.c_str(), nullptr, 0);
  if (n == 0) return {};
  std::wstring valor(n, L'\0');
  const DWORD m = GetEnvironmentVariableW(w.c_str(), valor.data(), n);
  valor.resize(m);
  return Estrecho(valor);
}

// A path from the build: a Unix path (the build tree seen from Wine) is reached through Z:.
fs::path RutaDeLaConstruccion(const char* variable, const char* predeterminada) {
  std::string s = Entorno(variable);
  if (s.empty()) s = predeterminada;
  if (!s.empty() && s.front() == '/') {
    std::replace(s.begin(), s.end(), '/', '\\');
    s = "Z:" + s;
  }
  return Ruta(s);
}

// With VQX_E2E_TRAZA=1 the harness tells on stderr what it does and when.
void Traza(const std::string& que) {
  static const bool activa = Entorno("VQX_E2E_TRAZA") == "1";
  if (!activa) return;
  static const auto inicio = std::chrono::steady_clock::now();
  const auto ms = std::chrono::duration_cast<Milisegundos>(std::chrono::steady_clock::now() - inicio);
  std::fprintf(stderr, "[arnés %7lld ms] %s\n", static_cast<long long>(ms.count()), que.c_str());
}

REGSAM VistaDe(Vista v) { return v == Vista::V32 ? KEY_WOW64_32KEY : KEY_WOW64_64KEY; }

std::string Error(const std::string& que, LONG codigo) {
  return que + " (" + TextoErrorSistema(static_cast<unsigned long>(codigo)) + ")";
}

// Deletes the key only when nothing is left below it.
void BorrarSiVacia(Vista v, const std::string& clave) {
  RegDeleteKeyExW(HKEY_LOCAL_MACHINE, Amplio(clave).c_str(), VistaDe(v), 0);
}

DWORD PidDe(HWND h) {
  DWORD pid = 0;
  GetWindowThreadProcessId(h, &pid);
  return pid;
}

std::vector<HWND> VentanasDe(DWORD pid) {
  struct Datos {
    DWORD pid;
    std::vector<HWND> ventanas;
  } datos{pid, {}};
  EnumWindows(
      [](HWND h, LPARAM l) -> BOOL {
        auto* d = reinterpret_cast<Datos*>(l);
        if (PidDe(h) == d->pid && IsWindowVisible(h)) d->ventanas.push_back(h);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&datos));
  return datos.ventanas;
}

std::vector<HWND> Hijos(HWND padre) {
  std::vector<HWND> hijos;
  EnumChildWindows(
      padre,
      [](HWND h, LPARAM l) -> BOOL {
        reinterpret_cast<std::vector<HWND>*>(l)->push_back(h);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&hijos));
  return hijos;
}

bool Igual(const std::string& a, const char* b) { return a == b; }

bool EsClase(HWND h, const wchar_t* clase) {
  wchar_t buffer[64] = {};
  GetClassNameW(h, buffer, 64);
  return lstrcmpiW(buffer, clase) == 0;
}

std::wstring Mayusculas(std::wstring s) {
  for (wchar_t& c : s) c = static_cast<wchar_t>(std::towupper(c));
  return s;
}

// The process's environment with the launch's changes, as CreateProcessW wants it.
std::wstring BloqueEntorno(const Lanzamiento& l) {
  std::map<std::wstring, std::pair<std::wstring, std::wstring>> vars;  // UPPER -> (name, value)
  std::vector<std::wstring> especiales;  // "=C:=C:\..." entries stay as they are
  if (wchar_t* bloque = GetEnvironmentStringsW()) {
    for (const wchar_t* p = bloque; *p; p += wcslen(p) + 1) {
      const std::wstring entrada(p);
      const auto igual = entrada.find(L'=', 1);
      if (entrada.front() == L'=' || igual == std::wstring::npos) {
        especiales.push_back(entrada);
        continue;
      }
      const std::wstring nombre = entrada.substr(0, igual);
      vars[Mayusculas(nombre)] = {nombre, entrada.substr(igual + 1)};
    }
    FreeEnvironmentStringsW(bloque);
  }
  for (const auto& [nombre, valor] : l.entorno) {
    const std::wstring n = Amplio(nombre);
    vars[Mayusculas(n)] = {n, Amplio(valor)};
  }
  if (!l.rutaAntes.empty()) {
    std::wstring antes;
    for (const fs::path& c : l.rutaAntes) antes += c.wstring() + L";";
    auto& path = vars[L"PATH"];
    if (path.first.empty()) path.first = L"PATH";
    path.second = antes + path.second;
  }
  std::wstring bloque;
  for (const std::wstring& e : especiales) bloque += e + L'\0';
  for (const auto& [clave, par] : vars) bloque += par.first + L"=" + par.second + L'\0';
  bloque += L'\0';
  return bloque;
}

void MoverRaton(POINT p) {
  const int vx = GetSystemMetrics(SM_XVIRTUALSCREEN), vy = GetSystemMetrics(SM_YVIRTUALSCREEN);
  const int cx = std::max(2, GetSystemMetrics(SM_CXVIRTUALSCREEN));
  const int cy = std::max(2, GetSystemMetrics(SM_CYVIRTUALSCREEN));
  INPUT in{};
  in.type = INPUT_MOUSE;
  in.mi.dx = MulDiv(p.x - vx, 65535, cx - 1);
  in.mi.dy = MulDiv(p.y - vy, 65535, cy - 1);
  in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_VIRTUALDESK;
  SendInput(1, &in, sizeof(INPUT));
  POINT ahora{};
  // The absolute scale may round by a pixel or two; land exactly where asked.
  if (!EsperarQue([&] { return GetCursorPos(&ahora) && ahora.x == p.x && ahora.y == p.y; },
                  Milisegundos(300)))
    SetCursorPos(p.x, p.y);
}

class Gdiplus_ {
 public:
  Gdiplus_() {
    Gdiplus::GdiplusStartupInput entrada;
    ok_ = Gdiplus::GdiplusStartup(&token_, &entrada, nullptr) == Gdiplus::Ok;
  }
  ~Gdiplus_() {
    if (ok_) Gdiplus::GdiplusShutdown(token_);
  }
  bool Ok() const { return ok_; }

 private:
  ULONG_PTR token_ = 0;
  bool ok_ = false;
};

}  // namespace

// ---- What the test run provides -------------------------------------------------------------

fs::path RutaInstalador() { return RutaDeLaConstruccion("VQX_E2E_INSTALADOR", VQX_E2E_INSTALADOR_DEF); }
fs::path RutaSetupFalso() { return RutaDeLaConstruccion("VQX_E2E_SETUP", VQX_E2E_SETUP_DEF); }
fs::path RutaGds32Falsa() { return RutaDeLaConstruccion("VQX_E2E_GDS32", VQX_E2E_GDS32_DEF); }
fs::path CarpetaCapturas() { return RutaDeLaConstruccion("VQX_CAPTURAS", VQX_E2E_CAPTURAS_DEF); }

bool EsWine() {
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

// ---- Registry --------------------------------------------------------------------------------

namespace {

void EscribirValor(Vista vista, const std::string& clave, const std::string& nombre, DWORD tipo,
                   const void* datos, DWORD tam) {
  Clave h;
  LONG r = RegCreateKeyExW(HKEY_LOCAL_MACHINE, Amplio(clave).c_str(), 0, nullptr, 0,
                           KEY_SET_VALUE | VistaDe(vista), nullptr, h.put(), nullptr);
  if (r != ERROR_SUCCESS) throw std::runtime_error(Error("No se pudo crear " + clave, r));
  r = RegSetValueExW(h.get(), Amplio(nombre).c_str(), 0, tipo, static_cast<const BYTE*>(datos),
                     tam);
  if (r != ERROR_SUCCESS)
    throw std::runtime_error(Error("No se pudo escribir " + clave + "\\" + nombre, r));
}

}  // namespace

void EscribirTexto(Vista vista, const std::string& clave, const std::string& nombre,
                   const std::string& valor) {
  const std::wstring w = Amplio(valor);
  EscribirValor(vista, clave, nombre, REG_SZ, w.c_str(),
                static_cast<DWORD>((w.size() + 1) * sizeof(wchar_t)));
}

void EscribirDword(Vista vista, const std::string& clave, const std::string& nombre,
                   DWORD valor) {
  EscribirValor(vista, clave, nombre, REG_DWORD, &valor, sizeof(valor));
}

std::optional<std::string> LeerTexto(Vista vista, const std::string& clave,
                                     const std::string& nombre) {
  Clave h;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, Amplio(clave).c_str(), 0,
                    KEY_QUERY_VALUE | VistaDe(vista), h.put()) != ERROR_SUCCESS)
    return std::nullopt;
  const std::wstring n = Amplio(nombre);
  DWORD tipo = 0, tam = 0;
  if (RegQueryValueExW(h.get(), n.c_str(), nullptr, &tipo, nullptr, &tam) != ERROR_SUCCESS ||
      tipo != REG_SZ)
    return std::nullopt;
  std::wstring w(tam / sizeof(wchar_t) + 1, L'\0');
  tam = static_cast<DWORD>(w.size() * sizeof(wchar_t));
  if (RegQueryValueExW(h.get(), n.c_str(), nullptr, &tipo, reinterpret_cast<BYTE*>(w.data()),
                       &tam) != ERROR_SUCCESS)
    return std::nullopt;
  w.resize(tam / sizeof(wchar_t));
  while (!w.empty() && w.back() == L'\0') w.pop_back();
  return Estrecho(w);
}

bool ExisteClave(Vista vista, const std::string& clave) {
  Clave h;
  return RegOpenKeyExW(HKEY_LOCAL_MACHINE, Amplio(clave).c_str(), 0,
                       KEY_QUERY_VALUE | VistaDe(vista), h.put()) == ERROR_SUCCESS;
}

void BorrarClave(Vista vista, const std::string& clave) {
  const auto barra = clave.find_last_of('\\');
  const std::string padre = barra == std::string::npos ? std::string() : clave.substr(0, barra);
  const std::string hoja = barra == std::string::npos ? clave : clave.substr(barra + 1);
  Clave h;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, Amplio(padre).c_str(), 0, KEY_ALL_ACCESS | VistaDe(vista),
                    h.put()) != ERROR_SUCCESS)
    return;
  RegDeleteTreeW(h.get(), Amplio(hoja).c_str());
  RegDeleteKeyExW(h.get(), Amplio(hoja).c_str(), VistaDe(vista), 0);
}

void LimpiarRegistro() {
  for (Vista v : {Vista::V32, Vista::V64}) {
    for (const char* c : {kClaveContable, kClaveInmobiliario, kClaveModulo, kClaveFirebird})
      BorrarClave(v, c);
    BorrarSiVacia(v, "Software\\Vantra");
    BorrarSiVacia(v, "SOFTWARE\\Firebird Project\\Firebird Server");
    BorrarSiVacia(v, "SOFTWARE\\Firebird Project");
  }
}

void SembrarAnfitrion(const Anfitrion& a) {
  EscribirTexto(Vista::V32, a.clave, "Servidor", a.servidor);
  EscribirTexto(Vista::V32, a.clave, "Base de datos", a.baseDatos);
  EscribirTexto(Vista::V32, a.clave, "Tipo", a.tipo);
  EscribirTexto(Vista::V32, a.clave, "Archivos", a.archivos);
  EscribirTexto(Vista::V32, a.clave, "SYSDBA", EncriptarCadena(a.claveSysdba));
}

void RegistrarFirebird(Vista vista, const std::string& instancia) {
  EscribirTexto(vista, kClaveFirebird, "DefaultInstance", instancia);
}

// ---- Files -----------------------------------------------------------------------------------

bool ExisteArchivo(const fs::path& p) {
  const DWORD a = GetFileAttributesW(p.c_str());
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool ExisteCarpeta(const fs::path& p) {
  const DWORD a = GetFileAttributesW(p.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

void EscribirArchivo(const fs::path& p, const std::string& contenido) {
  std::error_code e;
  fs::create_directories(p.parent_path(), e);
  Handle h(CreateFileW(p.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                       nullptr));
  if (h.get() == INVALID_HANDLE_VALUE) {
    h.release();
    throw std::runtime_error("No se pudo crear " + Texto(p));
  }
  DWORD escritos = 0;
  if (!WriteFile(h.get(), contenido.data(), static_cast<DWORD>(contenido.size()), &escritos,
                 nullptr) ||
      escritos != contenido.size())
    throw std::runtime_error("No se pudo escribir " + Texto(p));
}

std::optional<std::string> LeerArchivo(const fs::path& p) {
  Handle h(CreateFileW(p.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (h.get() == INVALID_HANDLE_VALUE) {
    h.release();
    return std::nullopt;
  }
  std::string contenido;
  char buffer[4096];
  DWORD leidos = 0;
  while (ReadFile(h.get(), buffer, sizeof(buffer), &leidos, nullptr) && leidos > 0)
    contenido.append(buffer, leidos);
  return contenido;
}

void Copiar(const fs::path& origen, const fs::path& destino) {
  std::error_code e;
  fs::create_directories(destino.parent_path(), e);
  if (!CopyFileW(origen.c_str(), destino.c_str(), FALSE))
    throw std::runtime_error("No se pudo copiar " + Texto(origen) + " a " + Texto(destino) + " (" +
                             TextoErrorSistema(GetLastError()) + ")");
}

void BorrarArbol(const fs::path& p) {
  std::error_code e;
  fs::remove_all(p, e);
}

fs::path Ruta(const std::string& utf8) { return fs::path(Amplio(utf8)); }
std::string Texto(const fs::path& p) { return Estrecho(p.wstring()); }

// ---- The test client library -----------------------------------------------------------------

fs::path Gds32Falsa::RutaDll() {
  wchar_t buffer[MAX_PATH];
  const UINT n = GetSystemDirectoryW(buffer, MAX_PATH);
  return fs::path(std::wstring(buffer, n)) / L"gds32.dll";
}

fs::path Gds32Falsa::RutaFixture() {
  return RutaDll().parent_path() / L"gds32_falso.ini";
}

fs::path Gds32Falsa::RutaBitacora() {
  return RutaDll().parent_path() / L"gds32_falso.log";
}

void Gds32Falsa::Quitar() {
  for (const fs::path& p : {RutaDll(), RutaFixture(), RutaBitacora()}) DeleteFileW(p.c_str());
}

Gds32Falsa::Gds32Falsa(const ServidorFalso& servidor) {
  Quitar();
  Copiar(RutaGds32Falsa(), RutaDll());
  std::string fixture = "version=" + servidor.version + "\r\nubicacion=" + servidor.ubicacion +
                        "\r\n";
  for (const std::string& c : servidor.claves) fixture += "clave=" + c + "\r\n";
  EscribirArchivo(RutaFixture(), fixture);
}

Gds32Falsa::~Gds32Falsa() { Quitar(); }

// ---- Windows and real input ------------------------------------------------------------------

std::string TextoVentana(HWND h) {
  const int n = GetWindowTextLengthW(h);
  std::wstring w(static_cast<std::size_t>(n) + 1, L'\0');
  const int m = GetWindowTextW(h, w.data(), n + 1);
  w.resize(static_cast<std::size_t>(std::max(0, m)));
  return Estrecho(w);
}

std::string ClaseVentana(HWND h) {
  wchar_t buffer[256] = {};
  const int n = GetClassNameW(h, buffer, 256);
  return Estrecho(std::wstring(buffer, static_cast<std::size_t>(std::max(0, n))));
}

HWND Control(HWND padre, int id) {
  for (HWND h : Hijos(padre))
    if (GetDlgCtrlID(h) == id) return h;
  return nullptr;
}

bool Marcado(HWND boton) {
  DWORD_PTR r = 0;
  if (!SendMessageTimeoutW(boton, BM_GETCHECK, 0, 0, SMTO_ABORTIFHUNG, 3000, &r)) return false;
  return r == BST_CHECKED;
}

void TraerAlFrente(HWND h) {
  if (!h) return;
  h = GetAncestor(h, GA_ROOT);
  if (GetForegroundWindow() == h) return;
  SetForegroundWindow(h);
  BringWindowToTop(h);
  if (EsperarQue([&] { return GetForegroundWindow() == h; }, Milisegundos(1000))) return;
  Traza("al frente: no con SetForegroundWindow; se prueba con Alt");
  // Windows lets the process that last had input move the foreground: a lone Alt gives us that.
  INPUT alt[2] = {};
  alt[0].type = alt[1].type = INPUT_KEYBOARD;
  alt[0].ki.wVk = alt[1].ki.wVk = VK_MENU;
  alt[1].ki.dwFlags = KEYEVENTF_KEYUP;
  SendInput(2, alt, sizeof(INPUT));
  SetForegroundWindow(h);
  EsperarQue([&] { return GetForegroundWindow() == h; }, Milisegundos(1000));
}

bool Clic(HWND h, std::string* porque) {
  if (!h || !IsWindow(h)) {
    if (porque) *porque = "no hay ventana";
    return false;
  }
  HWND raiz = GetAncestor(h, GA_ROOT);
  TraerAlFrente(raiz);
  RECT r{};
  GetWindowRect(h, &r);
  const POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  HWND encima = WindowFromPoint(p);
  if (encima && GetAncestor(encima, GA_ROOT) != raiz) {
    if (porque)
      *porque = "el punto lo cubre \"" + TextoVentana(GetAncestor(encima, GA_ROOT)) + "\" (" +
                ClaseVentana(encima) + ")";
    return false;
  }
  Traza("clic en \"" + TextoVentana(h) + "\" (" + std::to_string(p.x) + "," +
        std::to_string(p.y) + ")");
  MoverRaton(p);
  INPUT in[2] = {};
  in[0].type = in[1].type = INPUT_MOUSE;
  in[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  in[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  if (SendInput(2, in, sizeof(INPUT)) != 2) {
    if (porque) *porque = "SendInput: " + TextoErrorSistema(GetLastError());
    return false;
  }
  return true;
}

void PulsarTecla(WORD vk, HWND ventana) {
  if (ventana) TraerAlFrente(ventana);
  INPUT in[2] = {};
  in[0].type = in[1].type = INPUT_KEYBOARD;
  in[0].ki.wVk = in[1].ki.wVk = vk;
  in[1].ki.dwFlags = KEYEVENTF_KEYUP;
  SendInput(2, in, sizeof(INPUT));
}

bool Responde(HWND h, Milisegundos limite) {
  DWORD_PTR r = 0;
  return SendMessageTimeoutW(h, WM_NULL, 0, 0, SMTO_ABORTIFHUNG | SMTO_BLOCK,
                             static_cast<UINT>(limite.count()), &r) != 0;
}

std::optional<fs::path> Capturar(HWND h, const std::string& nombre) {
  static Gdiplus_ gdiplus;
  if (!gdiplus.Ok() || !h) return std::nullopt;
  // Once the window's thread is idle and nothing of it waits to be painted, the screen shows it.
  DWORD pid = 0;
  GetWindowThreadProcessId(h, &pid);
  if (Handle proceso{OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, pid)})
    WaitForInputIdle(proceso.get(), 2000);
  EsperarQue(
      [&] {
        if (GetUpdateRect(h, nullptr, FALSE)) return false;
        for (HWND hijo : Hijos(h))
          if (IsWindowVisible(hijo) && GetUpdateRect(hijo, nullptr, FALSE)) return false;
        return true;
      },
      Milisegundos(2000));
  GdiFlush();
  RECT r{};
  if (!GetWindowRect(h, &r)) return std::nullopt;
  const int ancho = r.right - r.left, alto = r.bottom - r.top;
  if (ancho <= 0 || alto <= 0) return std::nullopt;

  HDC pantalla = GetDC(nullptr);
  DcMemoria memoria(CreateCompatibleDC(pantalla));
  Mapa mapa(CreateCompatibleBitmap(pantalla, ancho, alto));
  HGDIOBJ antes = SelectObject(memoria.get(), mapa.get());
  // What the screen shows there: the window and whatever sits on top of it.
  const bool copiado =
      BitBlt(memoria.get(), 0, 0, ancho, alto, pantalla, r.left, r.top, SRCCOPY | CAPTUREBLT);
  SelectObject(memoria.get(), antes);
  ReleaseDC(nullptr, pantalla);
  if (!copiado) return std::nullopt;

  std::error_code e;
  fs::create_directories(CarpetaCapturas(), e);
  const fs::path destino = CarpetaCapturas() / Ruta(nombre + ".png");
  // The PNG encoder of GDI+.
  const CLSID png = {0x557cf406, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};
  Gdiplus::Bitmap imagen(mapa.get(), nullptr);
  if (imagen.Save(destino.c_str(), &png, nullptr) != Gdiplus::Ok) return std::nullopt;
  return destino;
}

HWND Dialogo::Boton(const std::string& tituloBoton) const {
  for (HWND h : Hijos(hwnd))
    if (EsClase(h, L"Button") && TextoVentana(h) == tituloBoton) return h;
  return nullptr;
}

Dialogo LeerDialogo(HWND h) {
  Dialogo d;
  d.hwnd = h;
  d.titulo = TextoVentana(h);
  for (HWND hijo : Hijos(h)) {
    if (GetParent(hijo) != h) continue;
    if (EsClase(hijo, L"Static")) {
      const std::string t = TextoVentana(hijo);
      if (t.empty()) continue;
      if (!d.texto.empty()) d.texto += "\n";
      d.texto += t;
    } else if (EsClase(hijo, L"Button")) {
      d.botones.push_back(TextoVentana(hijo));
    }
  }
  return d;
}

bool PulsarBoton(const Dialogo& d, const std::string& titulo, std::string* porque) {
  HWND b = d.Boton(titulo);
  if (!b) {
    if (porque) {
      *porque = "no hay botón \"" + titulo + "\"; hay:";
      for (const std::string& t : d.botones) *porque += " \"" + t + "\"";
    }
    return false;
  }
  // Under Wine a click that lands while the new dialog is still being activated is now and then
  // swallowed; as a user would, click again when the dialog stays.
  for (int intento = 0; intento < 3; ++intento) {
    if (!Clic(b, porque)) return false;
    if (EsperarQue([&] { return !IsWindow(d.hwnd) || !IsWindowVisible(d.hwnd); },
                   Milisegundos(3000)))
      return true;
  }
  return true;  // the caller's own wait reports a dialog that stays
}

// ---- The installer process -------------------------------------------------------------------

Instalador Instalador::Lanzar(const Lanzamiento& l) {
  const std::wstring exe = l.exe.wstring();
  std::wstring linea = L"\"" + exe + L"\"";
  const fs::path actual = l.carpetaActual.empty() ? l.exe.parent_path() : l.carpetaActual;
  std::wstring entorno = BloqueEntorno(l);
  STARTUPINFOW si{};
  si.cb = sizeof(si);
  PROCESS_INFORMATION pi{};
  Traza("lanzar " + Texto(l.exe));
  // Wine now and then refuses a process start with ERROR_INTERNAL_ERROR right after the exe was
  // copied; a second try starts it. Any other refusal is the test's failure.
  bool iniciado = false;
  DWORD error = 0;
  for (int intento = 0; intento < 3 && !iniciado; ++intento) {
    if (intento) Sleep(200);
    iniciado = CreateProcessW(exe.c_str(), linea.data(), nullptr, nullptr, FALSE,
                              CREATE_SUSPENDED | CREATE_UNICODE_ENVIRONMENT, entorno.data(),
                              actual.c_str(), &si, &pi) != FALSE;
    error = iniciado ? 0 : GetLastError();
    if (!iniciado && error != ERROR_INTERNAL_ERROR) break;
  }
  if (!iniciado)
    throw std::runtime_error("No se pudo iniciar " + Texto(l.exe) + " (" +
                             TextoErrorSistema(error) + ")");
  Instalador i;
  i.proceso_ = pi.hProcess;
  i.pid_ = pi.dwProcessId;
  // Everything the installer starts (the setup program) goes with it when the test ends.
  i.trabajo_ = CreateJobObjectW(nullptr, nullptr);
  if (i.trabajo_) {
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limites{};
    limites.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    SetInformationJobObject(i.trabajo_, JobObjectExtendedLimitInformation, &limites,
                            sizeof(limites));
    AssignProcessToJobObject(i.trabajo_, pi.hProcess);
  }
  ResumeThread(pi.hThread);
  CloseHandle(pi.hThread);
  return i;
}

Instalador::Instalador(Instalador&& o) noexcept
    : proceso_(std::exchange(o.proceso_, nullptr)),
      trabajo_(std::exchange(o.trabajo_, nullptr)),
      pid_(std::exchange(o.pid_, 0)) {}

Instalador::~Instalador() {
  Matar();
  if (proceso_) CloseHandle(proceso_);
  if (trabajo_) CloseHandle(trabajo_);
}

bool Instalador::Vivo() const {
  return proceso_ && WaitForSingleObject(proceso_, 0) == WAIT_TIMEOUT;
}

void Instalador::Matar() {
  if (trabajo_) TerminateJobObject(trabajo_, 1);
  if (Vivo()) TerminateProcess(proceso_, 1);
  if (proceso_) WaitForSingleObject(proceso_, 5000);
}

HWND Instalador::VentanaPrincipal() const {
  for (HWND h : VentanasDe(pid_))
    if (EsClase(h, L"TFrmInstalacion")) return h;
  return nullptr;
}

HWND Instalador::EsperarVentana(Milisegundos limite) const {
  HWND h = nullptr;
  EsperarQue([&] { return (h = VentanaPrincipal()) != nullptr || !Vivo(); }, limite);
  // The window counts once its thread takes messages (it is through its start-up).
  if (h && !Responde(h)) return nullptr;
  Traza(h ? "ventana principal" : "sin ventana principal");
  return h;
}

std::vector<HWND> Instalador::Emergentes() const {
  std::vector<HWND> r;
  for (HWND h : VentanasDe(pid_))
    if (!EsClase(h, L"TFrmInstalacion")) r.push_back(h);
  return r;
}

std::optional<Dialogo> Instalador::EsperarDialogo(Milisegundos limite) const {
  static const char* const kTitulos[] = {"Información", "Advertencia", "Error", "Confirmación",
                                         "Vantra - Tributa 2023 (FB25)"};
  std::optional<Dialogo> hallado;
  EsperarQue(
      [&] {
        for (HWND h : Emergentes()) {
          Dialogo d = LeerDialogo(h);
          const bool conocido = std::any_of(std::begin(kTitulos), std::end(kTitulos),
                                            [&](const char* t) { return Igual(d.titulo, t); });
          // A dialog counts once its buttons are there.
          if ((conocido || EsClase(h, L"#32770")) && !d.botones.empty()) {
            Traza("diálogo [" + d.titulo + "] " + d.texto.substr(0, 60));
            hallado = std::move(d);
            return true;
          }
        }
        return !Vivo();
      },
      limite);
  return hallado;
}

std::optional<DWORD> Instalador::EsperarFin(Milisegundos limite) const {
  if (!proceso_ ||
      WaitForSingleObject(proceso_, static_cast<DWORD>(limite.count())) != WAIT_OBJECT_0)
    return std::nullopt;
  DWORD codigo = 0;
  GetExitCodeProcess(proceso_, &codigo);
  Traza("fin del instalador: " + std::to_string(codigo));
  return codigo;
}

std::vector<Dialogo> ResponderHastaElFin(Instalador& i, const std::string& boton,
                                         const std::string& captura) {
  std::vector<Dialogo> vistos;
  // A run shows a handful of dialogs; more means a loop.
  while (vistos.size() < 8) {
    std::optional<Dialogo> d = i.EsperarDialogo();
    if (!d) break;
    vistos.push_back(*d);
    if (!captura.empty())
      Capturar(d->hwnd, captura + "-dialogo-" + std::to_string(vistos.size()));
    std::string porque;
    if (!PulsarBoton(*d, boton, &porque)) {
      ADD_FAILURE() << "[" << d->titulo << "] " << d->texto << ": " << porque;
      if (!d->botones.empty()) PulsarBoton(*d, d->botones.front());
    }
    EXPECT_TRUE(EsperarQue([&] { return !IsWindow(d->hwnd) || !IsWindowVisible(d->hwnd); }))
        << "the dialog did not go: [" << d->titulo << "] " << d->texto;
  }
  return vistos;
}

// ---- Fixture base ----------------------------------------------------------------------------

void PruebaE2E::SetUp() {
  if (!EsWine() && Entorno("VQX_E2E_MAQUINA_DESECHABLE") != "1")
    GTEST_SKIP() << "Estas pruebas borran claves de HKEY_LOCAL_MACHINE: fuera de Wine solo corren "
                    "con VQX_E2E_MAQUINA_DESECHABLE=1, en una máquina de pruebas.";
  if (EsWine()) {
    // The virtual display has no window manager: Wine would wait two seconds for one each time
    // a window is hidden. Windows it does not hand to a manager need no waiting.
    static const bool sinGestor = [] {
      Clave h;
      if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Wine\\X11 Driver", 0, nullptr, 0,
                          KEY_SET_VALUE, nullptr, h.put(), nullptr) != ERROR_SUCCESS)
        return false;
      static const wchar_t kNo[] = L"N";
      return RegSetValueExW(h.get(), L"Managed", 0, REG_SZ, reinterpret_cast<const BYTE*>(kNo),
                            sizeof(kNo)) == ERROR_SUCCESS;
    }();
    (void)sinGestor;
  }
  LimpiarRegistro();
  Gds32Falsa::Quitar();

  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string nombre = std::string(info->test_suite_name()) + "." + info->name();
  for (char& c : nombre)
    if (c == '/' || c == '\\' || c == ':' || c == '*' || c == '?') c = '_';
  std::string raiz = Entorno("VQX_E2E_RAIZ");
  if (raiz.empty()) raiz = "C:\\vqx-e2e";
  carpeta_ = Ruta(raiz) / Ruta(nombre);
  BorrarArbol(carpeta_);
  std::error_code e;
  fs::create_directories(carpeta_, e);
  ASSERT_TRUE(ExisteCarpeta(carpeta_)) << Texto(carpeta_);
}

void PruebaE2E::TearDown() {
  for (Instalador& i : lanzados_) i.Matar();
  lanzados_.clear();
  // A failed test keeps the client library's log beside its files.
  if (HasFailure() && ExisteArchivo(Gds32Falsa::RutaBitacora()))
    CopyFileW(Gds32Falsa::RutaBitacora().c_str(), (carpeta_ / L"gds32_falso.log").c_str(), FALSE);
  gds32_.reset();
  Gds32Falsa::Quitar();
  LimpiarRegistro();
  // A failed test keeps its folder to look at.
  if (!HasFailure() && !carpeta_.empty()) BorrarArbol(carpeta_);
}

fs::path PruebaE2E::PrepararInstalador(const std::vector<std::pair<fs::path, std::string>>& junto) {
  const fs::path app = carpeta_ / L"app";
  const fs::path exe = app / L"InstalarTributa.exe";
  Copiar(RutaInstalador(), exe);
  for (const auto& [origen, nombre] : junto) Copiar(origen, app / Ruta(nombre));
  return exe;
}

Instalador& PruebaE2E::Lanzar(const Lanzamiento& l) {
  lanzados_.push_back(Instalador::Lanzar(l));
  return lanzados_.back();
}

void PruebaE2E::InstalarGds32(const ServidorFalso& servidor) {
  gds32_.reset();
  if (RutaGds32Falsa().empty() || !ExisteArchivo(RutaGds32Falsa())) {
    // The run goes on without a client library; what needs the server fails on its own.
    ADD_FAILURE() << "No está la biblioteca de prueba gds32.dll (objetivo gds32): "
                  << Texto(RutaGds32Falsa());
    return;
  }
  gds32_.emplace(servidor);
}

std::string PruebaE2E::NombreCaptura(const std::string& sufijo) const {
  return Texto(carpeta_.filename()) + (sufijo.empty() ? "" : "-" + sufijo);
}

}  // namespace vqx::e2e
