// The one-run-at-a-time lock in its private namespace. Wine 8 has no private namespaces, so the
// functions of the table are stand-ins here (see EspacioDePrueba); the mutex in it is the real one.
#include <windows.h>
#include <winternl.h>

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/funciones_sistema.hpp"
#include "platform/proceso_win32.hpp"

namespace vqx {
namespace {

// Stand-ins for kernel32's private-namespace functions of Windows Vista and later. A namespace
// is what Windows makes of it, a directory object among the session's named objects, so the
// real CreateMutexW finds "<alias>\<name>" in it. The boundary is only recorded.
struct EspacioDePrueba {
  std::wstring limite;
  bool sidAdministradores = false;
  std::set<std::string> acceso;  // the access list's entries: "BA", "SY", or "otro"
  bool accesoSoloPermite = true;
  int creados = 0, abiertos = 0, cerrados = 0, limitesBorrados = 0;
  bool fallarCreacion = false;
};
EspacioDePrueba espacio;

using NtDirectorio = NTSTATUS(NTAPI*)(HANDLE*, ACCESS_MASK, OBJECT_ATTRIBUTES*);
constexpr ACCESS_MASK kDirectorioTodo = 0xF000F;
constexpr NTSTATUS kNombreOcupado = static_cast<NTSTATUS>(0xC0000035);

NtDirectorio Nt(const char* nombre) {
  return reinterpret_cast<NtDirectorio>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), nombre)));
}

UNICODE_STRING Nombre(const std::wstring& texto) {
  const auto bytes = static_cast<USHORT>(texto.size() * sizeof(wchar_t));
  return UNICODE_STRING{bytes, bytes, const_cast<PWSTR>(texto.c_str())};
}

// The session's named objects, where CreateMutexW looks a plain name up.
HANDLE ObjetosConNombre() {
  DWORD sesion = 0;
  ProcessIdToSessionId(GetCurrentProcessId(), &sesion);
  const std::wstring ruta = sesion == 0 ? L"\\BaseNamedObjects"
                                        : L"\\Sessions\\" + std::to_wstring(sesion) +
                                              L"\\BaseNamedObjects";
  UNICODE_STRING nombre = Nombre(ruta);
  OBJECT_ATTRIBUTES a;
  InitializeObjectAttributes(&a, &nombre, 0, nullptr, nullptr);
  HANDLE h = nullptr;
  return Nt("NtOpenDirectoryObject")(&h, kDirectorioTodo, &a) >= 0 ? h : nullptr;
}

HANDLE Directorio(const char* funcion, LPCWSTR alias) {
  HANDLE raiz = ObjetosConNombre();
  if (!raiz) return nullptr;
  const std::wstring texto = alias;
  UNICODE_STRING nombre = Nombre(texto);
  OBJECT_ATTRIBUTES a;
  InitializeObjectAttributes(&a, &nombre, 0, raiz, nullptr);
  HANDLE h = nullptr;
  const NTSTATUS s = Nt(funcion)(&h, kDirectorioTodo, &a);
  CloseHandle(raiz);
  if (s == kNombreOcupado) SetLastError(ERROR_ALREADY_EXISTS);
  else if (s < 0) SetLastError(ERROR_PATH_NOT_FOUND);
  return s >= 0 ? h : nullptr;
}

