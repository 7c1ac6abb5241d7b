// The harness's windows, real input and screenshots, and the installer's message dialogs.
#include "tests/e2e/arnes.hpp"

#include <algorithm>
#include <cstdio>

// GDI+ wants min and max, which NOMINMAX keeps out of windows.h.
namespace Gdiplus {
using std::max;
using std::min;
}  // namespace Gdiplus
#include <objidl.h>
#include <gdiplus.h>

#include "platform/texto_win32.hpp"
#include "ui/identificadores.hpp"

namespace vqx::e2e {
using namespace interno;

bool interno::EsClase(HWND h, const wchar_t* clase) {
  wchar_t buffer[64] = {};
  GetClassNameW(h, buffer, 64);
  return lstrcmpiW(buffer, clase) == 0;
}

namespace {

void LiberarDc(HDC h) { DeleteDC(h); }
using DcMemoria = Manejador<HDC, LiberarDc>;
void BorrarObjeto(HBITMAP h) { DeleteObject(h); }
using Mapa = Manejador<HBITMAP, BorrarObjeto>;

std::vector<HWND> Hijos(HWND padre) {
  std::vector<HWND> hijos;
  EnumChildWindows(
      padre,
      [](HWND h, LPARAM l) CALLBACK -> BOOL {
        reinterpret_cast<std::vector<HWND>*>(l)->push_back(h);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&hijos));
  return hijos;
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

// Tells the test's output (stderr and a property of the test in the XML report) that a click on
// a dialog's button had to be repeated.
void AnotarClicRepetido(const std::string& que) {
  std::fprintf(stderr, "[arnés] clic repetido: %s\n", que.c_str());
  const ::testing::TestInfo* actual = ::testing::UnitTest::GetInstance()->current_test_info();
  if (!actual) return;
  // Numbered after those this run of the test already holds (a repeated test starts afresh).
  const ::testing::TestResult& r = *actual->result();
  int cuenta = 0;
  for (int i = 0; i < r.test_property_count(); ++i)
    if (std::string(r.GetTestProperty(i).key()).rfind("clic_repetido_", 0) == 0) ++cuenta;
  ::testing::Test::RecordProperty("clic_repetido_" + std::to_string(cuenta + 1), que);
}

void AnotarClicRepetido(const Dialogo& d, const std::string& boton, int clic) {
  AnotarClicRepetido("[" + d.titulo + "] \"" + boton + "\": clic " + std::to_string(clic) +
                     ", el anterior no cerró el diálogo");
}

// Nothing of the window or of its visible children waits to be painted.
bool Pintada(HWND h) {
  if (GetUpdateRect(h, nullptr, FALSE)) return false;
  for (HWND hijo : Hijos(h))
    if (IsWindowVisible(hijo) && GetUpdateRect(hijo, nullptr, FALSE)) return false;
  return true;
}

// Whether a dialog takes a click now: shown, in the foreground, activated by its own thread (so
// no activation is still on its way to steal the focus or the capture between the button's
// press and release), through its pending sent messages and painted.
bool ListoParaClic(HWND dialogo) {
  if (!IsWindowVisible(dialogo) || GetForegroundWindow() != dialogo) return false;
  GUITHREADINFO hilo{};
  hilo.cbSize = sizeof(hilo);
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(dialogo, nullptr), &hilo) ||
      hilo.hwndActive != dialogo)
    return false;
  return Responde(dialogo, Milisegundos(1000)) && Pintada(dialogo);
}

}  // namespace

// ---- Windows and real input ------------------------------------------------------------------

std::string TextoVentana(HWND h) { return Estrecho(TextoDeVentana(h)); }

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

std::optional<std::string> CopiarConCtrlC(HWND ventana, Milisegundos limite) {
  if (OpenClipboard(nullptr)) {
    EmptyClipboard();
    CloseClipboard();
  }
  const DWORD antes = GetClipboardSequenceNumber();
  TraerAlFrente(ventana);
  INPUT in[4] = {};
  for (INPUT& i : in) i.type = INPUT_KEYBOARD;
  in[0].ki.wVk = in[3].ki.wVk = VK_CONTROL;
  in[1].ki.wVk = in[2].ki.wVk = 'C';
  in[2].ki.dwFlags = in[3].ki.dwFlags = KEYEVENTF_KEYUP;
  SendInput(4, in, sizeof(INPUT));
  if (!EsperarQue([&] { return GetClipboardSequenceNumber() != antes; }, limite))
    return std::nullopt;
  std::optional<std::string> texto;
  for (int intento = 0; intento < 50 && !texto; ++intento) {
    if (!OpenClipboard(nullptr)) {
      Sleep(20);
      continue;
    }
    if (HANDLE h = GetClipboardData(CF_UNICODETEXT)) {
      if (const auto* p = static_cast<const wchar_t*>(GlobalLock(h))) {
        texto = Estrecho(p);
        GlobalUnlock(h);
      }
    }
    CloseClipboard();
    if (!texto) break;
  }
  return texto;
}

