// The system's TCP tables and the pause through the real iphlpapi and user32.
#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "platform/red_win32.hpp"
#include "platform/texto.hpp"
#include "platform/texto_win32.hpp"

namespace vqx {
namespace {

// Opens real loopback sockets and checks that the TCP tables the system reports agree with them,
// then checks how a process id becomes a program path. A socket is bound to a port the system
// picks, that port is read back, and the rows returned by Escuchas are searched for it. The filter
// passed to Escuchas decides which address families are read and whether owners are filled in. In
// each socket test the Winsock object is declared before the sockets, so it starts the library
// first and, as locals are destroyed in reverse, cleans up last.
struct Winsock {
  Winsock() {
    WSADATA datos;
    iniciado = WSAStartup(MAKEWORD(2, 2), &datos) == 0;
  }
  ~Winsock() {
    if (iniciado) WSACleanup();
  }
  bool iniciado = false;
};

// A socket bound to a free port of the address; listening when asked.
struct Enchufe {
  // The constructor cannot return an error, so a failure shows as `s` left at INVALID_SOCKET;
  // tests must check it before using `puerto`, which is then still 0.
  Enchufe(int familia, const void* direccion, bool escuchar) {
    s = socket(familia, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET) return;
    sockaddr_storage dir{};
    int largo = 0;
    if (familia == AF_INET) {
      auto* d = reinterpret_cast<sockaddr_in*>(&dir);
      d->sin_family = AF_INET;
      std::memcpy(&d->sin_addr, direccion, 4);
      largo = sizeof(sockaddr_in);
    } else {
      auto* d = reinterpret_cast<sockaddr_in6*>(&dir);
      d->sin6_family = AF_INET6;
      std::memcpy(&d->sin6_addr, direccion, 16);
      largo = sizeof(sockaddr_in6);
    }
    // The zeroed address asks for port 0, so bind picks a free one and getsockname overwrites
    // `dir` with the port really given. On failure `s` is reset after closing, or the destructor
    // would close the same handle twice.
    if (bind(s, reinterpret_cast<sockaddr*>(&dir), largo) != 0 ||
        getsockname(s, reinterpret_cast<sockaddr*>(&dir), &largo) != 0 ||
        (escuchar && listen(s, 4) != 0)) {
      closesocket(s);
      s = INVALID_SOCKET;
      return;
    }
    puerto = ntohs(familia == AF_INET ? reinterpret_cast<sockaddr_in*>(&dir)->sin_port
                                      : reinterpret_cast<sockaddr_in6*>(&dir)->sin6_port);
  }
  ~Enchufe() {
    if (s != INVALID_SOCKET) closesocket(s);
  }
  SOCKET s = INVALID_SOCKET;
  std::uint16_t puerto = 0;
};

TEST(RedWin32, UnaEscuchaLocalApareceEnLasTablasYDesapareceAlCerrarse) {
  Winsock ws;
  ASSERT_TRUE(ws.iniciado);
  RedWin32 red;
  const unsigned char local4[4] = {127, 0, 0, 1};
  // Kept outside the block because the port is looked up again once the socket inside has been
  // closed.
  std::uint16_t puerto = 0;
  {
    Enchufe escucha(AF_INET, local4, true);
    ASSERT_NE(escucha.s, INVALID_SOCKET);
    puerto = escucha.puerto;
    EXPECT_TRUE(AtiendeLocal(red.Escuchas({}), puerto)) << "127.0.0.1:" << puerto;
    EXPECT_TRUE(AtiendeLocal(red.Escuchas({.duenos = true}), puerto)) << "with owners too";
    EXPECT_FALSE(AtiendeLocal(red.Escuchas({.ipv4 = false}), puerto)) << "not an IPv6 listener";
  }
  EXPECT_FALSE(AtiendeLocal(red.Escuchas({}), puerto)) << "closed, still listed: " << puerto;

  // Bound but not listening is not a listener.
  Enchufe enlazado(AF_INET, local4, false);
  ASSERT_NE(enlazado.s, INVALID_SOCKET);
  EXPECT_FALSE(AtiendeLocal(red.Escuchas({}), enlazado.puerto));
}

TEST(RedWin32, UnaEscuchaEnLoopbackIPv6Cuenta) {
  Winsock ws;
  ASSERT_TRUE(ws.iniciado);
  const unsigned char local6[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
  Enchufe escucha(AF_INET6, local6, true);
  if (escucha.s == INVALID_SOCKET) GTEST_SKIP() << "este equipo no tiene IPv6 local";
  RedWin32 red;
  EXPECT_TRUE(AtiendeLocal(red.Escuchas({}), escucha.puerto)) << "[::1]:" << escucha.puerto;
  // With IPv4 left out the row can come only from the IPv6 table, here read in its form with
  // owners.
  EXPECT_TRUE(AtiendeLocal(red.Escuchas({.ipv4 = false, .duenos = true}), escucha.puerto));
}

std::string EsteEjecutable() {
  wchar_t ruta[MAX_PATH];
  const DWORD n = GetModuleFileNameW(nullptr, ruta, MAX_PATH);
  return Estrecho(std::wstring(ruta, n));
}

// The owner of a listener is told by the table; Wine 8 leaves it at 0, Windows names it.
TEST(RedWin32, ElDuenoDeUnaEscuchaEsEsteProcesoOSeDesconoce) {
  Winsock ws;
  ASSERT_TRUE(ws.iniciado);
  const unsigned char local4[4] = {127, 0, 0, 1};
  Enchufe escucha(AF_INET, local4, true);
  ASSERT_NE(escucha.s, INVALID_SOCKET);
  RedWin32 red;
  // The table without owners names none.
  for (const EscuchaTcp& e : red.Escuchas({})) {
    if (e.puerto == escucha.puerto) {
      EXPECT_EQ(e.proceso, 0u);
    }
  }
  bool hallada = false;
  for (const EscuchaTcp& e : red.Escuchas({.duenos = true})) {
    // The same port number may also be in use on IPv6 by another program, so only the IPv4 row is
    // judged.
    if (e.ipv6 || e.puerto != escucha.puerto) continue;
    hallada = true;
    // Owner 0 means unknown: the row still counts as found, but there is no process to compare.
    if (e.proceso == 0) {
      std::printf("[ nota     ] la tabla no dice el dueño (puerto %u)\n", escucha.puerto);
      continue;
    }
    EXPECT_EQ(e.proceso, GetCurrentProcessId());
    const std::optional<std::string> imagen = red.ImagenProceso(e.proceso);
    ASSERT_TRUE(imagen);
    EXPECT_TRUE(IgualesSinMayusculas(*imagen, EsteEjecutable())) << *imagen;
  }
  EXPECT_TRUE(hallada);
}

TEST(RedWin32, LaImagenDeUnProcesoEsSuProgramaCompleto) {
  const std::optional<std::string> propia = ImagenDeProceso(GetCurrentProcessId());
  ASSERT_TRUE(propia);
  EXPECT_TRUE(IgualesSinMayusculas(*propia, EsteEjecutable())) << *propia;

  // Another process: this same program, started suspended and never run.
  const std::wstring programa = Amplio(EsteEjecutable());
  // CreateProcessW may write into its command line, so it gets a modifiable string; the quotes
  // keep a path with spaces as one argument.
  std::wstring linea = L"\"" + programa + L"\" --gtest_list_tests";
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  ASSERT_TRUE(CreateProcessW(programa.c_str(), linea.data(), nullptr, nullptr, FALSE,
                             CREATE_SUSPENDED, nullptr, nullptr, &si, &pi));
  const std::optional<std::string> hijo = ImagenDeProceso(pi.dwProcessId);
  // Ended before the first assertion on `hijo`, since a failed ASSERT returns at once and would
  // leave the suspended process and its handles behind.
  TerminateProcess(pi.hProcess, 0);
  WaitForSingleObject(pi.hProcess, 5000);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  ASSERT_TRUE(hijo);
  EXPECT_TRUE(IgualesSinMayusculas(*hijo, EsteEjecutable())) << *hijo;
  EXPECT_EQ(ImagenDeProceso(0xFFFFFFF0u), std::nullopt) << "no such process";
}

TEST(RedWin32, LeeArchivosYNombraLaBaseDeServicios) {
  RedWin32 red;
  const std::string ruta = red.RutaBaseServicios();
  EXPECT_GT(ruta.size(), 2u);
  EXPECT_EQ(ruta.substr(1, 2), ":\\");
  EXPECT_NE(ruta.find("\\drivers\\etc\\services"), std::string::npos) << ruta;
  EXPECT_EQ(red.LeerArchivo("C:\\no-existe\\firebird.conf"), std::nullopt);
}

}  // namespace
}  // namespace vqx
