// The system's TCP tables and the pause through the real iphlpapi and user32.
#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>

#include "platform/red_win32.hpp"

namespace vqx {
namespace {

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
  std::uint16_t puerto = 0;
  {
    Enchufe escucha(AF_INET, local4, true);
    ASSERT_NE(escucha.s, INVALID_SOCKET);
    puerto = escucha.puerto;
    EXPECT_TRUE(AtiendeLocal(red.Escuchas(), puerto)) << "127.0.0.1:" << puerto;
  }
  EXPECT_FALSE(AtiendeLocal(red.Escuchas(), puerto)) << "closed, still listed: " << puerto;

  // Bound but not listening is not a listener.
  Enchufe enlazado(AF_INET, local4, false);
  ASSERT_NE(enlazado.s, INVALID_SOCKET);
  EXPECT_FALSE(AtiendeLocal(red.Escuchas(), enlazado.puerto));
}

TEST(RedWin32, UnaEscuchaEnLoopbackIPv6Cuenta) {
  Winsock ws;
  ASSERT_TRUE(ws.iniciado);
  const unsigned char local6[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
  Enchufe escucha(AF_INET6, local6, true);
  if (escucha.s == INVALID_SOCKET) GTEST_SKIP() << "este equipo no tiene IPv6 local";
  RedWin32 red;
  EXPECT_TRUE(AtiendeLocal(red.Escuchas(), escucha.puerto)) << "[::1]:" << escucha.puerto;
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