bool Responde(HWND h, Milisegundos limite) {
  DWORD_PTR r = 0;
  return SendMessageTimeoutW(h, WM_NULL, 0, 0, SMTO_ABORTIFHUNG | SMTO_BLOCK,
                             static_cast<UINT>(Escalada(limite).count()), &r) != 0;
}

std::optional<fs::path> Capturar(HWND h, const std::string& nombre) {
  static Gdiplus_ gdiplus;
  if (!gdiplus.Ok() || !h) return std::nullopt;
  // Once the window's thread is idle and nothing of it waits to be painted, the screen shows it.
  DWORD pid = 0;
  GetWindowThreadProcessId(h, &pid);
  if (Handle proceso{OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, pid)})
    WaitForInputIdle(proceso.get(), static_cast<DWORD>(Escalada(Milisegundos(2000)).count()));
  EsperarQue([&] { return Pintada(h); }, Milisegundos(2000));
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
    if (EsClase(h, ids::kClaseBotonSistema) && TextoVentana(h) == tituloBoton) return h;
  return nullptr;
}

Dialogo LeerDialogo(HWND h) {
  Dialogo d;
  d.hwnd = h;
  d.titulo = TextoVentana(h);
  for (HWND hijo : Hijos(h)) {
    if (GetParent(hijo) != h) continue;
    if (EsClase(hijo, ids::kClaseTextoSistema)) {
      const std::string t = TextoVentana(hijo);
      if (t.empty()) continue;
      if (!d.texto.empty()) d.texto += "\n";
      d.texto += t;
    } else if (EsClase(hijo, ids::kClaseBotonSistema)) {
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
  // swallowed; as a user would, click again when the dialog stays. Only there, and each time in
  // the test's output, so that a dialog that really ignores its button cannot hide behind it.
  const int intentos = EsWine() ? 3 : 1;
  for (int intento = 0; intento < intentos; ++intento) {
    if (intento) AnotarClicRepetido(d, titulo, intento + 1);
    // A click sent before the dialog is ready is the one Wine loses: each waits for it, as a
    // user waits to see the dialog before clicking. One that never gets ready is still clicked,
    // and the caller's own wait reports it.
    TraerAlFrente(d.hwnd);
    if (!EsperarQue([&] { return ListoParaClic(d.hwnd); }, Milisegundos(5000)))
      Traza("[" + d.titulo + "] no quedó lista para el clic; se pulsa igual");
    if (!Clic(b, porque)) return false;
    if (EsperarQue([&] { return !IsWindow(d.hwnd) || !IsWindowVisible(d.hwnd); },
                   Milisegundos(3000)))
      return true;
  }
  return true;  // the caller's own wait reports a dialog that stays
}

bool ClicQueInicia(HWND control, std::string* porque) {
  HWND ventana = GetAncestor(control, GA_ROOT);
  const auto empezo = [&] { return !IsWindow(ventana) || !IsWindowEnabled(ventana); };
  const int intentos = EsWine() ? 2 : 1;
  for (int intento = 0; intento < intentos; ++intento) {
    if (intento)
      AnotarClicRepetido("\"" + TextoVentana(control) + "\": clic " +
                         std::to_string(intento + 1) + ", el anterior no empezó nada");
    TraerAlFrente(ventana);
    if (!EsperarQue([&] { return empezo() || ListoParaClic(ventana); }, Milisegundos(5000)))
      Traza("la ventana no quedó lista para el clic; se pulsa igual");
    if (empezo()) return true;
    if (!Clic(control, porque)) return false;
    if (EsperarQue(empezo, Milisegundos(5000))) return true;
  }
  return true;  // the caller's own wait reports a step that never showed
}

}  // namespace vqx::e2e
