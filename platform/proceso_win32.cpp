#include "platform/proceso_win32.hpp"

#include <windows.h>

#include <sddl.h>

#include <atomic>
#include <cstdlib>

#include "platform/texto.hpp"
#include "platform/texto_win32.hpp"
#include "platform/textos.hpp"

namespace vqx {
namespace {

// One name for every session of the machine (without private namespaces).
constexpr wchar_t kNombreCandado[] = L"Global\\Vantra.InstalarTributa2023";
// The private namespace: its boundary's name, its alias and the lock's name in it.
constexpr wchar_t kLimiteCandado[] = L"Vantra.InstalarTributa";
constexpr wchar_t kEspacioCandado[] = L"Vantra.InstalarTributa";
constexpr wchar_t kNombreEnEspacio[] = L"Vantra.InstalarTributa\\InstalarTributa2023";
// Full access for Administrators and SYSTEM, nobody else, nothing inherited.
constexpr wchar_t kAccesoCandado[] = L"D:P(A;;GA;;;BA)(A;;GA;;;SY)";

bool TieneEspaciosPrivados(const FuncionesSistema& f) {
  return f.createBoundaryDescriptorW && f.addSIDToBoundaryDescriptor &&
         f.deleteBoundaryDescriptor && f.createPrivateNamespaceW && f.openPrivateNamespaceW &&
         f.closePrivateNamespace;
}

struct DescriptorLocal {
  PSECURITY_DESCRIPTOR p = nullptr;
  ~DescriptorLocal() {
    if (p) LocalFree(p);
  }
};

std::function<void(const std::string&)>& NotaFinAnormal() {
  static auto* nota = new std::function<void(const std::string&)>();  // outlives every static
  return *nota;
}

// The program where the fault happened, for support: the installer, the cipher library...
std::string ModuloDe(void* direccion) {
  HMODULE modulo = nullptr;
  wchar_t ruta[MAX_PATH];
  if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                              GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                          static_cast<LPCWSTR>(direccion), &modulo))
    return kFueraDeModulo;
  const DWORD n = GetModuleFileNameW(modulo, ruta, MAX_PATH);
  return n == 0 || n >= MAX_PATH ? kModuloSinNombre : Estrecho(std::wstring(ruta, n));
}

LONG WINAPI FiltroFinAnormal(EXCEPTION_POINTERS* excepcion) {
  const EXCEPTION_RECORD* r = excepcion ? excepcion->ExceptionRecord : nullptr;
  TerminarAnormal(
      r ? TextoFalloExcepcion(Hexadecimal(r->ExceptionCode), ModuloDe(r->ExceptionAddress),
                              Hexadecimal(reinterpret_cast<std::uintptr_t>(r->ExceptionAddress)))
        : std::string(kFalloSinDetalle));
}

}  // namespace

void PrepararFinAnormal(bool desatendida) {
  if (desatendida) SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
  SetUnhandledExceptionFilter(FiltroFinAnormal);
}

void FijarNotaFinAnormal(std::function<void(const std::string& texto)> anotar) {
  NotaFinAnormal() = std::move(anotar);
}

void TerminarAnormal(const std::string& texto) {
  static std::atomic<bool> anotado{false};
  if (!anotado.exchange(true) && NotaFinAnormal()) {
    try {
      NotaFinAnormal()(texto);
    } catch (...) {
      // the end comes all the same
    }
  }
  TerminateProcess(GetCurrentProcess(), kCodigoFinAnormal);
  ExitProcess(kCodigoFinAnormal);  // never reached: TerminateProcess on itself does not return
}

PrivilegioDepuracion::PrivilegioDepuracion() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token))
    return;
  token_.reset(token);
  TOKEN_PRIVILEGES pedido{};
  pedido.PrivilegeCount = 1;
  pedido.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
  if (!LookupPrivilegeValueW(nullptr, L"SeDebugPrivilege", &pedido.Privileges[0].Luid)) return;
  DWORD tamano = sizeof(anterior_);
  // Success with ERROR_NOT_ALL_ASSIGNED means the token lacks it: nothing to put back.
  if (AdjustTokenPrivileges(token_.get(), FALSE, &pedido, sizeof(anterior_), &anterior_,
                            &tamano) &&
      GetLastError() == ERROR_SUCCESS)
    ajustado_ = true;
}

