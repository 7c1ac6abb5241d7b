/*
 * Answers questions about the running machine through Win32: which TCP ports are listened on and
 * by whom, what program a process runs, which services are installed. Escuchas takes the function
 * pointers kept by CargarIphlpapi, has LeerTabla append the rows of each requested family, and
 * Escucha turns each row into one EscuchaTcp. A TCP table or service list that cannot be read ends
 * in an exception, while a process or file that cannot be read gives nullopt.
 */
#include "platform/red_win32.hpp"

#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>
#include <iphlpapi.h>

#include <cstring>

#include "platform/biblioteca_dinamica.hpp"
#include "platform/error.hpp"
#include "platform/manejador_win32.hpp"
#include "platform/proceso_win32.hpp"
#include "platform/textos.hpp"
#include "platform/sistema_win32.hpp"
#include "platform/texto_win32.hpp"

namespace vqx {
namespace {

using FnGetExtendedTcpTable = decltype(&GetExtendedTcpTable);
using FnGetTcp6Table = decltype(&GetTcp6Table);

// Loaded once and kept: the table is asked for again while the installer waits for a server.
struct Iphlpapi {
  // Held beside the two pointers because they are addresses inside the loaded module, valid for as
  // long as it stays loaded.
  BibliotecaDinamica biblioteca;
  FnGetExtendedTcpTable tabla;
  FnGetTcp6Table tabla6;
};

const Iphlpapi& CargarIphlpapi() {
  // Runs on the first call, once even with several threads. If it throws, the static stays
  // uninitialised and the next call tries the load again.
  static const Iphlpapi cargada = [] {
    BibliotecaDinamica b = BibliotecaDinamica::Cargar(CarpetaSistema() + "\\iphlpapi.dll");
    auto fn = reinterpret_cast<FnGetExtendedTcpTable>(b.Simbolo("GetExtendedTcpTable"));
    if (!fn) throw ErrorInstalador(TextoSinSimbolo(b.Ruta(), "GetExtendedTcpTable"));
    auto fn6 = reinterpret_cast<FnGetTcp6Table>(b.Simbolo("GetTcp6Table"));
    if (!fn6) throw ErrorInstalador(TextoSinSimbolo(b.Ruta(), "GetTcp6Table"));
    return Iphlpapi{std::move(b), fn, fn6};
  }();
  return cargada;
}

// Port 8080 is 0x1F90, held in memory as the bytes 1F 90, so the DWORD reads 0x901F here; swapping
// gives (0x1F << 8) | 0x90 = 0x1F90. Masking also drops the upper 16 bits, which the system may
// leave with any content.
std::uint16_t PuertoDeRed(DWORD puerto) {
  // The low 16 bits, in network order.
  return static_cast<std::uint16_t>(((puerto & 0xFF) << 8) | ((puerto >> 8) & 0xFF));
}

// `direccion` must point to 16 readable bytes for IPv6 and 4 for IPv4; they are copied as they
// are, in network order. Callers pass 0 as `proceso` when the table names no owner.
EscuchaTcp Escucha(bool ipv6, const void* direccion, DWORD puerto, DWORD proceso) {
  EscuchaTcp e;
  e.ipv6 = ipv6;
  std::memcpy(e.direccion.data(), direccion, ipv6 ? 16 : 4);
  e.puerto = PuertoDeRed(puerto);
  e.proceso = proceso;
  return e;
}

// The listeners of one address family, with their owners or without (a cheaper table: the
// IPv4 listeners' own, the IPv6 table of every socket); false when the system could not give it.
bool LeerTabla(const Iphlpapi& ip, ULONG familia, bool duenos, std::vector<EscuchaTcp>& escuchas,
               DWORD& error) {
  std::vector<unsigned char> buffer(4096);
  // Bounded, so a table that keeps growing cannot hold the caller here. After eight short buffers
  // the result is false, with ERROR_INSUFFICIENT_BUFFER left in `error` for the caller's
  // exception.
  for (int intento = 0; intento < 8; ++intento) {
    // Set again on each turn: the call overwrites it with the size it needs, and the buffer has
    // changed since.
    DWORD tamano = static_cast<DWORD>(buffer.size());
    void* datos = buffer.data();
    if (duenos)
      error = ip.tabla(datos, &tamano, FALSE, familia, TCP_TABLE_OWNER_PID_LISTENER, 0);
    else if (familia == AF_INET)
      error = ip.tabla(datos, &tamano, FALSE, familia, TCP_TABLE_BASIC_LISTENER, 0);
    else
      error = ip.tabla6(static_cast<PMIB_TCP6TABLE>(datos), &tamano, FALSE);
    if (error == ERROR_INSUFFICIENT_BUFFER) {
      buffer.resize(tamano + 1024);  // the table may grow between the two calls
      continue;
    }
    if (error != NO_ERROR) return false;
    // The cast in each branch must match the table class asked for above, since the row layouts
    // differ. Rows are appended, never replacing what is there, so one vector can gather both
    // families.
    if (duenos && familia == AF_INET) {
      const auto* t = static_cast<const MIB_TCPTABLE_OWNER_PID*>(datos);
      for (DWORD i = 0; i < t->dwNumEntries; ++i)
        escuchas.push_back(Escucha(false, &t->table[i].dwLocalAddr, t->table[i].dwLocalPort,
                                   t->table[i].dwOwningPid));
    } else if (duenos) {
      const auto* t = static_cast<const MIB_TCP6TABLE_OWNER_PID*>(datos);
      for (DWORD i = 0; i < t->dwNumEntries; ++i)
        escuchas.push_back(Escucha(true, t->table[i].ucLocalAddr, t->table[i].dwLocalPort,
                                   t->table[i].dwOwningPid));
    } else if (familia == AF_INET) {
      const auto* t = static_cast<const MIB_TCPTABLE*>(datos);
      for (DWORD i = 0; i < t->dwNumEntries; ++i)
        escuchas.push_back(
            Escucha(false, &t->table[i].dwLocalAddr, t->table[i].dwLocalPort, 0));
    } else {
      const auto* t = static_cast<const MIB_TCP6TABLE*>(datos);
      for (DWORD i = 0; i < t->dwNumEntries; ++i)
        if (t->table[i].State == MIB_TCP_STATE_LISTEN)
          escuchas.push_back(Escucha(true, &t->table[i].LocalAddr, t->table[i].dwLocalPort, 0));
    }
    return true;
  }
  return false;
}

}  // namespace

std::optional<std::string> ImagenDeProceso(std::uint32_t proceso) {
  const PrivilegioDepuracion privilegio;
  // The limited right is enough for QueryFullProcessImageNameW and is granted for more processes
  // than the full query right.
  HandleSistema h(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, proceso));
  if (!h) return std::nullopt;
  // Room for the longest path Win32 accepts, 32767 characters and a NUL, so no retry with a larger
  // buffer is needed.
  std::wstring ruta(32768, L'\0');
  DWORD tamano = static_cast<DWORD>(ruta.size());
  if (!QueryFullProcessImageNameW(h.get(), 0, ruta.data(), &tamano)) return std::nullopt;
  // On return `tamano` counts the characters written without the NUL; cutting there removes the
  // padding.
  ruta.resize(tamano);
  return Estrecho(ruta);
}