HANDLE WINAPI CrearLimite(LPCWSTR nombre, ULONG) {
  espacio.limite = nombre;
  return reinterpret_cast<HANDLE>(&espacio);
}
WINBOOL WINAPI AgregarSid(HANDLE* limite, PSID sid) {
  espacio.sidAdministradores =
      *limite == &espacio && IsWellKnownSid(sid, WinBuiltinAdministratorsSid);
  return TRUE;
}
VOID WINAPI BorrarLimite(HANDLE) { ++espacio.limitesBorrados; }
HANDLE WINAPI CrearEspacio(LPSECURITY_ATTRIBUTES sa, LPVOID, LPCWSTR alias) {
  BOOL presente = FALSE, predeterminada = FALSE;
  ACL* acl = nullptr;
  espacio.acceso.clear();
  if (sa && GetSecurityDescriptorDacl(sa->lpSecurityDescriptor, &presente, &acl,
                                      &predeterminada) && presente && acl) {
    for (DWORD i = 0; i < acl->AceCount; ++i) {
      ACE_HEADER* ace = nullptr;
      if (!GetAce(acl, i, reinterpret_cast<void**>(&ace))) continue;
      espacio.accesoSoloPermite &= ace->AceType == ACCESS_ALLOWED_ACE_TYPE;
      PSID sid = &reinterpret_cast<ACCESS_ALLOWED_ACE*>(ace)->SidStart;
      espacio.acceso.insert(IsWellKnownSid(sid, WinBuiltinAdministratorsSid) ? "BA"
                            : IsWellKnownSid(sid, WinLocalSystemSid)         ? "SY"
                                                                             : "otro");
    }
  }
  if (espacio.fallarCreacion) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  HANDLE h = Directorio("NtCreateDirectoryObject", alias);
  if (h) ++espacio.creados;
  return h;
}
HANDLE WINAPI AbrirEspacio(LPVOID, LPCWSTR alias) {
  HANDLE h = Directorio("NtOpenDirectoryObject", alias);
  if (h) ++espacio.abiertos;
  return h;
}
BOOLEAN WINAPI CerrarEspacio(HANDLE h, ULONG) {
  ++espacio.cerrados;
  return CloseHandle(h) ? TRUE : FALSE;
}

FuncionesSistema ConEspacios() {
  espacio = {};
  FuncionesSistema f = FuncionesDelSistema();
  f.createBoundaryDescriptorW = &CrearLimite;
  f.addSIDToBoundaryDescriptor = &AgregarSid;
  f.deleteBoundaryDescriptor = &BorrarLimite;
  f.createPrivateNamespaceW = &CrearEspacio;
  f.openPrivateNamespaceW = &AbrirEspacio;
  f.closePrivateNamespace = &CerrarEspacio;
  return f;
}

TEST(CandadoInstalador, EnSuEspacioPrivadoSoloParaAdministradoresYSystem) {
  const FuncionesSistema f = ConEspacios();
  {
    CandadoInstalador primero(f);
    EXPECT_TRUE(primero.EnEspacioPrivado());
    EXPECT_EQ(primero.Estado(), EstadoCandado::Tomado);
    EXPECT_EQ(espacio.limite, L"Vantra.InstalarTributa");
    EXPECT_TRUE(espacio.sidAdministradores) << "the boundary does not hold Administrators";
    EXPECT_EQ(espacio.acceso, (std::set<std::string>{"BA", "SY"}));
    EXPECT_TRUE(espacio.accesoSoloPermite);
    EXPECT_EQ(espacio.creados, 1);
    // Not the global name, which a standard user could take first.
    EXPECT_FALSE(HandleSistema(
        OpenMutexW(SYNCHRONIZE, FALSE, L"Global\\Vantra.InstalarTributa2023")));

    // A second run finds the namespace there, opens it and sees the lock taken.
    CandadoInstalador segundo(f);
    EXPECT_EQ(espacio.abiertos, 1);
    EXPECT_EQ(segundo.Estado(), EstadoCandado::OtraEjecucion);
  }
  EXPECT_EQ(espacio.cerrados, 2);
  EXPECT_EQ(espacio.limitesBorrados, 2);
  CandadoInstalador despues(f);  // released with its owners
  EXPECT_EQ(despues.Estado(), EstadoCandado::Tomado);
}

TEST(CandadoInstalador, UnEspacioQueNoSeCreaNiSeAbreEsOtraEjecucionNuncaElNombreGlobal) {
  FuncionesSistema f = ConEspacios();
  espacio.fallarCreacion = true;  // a standard user, or a namespace squatted some other way
  CandadoInstalador candado(f);
  EXPECT_TRUE(candado.EnEspacioPrivado());
  EXPECT_EQ(candado.Estado(), EstadoCandado::NoDisponible);
  EXPECT_EQ(espacio.abiertos, 0) << "opened although creating it was refused";
  EXPECT_FALSE(HandleSistema(
      OpenMutexW(SYNCHRONIZE, FALSE, L"Global\\Vantra.InstalarTributa2023")));
}

}  // namespace
}  // namespace vqx