PrivilegioDepuracion::~PrivilegioDepuracion() {
  if (ajustado_) AdjustTokenPrivileges(token_.get(), FALSE, &anterior_, 0, nullptr, nullptr);
}

std::optional<TokenProceso> LeerTokenProceso(std::uint32_t pid) {
  const PrivilegioDepuracion privilegio;
  const HandleSistema proceso(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
  HANDLE t = nullptr;
  if (!proceso || !OpenProcessToken(proceso.get(), TOKEN_QUERY, &t)) return std::nullopt;
  const HandleSistema token(t);
  TokenProceso r;
  DWORD n = 0;
  TOKEN_ELEVATION elevacion{};
  if (!GetTokenInformation(token.get(), TokenElevation, &elevacion, sizeof elevacion, &n))
    return std::nullopt;
  r.elevado = elevacion.TokenIsElevated != 0;
  alignas(TOKEN_MANDATORY_LABEL) BYTE etiqueta[sizeof(TOKEN_MANDATORY_LABEL) + SECURITY_MAX_SID_SIZE];
  if (!GetTokenInformation(token.get(), TokenIntegrityLevel, etiqueta, sizeof etiqueta, &n))
    return std::nullopt;
  PSID nivel = reinterpret_cast<TOKEN_MANDATORY_LABEL*>(etiqueta)->Label.Sid;
  if (const UCHAR partes = *GetSidSubAuthorityCount(nivel))
    r.integridad = *GetSidSubAuthority(nivel, partes - 1u);
  alignas(TOKEN_USER) BYTE usuario[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE];
  if (!GetTokenInformation(token.get(), TokenUser, usuario, sizeof usuario, &n))
    return std::nullopt;
  PSID sid = reinterpret_cast<TOKEN_USER*>(usuario)->User.Sid;
  r.usuario = IsWellKnownSid(sid, WinLocalSystemSid)    ? TokenProceso::Usuario::Sistema
              : IsWellKnownSid(sid, WinLocalServiceSid) ? TokenProceso::Usuario::ServicioLocal
              : IsWellKnownSid(sid, WinNetworkServiceSid) ? TokenProceso::Usuario::ServicioRed
                                                          : TokenProceso::Usuario::Otro;
  DWORD tamano = 0;
  GetTokenInformation(token.get(), TokenGroups, nullptr, 0, &tamano);
  if (tamano == 0) return std::nullopt;
  std::vector<BYTE> grupos(tamano);
  if (!GetTokenInformation(token.get(), TokenGroups, grupos.data(), tamano, &tamano))
    return std::nullopt;
  const auto* lista = reinterpret_cast<const TOKEN_GROUPS*>(grupos.data());
  for (DWORD i = 0; i < lista->GroupCount; ++i)
    if ((lista->Groups[i].Attributes & SE_GROUP_ENABLED) &&
        IsWellKnownSid(lista->Groups[i].Sid, WinServiceSid))
      r.grupoServicio = true;
  return r;
}

std::vector<std::string> ArgumentosDelProceso() {
  // The C runtime split the command line before the program started (no wildcards expanded);
  // asking the shell again would load it, and the libraries it brings, before the window.
  std::vector<std::string> r;
  for (int i = 1; i < __argc && __wargv; ++i) r.push_back(Estrecho(__wargv[i]));
  return r;
}

void DesactivarMetodoDeEntrada() {
  // Nothing of the installer takes typed text. Without the input method, no IME window and no
  // COM start on the window's thread when it first shows. The window's library is loaded on its
  // first call, and brings imm32 with it: loaded here, from the system folder, a moment before
  // the window needs it. imm32 is then never searched for on disk.
  if (!LoadLibraryExW(L"user32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32)) return;
  HMODULE imm = GetModuleHandleW(L"imm32.dll");
  if (!imm) return;
  using Funcion = BOOL(WINAPI*)(DWORD);
  if (auto f = reinterpret_cast<Funcion>(
          reinterpret_cast<void*>(GetProcAddress(imm, "ImmDisableIME"))))
    (void)f(static_cast<DWORD>(-1));  // every thread of the process
}

std::string VersionWindows() {
  // GetVersionEx answers what the manifest allows; the kernel's own function tells the truth.
  struct Version {
    ULONG tamanio, mayor, menor, compilacion, plataforma;
    WCHAR servicio[128];
  } v{};
  v.tamanio = sizeof(v);
  using Funcion = LONG(WINAPI*)(Version*);
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  auto f = ntdll ? reinterpret_cast<Funcion>(reinterpret_cast<void*>(
                       GetProcAddress(ntdll, "RtlGetVersion")))
                 : nullptr;
  if (!f || f(&v) != 0) return kWindowsDesconocido;
  return TextoVersionWindows(v.mayor, v.menor, v.compilacion);
}

std::string LineaCuentaDelProceso() {
  HANDLE t = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &t))
    return TextoCuentaNoSabida(TextoErrorSistema(GetLastError()));
  const HandleSistema token(t);
  alignas(TOKEN_USER) BYTE usuario[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE];
  DWORD n = 0;
  std::string nombre;
  if (!GetTokenInformation(token.get(), TokenUser, usuario, sizeof(usuario), &n)) {
    nombre = TextoNombreCuentaDesconocido(TextoErrorSistema(GetLastError()));
  } else {
    PSID sid = reinterpret_cast<TOKEN_USER*>(usuario)->User.Sid;
    wchar_t cuenta[256], dominio[256];
    DWORD largoCuenta = 256, largoDominio = 256;
    SID_NAME_USE uso;
    if (IsWellKnownSid(sid, WinLocalSystemSid))
      nombre = "SYSTEM";
    else if (LookupAccountSidW(nullptr, sid, cuenta, &largoCuenta, dominio, &largoDominio, &uso))
      nombre = (largoDominio ? Estrecho(dominio) + "\\" : std::string()) + Estrecho(cuenta);
    else
      nombre = TextoNombreCuentaDesconocido(TextoErrorSistema(GetLastError()));
  }
  TOKEN_ELEVATION elevacion{};
  const bool sabida = GetTokenInformation(token.get(), TokenElevation, &elevacion,
                                          sizeof(elevacion), &n);
  return TextoLineaCuenta(nombre, sabida ? std::optional<bool>(elevacion.TokenIsElevated != 0)
                                         : std::nullopt);
}

CandadoInstalador::CandadoInstalador(const FuncionesSistema& funciones) : funciones_(funciones) {
  const auto tomar = [this](HANDLE h) {
    const DWORD error = GetLastError();
    mutex_.reset(h);
    // A lock that cannot even be opened (another user's, say) means another run all the same.
    if (!h)
      estado_ = EstadoCandado::NoDisponible;
    else if (error == ERROR_ALREADY_EXISTS)
      estado_ = EstadoCandado::OtraEjecucion;
    else
      estado_ = EstadoCandado::Tomado;
  };
  if (!TieneEspaciosPrivados(funciones_)) {
    tomar(CreateMutexW(nullptr, FALSE, kNombreCandado));
    return;
  }
  espacioPrivado_ = true;
  // Only a process holding the Administrators group can create a namespace with this boundary.
  // Whatever fails from here on leaves the lock not available (code 6), never the global name:
  // that one a standard user could have taken.
  limite_ = funciones_.createBoundaryDescriptorW(kLimiteCandado, 0);
  BYTE administradores[SECURITY_MAX_SID_SIZE];
  DWORD tamanio = sizeof(administradores);
  if (!limite_ ||
      !CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, administradores, &tamanio) ||
      !funciones_.addSIDToBoundaryDescriptor(&limite_, administradores))
    return;
  DescriptorLocal descriptor;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(kAccesoCandado, SDDL_REVISION_1,
                                                            &descriptor.p, nullptr))
    return;
  SECURITY_ATTRIBUTES atributos{sizeof(atributos), descriptor.p, FALSE};
  espacio_ = funciones_.createPrivateNamespaceW(&atributos, limite_, kEspacioCandado);
  if (!espacio_ && GetLastError() == ERROR_ALREADY_EXISTS)
    espacio_ = funciones_.openPrivateNamespaceW(limite_, kEspacioCandado);
  if (!espacio_) return;
  tomar(CreateMutexW(&atributos, FALSE, kNombreEnEspacio));
}

CandadoInstalador::~CandadoInstalador() {
  mutex_.reset();
  if (espacio_) funciones_.closePrivateNamespace(espacio_, 0);
  if (limite_) funciones_.deleteBoundaryDescriptor(limite_);
}

}  // namespace vqx