std::optional<std::string> RedWin32::ImagenProceso(std::uint32_t proceso) {
  return ImagenDeProceso(proceso);
}

std::optional<TokenProceso> RedWin32::TokenDeProceso(std::uint32_t proceso) {
  return LeerTokenProceso(proceso);
}

std::vector<ServicioSistema> RedWin32::Servicios() {
  const HandleServicio gestor(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ENUMERATE_SERVICE));
  if (!gestor) throw ErrorSistema(kTablaServiciosNoLeida, "OpenSCManagerW", GetLastError());
  // Room for a usual table at once; a larger one (or a service added in between) asks again.
  std::vector<BYTE> tabla(64 * 1024);
  DWORD necesarios = 0, cantidad = 0, reanudar = 0;
  for (;;) {
    if (EnumServicesStatusExW(gestor.get(), SC_ENUM_PROCESS_INFO, SERVICE_WIN32,
                              SERVICE_STATE_ALL, tabla.data(), static_cast<DWORD>(tabla.size()),
                              &necesarios, &cantidad, &reanudar, nullptr))
      break;
    const DWORD error = GetLastError();
    // With zero bytes reported missing, the buffer would not grow and the same call would repeat
    // forever.
    if (error != ERROR_MORE_DATA || necesarios == 0)
      throw ErrorSistema(kTablaServiciosNoLeida, "EnumServicesStatusExW", error);
    // `necesarios` is what is still missing, not the total: 65536 bytes with 10000 missing become
    // 75536.
    tabla.resize(tabla.size() + necesarios);
    // The failed call left a resume point after the services that did fit. The next call
    // overwrites the buffer, so without starting from zero those first services would be lost.
    reanudar = 0;
  }
  // The names in these entries are pointers into `tabla`, which must not be resized or freed until
  // the loop below has ended.
  const auto* entradas = reinterpret_cast<const ENUM_SERVICE_STATUS_PROCESSW*>(tabla.data());
  std::vector<ServicioSistema> servicios;
  for (DWORD i = 0; i < cantidad; ++i) {
    const HandleServicio s(OpenServiceW(gestor.get(), entradas[i].lpServiceName,
                                        SERVICE_QUERY_CONFIG));
    if (!s) continue;  // a service that cannot be asked names no program
    // 8 KiB: the most a service's configuration takes.
    std::vector<BYTE> config(8 * 1024);
    auto* c = reinterpret_cast<QUERY_SERVICE_CONFIGW*>(config.data());
    DWORD tamanio = 0;
    if (!QueryServiceConfigW(s.get(), c, static_cast<DWORD>(config.size()), &tamanio) ||
        !c->lpBinaryPathName)
      continue;
    // Both texts are converted here because the path points into `config`, which goes away with
    // this turn of the loop.
    servicios.push_back({Estrecho(entradas[i].lpServiceName), Estrecho(c->lpBinaryPathName)});
  }
  return servicios;
}

