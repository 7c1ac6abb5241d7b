// The harness's installer processes: started with their own environment inside a job
// object, watched for their windows and dialogs, and killed with what they started.
#include "tests/e2e/arnes.hpp"

#include <algorithm>
#include <cctype>
#include <cwctype>
#include <stdexcept>

#include "platform/texto_win32.hpp"
#include "ui/identificadores.hpp"

namespace vqx::e2e {
using namespace interno;
namespace {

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
      [](HWND h, LPARAM l) CALLBACK -> BOOL {
        auto* d = reinterpret_cast<Datos*>(l);
        if (PidDe(h) == d->pid && IsWindowVisible(h)) d->ventanas.push_back(h);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&datos));
  return datos.ventanas;
}

bool Igual(const std::string& a, const char* b) { return a == b; }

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

// Starts the launch's process suspended, with `banderas` besides. Throws when it cannot.
PROCESS_INFORMATION Iniciar(const Lanzamiento& l, DWORD banderas) {
  const std::wstring exe = l.exe.wstring();
  std::wstring linea = L"\"" + exe + L"\"";
  for (const std::string& a : l.argumentos) linea += L" " + Amplio(a);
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
                              CREATE_SUSPENDED | CREATE_UNICODE_ENVIRONMENT | banderas,
                              entorno.data(), actual.c_str(), &si, &pi) != FALSE;
    error = iniciado ? 0 : GetLastError();
    if (!iniciado && error != ERROR_INTERNAL_ERROR) break;
  }
  if (!iniciado)
    throw std::runtime_error("No se pudo iniciar " + Texto(l.exe) + " (" +
                             TextoErrorSistema(error) + ")");
  return pi;
}

// A job that kills what it holds when it goes: everything the installer starts (the setup
// program) goes with it when the test ends.
HandleSistema TrabajoCon(HANDLE proceso) {
  HandleSistema trabajo(CreateJobObjectW(nullptr, nullptr));
  if (trabajo) {
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limites{};
    limites.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    SetInformationJobObject(trabajo.get(), JobObjectExtendedLimitInformation, &limites,
                            sizeof(limites));
    AssignProcessToJobObject(trabajo.get(), proceso);
  }
  return trabajo;
}

// The file name of a library the debuggee's loader mapped, in lower case, from the handle of
// its file; "<sin nombre>" when the handle does not tell.
std::string NombreBiblioteca(const LOAD_DLL_DEBUG_INFO& carga) {
  std::wstring ruta;
  wchar_t buffer[MAX_PATH * 2];
  const DWORD n = carga.hFile ? GetFinalPathNameByHandleW(carga.hFile, buffer, MAX_PATH * 2, 0)
                              : 0;
  if (n > 0 && n < MAX_PATH * 2) ruta.assign(buffer, n);
  std::string nombre = Texto(fs::path(ruta).filename());
  for (char& c : nombre) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return nombre.empty() ? "<sin nombre>" : nombre;
}

}  // namespace

// ---- The installer process -------------------------------------------------------------------

Instalador Instalador::Lanzar(const Lanzamiento& l) {
  const PROCESS_INFORMATION pi = Iniciar(l, 0);
  Instalador i;
  i.proceso_.reset(pi.hProcess);
  const HandleSistema hilo(pi.hThread);
  i.pid_ = pi.dwProcessId;
  i.trabajo_ = TrabajoCon(pi.hProcess);
  ResumeThread(hilo.get());
  return i;
}

