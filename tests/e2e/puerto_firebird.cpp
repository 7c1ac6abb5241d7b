/*
 * Takes a free loopback port and points the gds_db service name at it by rewriting the services
 * database for the object's lifetime. The constructor binds first, because the number it gets goes
 * into the new text, and holds the old text in memory for the destructor. Objects that overlap
 * must end in reverse order, since each saves whatever text it finds.
 */
#include "tests/e2e/puerto_firebird.hpp"

#include <ws2tcpip.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/e2e/arnes.hpp"

namespace vqx::e2e {
namespace {

void IniciarWinsock() {
  // Runs once per process; the static keeps the result, so after a failed start later calls throw
  // without trying again.
  static const bool iniciado = [] {
    WSADATA datos;
    return WSAStartup(MAKEWORD(2, 2), &datos) == 0;
  }();
  if (!iniciado) throw std::runtime_error("WSAStartup falló");
}

// A socket bound to 127.0.0.1 at a port the system picks.
SOCKET Enlazar(std::uint16_t& puerto) {
  IniciarWinsock();
  SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (s == INVALID_SOCKET) throw std::runtime_error("socket falló: " + std::to_string(WSAGetLastError()));
  sockaddr_in dir{};
  dir.sin_family = AF_INET;
  dir.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  dir.sin_port = 0;
  int largo = sizeof dir;
  // getsockname overwrites dir, whose port was 0, with the one bind was given.
  if (bind(s, reinterpret_cast<sockaddr*>(&dir), sizeof dir) != 0 ||
      getsockname(s, reinterpret_cast<sockaddr*>(&dir), &largo) != 0) {
    // Read before closesocket, which can replace the last error.
    const int error = WSAGetLastError();
    closesocket(s);
    throw std::runtime_error("bind falló: " + std::to_string(error));
  }
  puerto = ntohs(dir.sin_port);
  return s;
}

// The database without its gds_db entries, and one of ours at the end.
std::string ConNuestraEntrada(const std::string& original, std::uint16_t puerto) {
  std::string r;
  std::size_t inicio = 0;
  while (inicio < original.size()) {
    std::size_t fin = original.find('\n', inicio);
    fin = fin == std::string::npos ? original.size() : fin + 1;
    const std::string linea = original.substr(inicio, fin - inicio);
    // The name must be followed by a blank: " gds_db 3050/tcp" is dropped, while "gds_db2
    // 3051/tcp" and "# gds_db" stay.
    const std::size_t a = linea.find_first_not_of(" \t");
    const bool gds = a != std::string::npos && linea.compare(a, 6, "gds_db") == 0 &&
                     a + 6 < linea.size() && (linea[a + 6] == ' ' || linea[a + 6] == '\t');
    if (!gds) r += linea;
    inicio = fin;
  }
  // An unterminated last line would otherwise run into our entry.
  if (!r.empty() && r.back() != '\n') r += "\r\n";
  return r + "gds_db " + std::to_string(puerto) + "/tcp\r\n";
}

}  // namespace

std::string PuertoFirebird::RutaBaseServicios() {
  wchar_t buffer[MAX_PATH];
  const UINT n = GetSystemDirectoryW(buffer, MAX_PATH);
  return Texto(fs::path(std::wstring(buffer, n)) / L"drivers" / L"etc" / L"services");
}

PuertoFirebird::PuertoFirebird(bool escuchar) {
  escucha_ = Enlazar(numero_);
  if (escuchar) {
    if (listen(escucha_, SOMAXCONN) != 0)
      throw std::runtime_error("listen falló: " + std::to_string(WSAGetLastError()));
  } else {
    // Bound and closed: a port nothing listens on (nobody else asks for it within the test).
    closesocket(escucha_);
    // Keeps the destructor from closing the same handle twice.
    escucha_ = INVALID_SOCKET;
  }
  const fs::path ruta = Ruta(RutaBaseServicios());
  original_ = LeerArchivo(ruta);
  EscribirArchivo(ruta, ConNuestraEntrada(original_.value_or(""), numero_));
}

PuertoFirebird::~PuertoFirebird() {
  if (escucha_ != INVALID_SOCKET) closesocket(escucha_);
  const fs::path ruta = Ruta(RutaBaseServicios());
  if (original_) EscribirArchivo(ruta, *original_);
  else DeleteFileW(ruta.c_str());
}

}  // namespace vqx::e2e