std::vector<EscuchaTcp> RedWin32::Escuchas(const PedidoEscuchas& pedido) {
  const Iphlpapi& ip = CargarIphlpapi();
  std::vector<EscuchaTcp> escuchas;
  DWORD error4 = 0, error6 = 0;
  // A table that cannot be read hides its listeners: no answer then. A system without IPv6
  // has no such table, and nothing listens there.
  if (pedido.ipv4 && !LeerTabla(ip, AF_INET, pedido.duenos, escuchas, error4))
    throw ErrorSistema(TextoTablaTcpNoLeida("IPv4"), "GetExtendedTcpTable", error4);
  // ERROR_NOT_SUPPORTED counts as an empty table, so the IPv4 rows already gathered are still
  // returned.
  if (pedido.ipv6 && !LeerTabla(ip, AF_INET6, pedido.duenos, escuchas, error6) &&
      error6 != ERROR_NOT_SUPPORTED)
    throw ErrorSistema(TextoTablaTcpNoLeida("IPv6"),
                       pedido.duenos ? "GetExtendedTcpTable" : "GetTcp6Table", error6);
  return escuchas;
}

void RedWin32::Pausa(std::chrono::milliseconds tiempo) {
  // Without a window there is nothing to paint: a plain sleep, and no window library loaded.
  if (!hwnd_) {
    Sleep(static_cast<DWORD>(tiempo.count()));
    return;
  }
  (void)EsperarConVentanaPintada(hwnd_, tiempo, [] { return false; });
}

std::chrono::milliseconds RedWin32::Reloj() {
  // Milliseconds since the system started: unaffected by changes to the date or time, so useful
  // for measuring intervals, not for telling the hour.
  return std::chrono::milliseconds(GetTickCount64());
}

std::optional<std::string> RedWin32::LeerArchivo(const std::string& ruta) {
  // Sharing for writing lets the file be read while another program has it open to write.
  HandleArchivo archivo(CreateFileW(Amplio(ruta).c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!archivo) return std::nullopt;
  std::string contenido;
  char bloque[4096];
  for (;;) {
    DWORD leidos = 0;
    // A failure midway discards the blocks already read: the caller gets the whole file or
    // nullopt, never a part.
    if (!ReadFile(archivo.get(), bloque, sizeof bloque, &leidos, nullptr)) return std::nullopt;
    // A successful read of zero bytes is the end of the file, so an empty file gives an empty text
    // and not nullopt.
    if (leidos == 0) return contenido;
    contenido.append(bloque, leidos);
  }
}

std::string RedWin32::RutaBaseServicios() {
  return CarpetaSistema() + "\\drivers\\etc\\services";
}

}  // namespace vqx
