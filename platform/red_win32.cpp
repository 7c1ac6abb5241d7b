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

// Loaded once and kept: the table is asked for again while the installer waits for a server.
struct Iphlpapi {
  BibliotecaDinamica biblioteca;
  FnGetExtendedTcpTable tabla;
};

const Iphlpapi& CargarIphlpapi() {
  static const Iphlpapi cargada = [] {
    BibliotecaDinamica b = BibliotecaDinamica::Cargar(CarpetaSistema() + "\\iphlpapi.dll");
    auto fn = reinterpret_cast<FnGetExtendedTcpTable>(b.Simbolo("GetExtendedTcpTable"));
    if (!fn) throw ErrorInstalador(TextoSinSimbolo(b.Ruta(), "GetExtendedTcpTable"));
    return Iphlpapi{std::move(b), fn};
  }();
  return cargada;
}

std::uint16_t PuertoDeRed(DWORD puerto) {
  // The low 16 bits, in network order.
  return static_cast<std::uint16_t>(((puerto & 0xFF) << 8) | ((puerto >> 8) & 0xFF));
}

// The listeners table of one address family; false when the system could not give it.
bool LeerTabla(FnGetExtendedTcpTable fn, ULONG familia, std::vector<EscuchaTcp>& escuchas,
               DWORD& error) {
  std::vector<unsigned char> buffer(4096);
  for (int intento = 0; intento < 8; ++intento) {
    DWORD tamano = static_cast<DWORD>(buffer.size());
    error = fn(buffer.data(), &tamano, FALSE, familia, TCP_TABLE_OWNER_PID_LISTENER, 0);
    if (error == ERROR_INSUFFICIENT_BUFFER) {
      buffer.resize(tamano + 1024);  // the table may grow between the two calls
      continue;
    }
    if (error != NO_ERROR) return false;
    if (familia == AF_INET) {
      const auto* t = reinterpret_cast<const MIB_TCPTABLE_OWNER_PID*>(buffer.data());
      for (DWORD i = 0; i < t->dwNumEntries; ++i) {
        EscuchaTcp e;
        std::memcpy(e.direccion.data(), &t->table[i].dwLocalAddr, 4);
        e.puerto = PuertoDeRed(t->table[i].dwLocalPort);
        e.proceso = t->table[i].dwOwningPid;
        escuchas.push_back(e);
      }
    } else {
      const auto* t = reinterpret_cast<const MIB_TCP6TABLE_OWNER_PID*>(buffer.data());
      for (DWORD i = 0; i < t->dwNumEntries; ++i) {
        EscuchaTcp e;
        e.ipv6 = true;
        std::memcpy(e.direccion.data(), t->table[i].ucLocalAddr, 16);
        e.puerto = PuertoDeRed(t->table[i].dwLocalPort);
        e.proceso = t->table[i].dwOwningPid;
        escuchas.push_back(e);
      }
    }
    return true;
  }
  return false;
}

}  // namespace

std::optional<std::string> ImagenDeProceso(std::uint32_t proceso) {
  const PrivilegioDepuracion privilegio;
  HandleSistema h(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, proceso));
  if (!h) return std::nullopt;
  std::wstring ruta(32768, L'\0');
  DWORD tamano = static_cast<DWORD>(ruta.size());
  if (!QueryFullProcessImageNameW(h.get(), 0, ruta.data(), &tamano)) return std::nullopt;
  ruta.resize(tamano);
  return Estrecho(ruta);
}

std::optional<std::string> RedWin32::ImagenProceso(std::uint32_t proceso) {
  return ImagenDeProceso(proceso);
}

std::optional<TokenProceso> RedWin32::TokenDeProceso(std::uint32_t proceso) {
  return LeerTokenProceso(proceso);
}

std::vector<EscuchaTcp> RedWin32::Escuchas() {
  const FnGetExtendedTcpTable fn = CargarIphlpapi().tabla;
  std::vector<EscuchaTcp> escuchas;
  DWORD error4 = 0, error6 = 0;
  // A table that cannot be read hides its listeners: no answer then. A system without IPv6
  // has no such table, and nothing listens there.
  if (!LeerTabla(fn, AF_INET, escuchas, error4))
    throw ErrorSistema(TextoTablaTcpNoLeida("IPv4"), "GetExtendedTcpTable", error4);
  if (!LeerTabla(fn, AF_INET6, escuchas, error6) && error6 != ERROR_NOT_SUPPORTED)
    throw ErrorSistema(TextoTablaTcpNoLeida("IPv6"), "GetExtendedTcpTable", error6);
  return escuchas;
}

void RedWin32::Pausa(std::chrono::milliseconds tiempo) {
  (void)EsperarConVentanaPintada(hwnd_, tiempo, [] { return false; });
}

std::optional<std::string> RedWin32::LeerArchivo(const std::string& ruta) {
  HandleArchivo archivo(CreateFileW(Amplio(ruta).c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!archivo) return std::nullopt;
  std::string contenido;
  char bloque[4096];
  for (;;) {
    DWORD leidos = 0;
    if (!ReadFile(archivo.get(), bloque, sizeof bloque, &leidos, nullptr)) return std::nullopt;
    if (leidos == 0) return contenido;
    contenido.append(bloque, leidos);
  }
}

std::string RedWin32::RutaBaseServicios() {
  return CarpetaSistema() + "\\drivers\\etc\\services";
}

}  // namespace vqx