CorridaDepurada CorrerDepurado(const Lanzamiento& l, Milisegundos limite) {
  // This thread is the debugger: the one that started the process answers its events.
  const PROCESS_INFORMATION pi = Iniciar(l, DEBUG_ONLY_THIS_PROCESS);
  const HandleSistema proceso(pi.hProcess);
  const HandleSistema hilo(pi.hThread);
  const HandleSistema trabajo = TrabajoCon(pi.hProcess);
  ResumeThread(hilo.get());
  CorridaDepurada r;
  const auto fin = std::chrono::steady_clock::now() + Escalada(limite);
  bool matado = false;
  for (;;) {
    DEBUG_EVENT e{};
    if (!WaitForDebugEvent(&e, 100)) {
      if (!matado && std::chrono::steady_clock::now() >= fin) {
        Traza("depurado: fuera de plazo, se mata");
        TerminateProcess(proceso.get(), 1);
        matado = true;
      }
      continue;
    }
    DWORD respuesta = DBG_CONTINUE;
    switch (e.dwDebugEventCode) {
      case CREATE_PROCESS_DEBUG_EVENT:
        if (e.u.CreateProcessInfo.hFile) CloseHandle(e.u.CreateProcessInfo.hFile);
        break;
      case LOAD_DLL_DEBUG_EVENT:
        r.bibliotecas.push_back(NombreBiblioteca(e.u.LoadDll));
        if (e.u.LoadDll.hFile) CloseHandle(e.u.LoadDll.hFile);
        break;
      case EXCEPTION_DEBUG_EVENT: {
        // The loader's breakpoints go on; any other exception is the process's own to handle.
        const DWORD codigo = e.u.Exception.ExceptionRecord.ExceptionCode;
        constexpr DWORD kPuntoDeParadaWow64 = 0x4000001F;  // STATUS_WX86_BREAKPOINT
        if (codigo != EXCEPTION_BREAKPOINT && codigo != kPuntoDeParadaWow64)
          respuesta = DBG_EXCEPTION_NOT_HANDLED;
        break;
      }
      default:
        break;
    }
    if (e.dwDebugEventCode == EXIT_PROCESS_DEBUG_EVENT) {
      if (!matado) r.codigo = e.u.ExitProcess.dwExitCode;
      ContinueDebugEvent(e.dwProcessId, e.dwThreadId, DBG_CONTINUE);
      break;
    }
    ContinueDebugEvent(e.dwProcessId, e.dwThreadId, respuesta);
  }
  Traza("depurado: fin, " + std::to_string(r.bibliotecas.size()) + " bibliotecas");
  return r;
}

Instalador::Instalador(Instalador&& o) noexcept
    : proceso_(std::move(o.proceso_)),
      trabajo_(std::move(o.trabajo_)),
      pid_(std::exchange(o.pid_, 0)) {}

Instalador::~Instalador() { Matar(); }

bool Instalador::Vivo() const {
  return proceso_ && WaitForSingleObject(proceso_.get(), 0) == WAIT_TIMEOUT;
}

void Instalador::Matar() {
  if (trabajo_) TerminateJobObject(trabajo_.get(), 1);
  if (Vivo()) TerminateProcess(proceso_.get(), 1);
  if (proceso_) WaitForSingleObject(proceso_.get(), 5000);
}

HWND Instalador::VentanaPrincipal() const {
  for (HWND h : VentanasDe(pid_))
    if (EsClase(h, ids::kClaseVentana)) return h;
  return nullptr;
}

HWND Instalador::EsperarVentana(Milisegundos limite) const {
  HWND h = nullptr;
  // The window shows disabled while its start-up asks the server; it counts once it is enabled
  // and its thread takes messages, as a user can only then use it.
  EsperarQue(
      [&] { return ((h = VentanaPrincipal()) != nullptr && IsWindowEnabled(h)) || !Vivo(); },
      limite);
  if (h && (!IsWindowEnabled(h) || !Responde(h))) return nullptr;
  Traza(h ? "ventana principal" : "sin ventana principal");
  return h;
}

std::vector<HWND> Instalador::Emergentes() const {
  std::vector<HWND> r;
  for (HWND h : VentanasDe(pid_))
    if (!EsClase(h, ids::kClaseVentana)) r.push_back(h);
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
          if ((conocido || EsClase(h, ids::kClaseDialogo)) && !d.botones.empty()) {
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
      WaitForSingleObject(proceso_.get(), static_cast<DWORD>(Escalada(limite).count())) !=
          WAIT_OBJECT_0)
    return std::nullopt;
  DWORD codigo = 0;
  GetExitCodeProcess(proceso_.get(), &codigo);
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

}  // namespace vqx::e2e
