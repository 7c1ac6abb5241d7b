// A stand-in for the Firebird client library (gds32.dll) and the local server behind it, for the
// tests under Wine, where no real client library runs. The real protocol is tested natively
// against a real server; this library answers the four Services calls the installer makes, from a
// fixture:
//
//   gds32_falso.ini beside this library (or the file named by VQX_FB_FALSO), UTF-8, one
//   "name=value" per line:
//     version=WI-V2.5.9.27139 Firebird 2.5            the server version text
//     ubicacion=C:\Program Files\Firebird\Firebird_2_5/  the server's base location
//     clave=...                                        a SYSDBA password it accepts (repeatable)
//     puerto=3050                                      optional: first connect over TCP to the
//                                                      server's host on this port, as the real
//                                                      client does; refused, the attachment
//                                                      fails with the network error
//     cuelga=si                                        optional: a server that accepts the
//                                                      connection and never answers; the
//                                                      attach call blocks (ten minutes)
//     red=10054                                        optional: every attachment fails with
//                                                      the network error, ending in this
//                                                      Windows Sockets error (10054: the
//                                                      connection was reset)
//
// Without a fixture it behaves as a machine whose server is not running: every attachment fails
// with the network error of a refused connection. A server name other than LocalHost fails the
// same way.
//
// Like the client on a Spanish Windows, its texts are 8-bit text in the ANSI code page, not
// UTF-8: the base location (converted from the fixture's UTF-8) and the interpreted errors. A
// network error gives three texts: the client's own two, in English, then the system's message
// for the socket error, in Spanish and Windows-1252.
//
// It keeps a log beside the fixture, gds32_falso.log: one line when the library is loaded (with
// its own path) and one per call. Passwords are logged only as which of the fixture's passwords
// matched ("clave=2"), or "clave=ninguna".
#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "firebird/api_cliente.hpp"
#include "platform/texto_win32.hpp"

using namespace vqx::fb;

namespace {

HMODULE g_modulo = nullptr;
std::uintptr_t g_siguiente = 0x51;
std::vector<ManejadorServicio> g_abiertos;

constexpr long isc_random = 335544382;  // a message of its own: misuse of this library

constexpr char kTextoLogin[] =
    "Your user name and password are not defined. Ask your database administrator to set up a "
    "Firebird login.";
constexpr long isc_net_connect_err = 335544722;
constexpr EstadoIsc isc_arg_string = 2;
constexpr EstadoIsc isc_arg_win32 = 17;
constexpr char kTextoConexion[] = "Failed to establish a connection.";
constexpr long kConexionRechazada = 10061;  // WSAECONNREFUSED
constexpr long kTiempoAgotado = 10060;      // WSAETIMEDOUT

// What a Spanish Windows says for the socket errors this library reports (UTF-8 here).
constexpr std::pair<long, const char*> kTextosSistema[] = {
    {10061, "No se puede establecer una conexión ya que el equipo de destino denegó "
            "expresamente dicha conexión."},
    {10054, "Se ha forzado la interrupción de una conexión existente por el host remoto."},
    {10060, "Se produjo un error durante el intento de conexión ya que la parte conectada no "
            "respondió adecuadamente tras un periodo de tiempo, o bien se produjo un error en "
            "la conexión establecida ya que el host conectado no ha podido responder."},
};

// UTF-8 to a Windows code page, as the real library hands its texts out.
std::string EnPaginaDeCodigos(const std::string& utf8, UINT pagina) {
  const std::wstring w = vqx::Amplio(utf8);
  if (w.empty()) return {};
  const int n = WideCharToMultiByte(pagina, 0, w.data(), static_cast<int>(w.size()), nullptr, 0,
                                    nullptr, nullptr);
  std::string r(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
  if (n > 0)
    WideCharToMultiByte(pagina, 0, w.data(), static_cast<int>(w.size()), r.data(), n, nullptr,
                        nullptr);
  return r;
}

// The host named in the last network error; its status vector points at it.
std::string g_hostError;

struct Servidor {
  std::string version = "WI-V2.5.9.27139 Firebird 2.5";
  std::string ubicacion = "C:\\Program Files\\Firebird\\Firebird_2_5/";
  std::vector<std::string> claves;
  std::string puerto;  // empty: no network at all
  bool cuelga = false;
  long red = 0;        // a socket error every attachment fails with; 0: none
};

// Whether something accepts a TCP connection on the host's port, trying each of its addresses.
bool Conecta(const std::string& host, const std::string& puerto) {
  static const bool iniciado = [] {
    WSADATA datos;
    return WSAStartup(MAKEWORD(2, 2), &datos) == 0;
  }();
  if (!iniciado) return false;
  addrinfo pista{};
  pista.ai_family = AF_UNSPEC;
  pista.ai_socktype = SOCK_STREAM;
  pista.ai_protocol = IPPROTO_TCP;
  addrinfo* direcciones = nullptr;
  if (getaddrinfo(host.c_str(), puerto.c_str(), &pista, &direcciones) != 0) return false;
  bool conectado = false;
  for (addrinfo* a = direcciones; a && !conectado; a = a->ai_next) {
    SOCKET s = socket(a->ai_family, a->ai_socktype, a->ai_protocol);
    if (s == INVALID_SOCKET) continue;
    conectado = connect(s, a->ai_addr, static_cast<int>(a->ai_addrlen)) == 0;
    closesocket(s);
  }
  freeaddrinfo(direcciones);
  return conectado;
}

std::wstring CarpetaPropia() {
  wchar_t ruta[MAX_PATH];
  const DWORD n = GetModuleFileNameW(g_modulo, ruta, MAX_PATH);
  std::wstring r(ruta, n < MAX_PATH ? n : 0);
  const auto barra = r.find_last_of(L'\\');
  return barra == std::wstring::npos ? std::wstring() : r.substr(0, barra + 1);
}

std::wstring RutaFixture() {
  wchar_t entorno[MAX_PATH];
  const DWORD n = GetEnvironmentVariableW(L"VQX_FB_FALSO", entorno, MAX_PATH);
  if (n > 0 && n < MAX_PATH) return std::wstring(entorno, n);
  return CarpetaPropia() + L"gds32_falso.ini";
}

std::wstring RutaRegistro() {
  std::wstring f = RutaFixture();
  const auto punto = f.find_last_of(L'.');
  const auto barra = f.find_last_of(L'\\');
  if (punto != std::wstring::npos && (barra == std::wstring::npos || punto > barra))
    f.resize(punto);
  return f + L".log";
}

void Registrar(const std::string& linea) {
  HANDLE h = CreateFileW(RutaRegistro().c_str(), FILE_APPEND_DATA,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return;
  const std::string texto = linea + "\r\n";
  DWORD escritos = 0;
  WriteFile(h, texto.data(), static_cast<DWORD>(texto.size()), &escritos, nullptr);
  CloseHandle(h);
}

std::optional<Servidor> LeerFixture() {
  HANDLE h = CreateFileW(RutaFixture().c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return std::nullopt;
  std::string contenido;
  char bloque[4096];
  DWORD leidos = 0;
  while (ReadFile(h, bloque, sizeof bloque, &leidos, nullptr) && leidos > 0)
    contenido.append(bloque, leidos);
  CloseHandle(h);

  Servidor s;
  std::size_t inicio = 0;
  while (inicio <= contenido.size()) {
    std::size_t fin = contenido.find('\n', inicio);
    if (fin == std::string::npos) fin = contenido.size();
    std::string linea = contenido.substr(inicio, fin - inicio);
    if (!linea.empty() && linea.back() == '\r') linea.pop_back();
    const auto igual = linea.find('=');
    if (igual != std::string::npos) {
      const std::string nombre = linea.substr(0, igual);
      const std::string valor = linea.substr(igual + 1);
      if (nombre == "version") s.version = valor;
      else if (nombre == "ubicacion") s.ubicacion = valor;
      else if (nombre == "clave") s.claves.push_back(valor);
      else if (nombre == "puerto") s.puerto = valor;
      else if (nombre == "cuelga") s.cuelga = valor == "si";
      else if (nombre == "red") s.red = std::strtol(valor.c_str(), nullptr, 10);
    }
    inicio = fin + 1;
  }
  return s;
}

// The status vector of one error: the error code, nothing more.
EstadoIsc Fallar(EstadoIsc* estado, long codigo) {
  if (estado) {
    estado[0] = isc_arg_gds;
    estado[1] = codigo;
    estado[2] = isc_arg_end;
  }
  return codigo;
}

// The status vector of a failed connection, as the client builds it: the network error with the
// host, the failed connection, and the system's socket error.
EstadoIsc FallarRed(EstadoIsc* estado, const std::string& host, long errorSocket) {
  g_hostError = host;
  if (estado) {
    estado[0] = isc_arg_gds;
    estado[1] = isc_network_error;
    estado[2] = isc_arg_string;
    estado[3] = reinterpret_cast<EstadoIsc>(g_hostError.c_str());
    estado[4] = isc_arg_gds;
    estado[5] = isc_net_connect_err;
    estado[6] = isc_arg_win32;
    estado[7] = errorSocket;
    estado[8] = isc_arg_end;
  }
  return isc_network_error;
}

EstadoIsc Exito(EstadoIsc* estado) {
  if (estado) {
    estado[0] = isc_arg_gds;
    estado[1] = 0;
    estado[2] = isc_arg_end;
  }
  return 0;
}

std::string Minusculas(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// The user name and password of a parameter block; nullopt when it is not well formed.
std::optional<std::pair<std::string, std::string>> LeerBloque(const unsigned char* b,
                                                              std::size_t n) {
  if (n < 2 || b[0] != isc_spb_version || b[1] != isc_spb_current_version) return std::nullopt;
  std::string usuario, clave;
  std::size_t p = 2;
  while (p < n) {
    if (n - p < 2) return std::nullopt;
    const unsigned char etiqueta = b[p];
    const std::size_t largo = b[p + 1];
    p += 2;
    if (n - p < largo) return std::nullopt;
    const std::string valor(reinterpret_cast<const char*>(b + p), largo);
    p += largo;
    if (etiqueta == isc_spb_user_name) usuario = valor;
    else if (etiqueta == isc_spb_password) clave = valor;
    else return std::nullopt;
  }
  return std::make_pair(usuario, clave);
}

class Escritor {
 public:
  Escritor(char* destino, std::size_t capacidad) : d_(destino), cap_(capacidad) {}
  bool Cabe(std::size_t n) const { return cap_ - p_ >= n; }
  void Byte(unsigned char b) { d_[p_++] = static_cast<char>(b); }
  bool Texto(unsigned char item, const std::string& t) {
    if (!Cabe(3 + t.size() + 1)) return false;  // keep room for the end marker
    Byte(item);
    Byte(static_cast<unsigned char>(t.size() & 0xFF));
    Byte(static_cast<unsigned char>(t.size() >> 8));
    std::memcpy(d_ + p_, t.data(), t.size());
    p_ += t.size();
    return true;
  }
  bool Entero(unsigned char item, std::uint32_t v) {
    if (!Cabe(5 + 1)) return false;
    Byte(item);
    for (int i = 0; i < 4; ++i) Byte(static_cast<unsigned char>(v >> (8 * i)));
    return true;
  }

 private:
  char* d_;
  std::size_t cap_;
  std::size_t p_ = 0;
};

}  // namespace

extern "C" {

EstadoIsc VQX_FB_API isc_service_attach(EstadoIsc* estado, unsigned short largoNombre,
                                         const char* nombre, ManejadorServicio* manejador,
                                         unsigned short largoBloque, const char* bloque) {
  const std::string servicio(nombre ? nombre : "", nombre ? largoNombre : 0);
  const auto credenciales =
      LeerBloque(reinterpret_cast<const unsigned char*>(bloque), bloque ? largoBloque : 0);
  if (!manejador || !credenciales) {
    Registrar("attach " + servicio + " bloque=malo");
    return Fallar(estado, isc_random);
  }
  const std::optional<Servidor> servidor = LeerFixture();
  const std::string host = servicio.substr(0, servicio.find(':'));
  if (!servidor || Minusculas(servicio) != "localhost:service_mgr" ||
      (!servidor->puerto.empty() && !Conecta(host, servidor->puerto))) {
    Registrar("attach " + servicio + " sin servidor");
    return FallarRed(estado, host, kConexionRechazada);
  }
  if (servidor->red != 0) {
    Registrar("attach " + servicio + " red=" + std::to_string(servidor->red));
    return FallarRed(estado, host, servidor->red);
  }
  if (servidor->cuelga) {
    Registrar("attach " + servicio + " cuelga");
    Sleep(10 * 60 * 1000);
    return FallarRed(estado, host, kTiempoAgotado);
  }
  const auto& claves = servidor->claves;
  const auto it = std::find(claves.begin(), claves.end(), credenciales->second);
  const std::string cual =
      it == claves.end() ? "ninguna" : std::to_string(it - claves.begin() + 1);
  Registrar("attach " + servicio + " usuario=" + credenciales->first + " clave=" + cual);
  if (Minusculas(credenciales->first) != "sysdba" || it == claves.end())
    return Fallar(estado, isc_login);
  // A number in the 64-bit library, a pointer-wide value in the 32-bit one, as the real client's.
#ifdef _WIN64
  *manejador = static_cast<ManejadorServicio>(g_siguiente++);
#else
  *manejador = reinterpret_cast<ManejadorServicio>(g_siguiente++);
#endif
  g_abiertos.push_back(*manejador);
  return Exito(estado);
}

EstadoIsc VQX_FB_API isc_service_detach(EstadoIsc* estado, ManejadorServicio* manejador) {
  const auto it = manejador ? std::find(g_abiertos.begin(), g_abiertos.end(), *manejador)
                            : g_abiertos.end();
  if (it == g_abiertos.end()) {
    Registrar("detach manejador=malo");
    return Fallar(estado, isc_random);
  }
  g_abiertos.erase(it);
  *manejador = 0;
  Registrar("detach");
  return Exito(estado);
}

EstadoIsc VQX_FB_API isc_service_query(EstadoIsc* estado, ManejadorServicio* manejador,
                                        ReservadoIsc*, unsigned short, const char*,
                                        unsigned short largoPedido, const char* pedido,
                                        unsigned short largoRespuesta, char* respuesta) {
  if (!manejador || std::find(g_abiertos.begin(), g_abiertos.end(), *manejador) == g_abiertos.end() ||
      !respuesta || largoRespuesta == 0) {
    Registrar("query manejador=malo");
    return Fallar(estado, isc_random);
  }
  const Servidor servidor = LeerFixture().value_or(Servidor{});
  const std::string ubicacion = EnPaginaDeCodigos(servidor.ubicacion, CP_ACP);
  std::string items;
  Escritor e(respuesta, largoRespuesta);
  bool cupo = true;
  for (unsigned short i = 0; i < largoPedido && cupo; ++i) {
    const auto item = static_cast<unsigned char>(pedido[i]);
    if (!items.empty()) items += ',';
    items += std::to_string(item);
    switch (item) {
      case isc_info_svc_version: cupo = e.Entero(item, 2); break;
      case isc_info_svc_capabilities: cupo = e.Entero(item, 0); break;
      case isc_info_svc_server_version: cupo = e.Texto(item, servidor.version); break;
      case isc_info_svc_implementation: cupo = e.Texto(item, "Firebird/x86/Windows NT"); break;
      case isc_info_svc_get_env:
      case isc_info_svc_get_env_lock:
      case isc_info_svc_get_env_msg: cupo = e.Texto(item, ubicacion); break;
      case isc_info_svc_user_dbpath: cupo = e.Texto(item, ubicacion + "security2.fdb"); break;
      default: break;  // isc_info_svc_get_config and anything else: no answer, as a server does
    }
  }
  e.Byte(cupo ? isc_info_end : isc_info_truncated);
  Registrar("query " + items);
  return Exito(estado);
}

EnteroIsc VQX_FB_API fb_interpret(char* destino, unsigned int capacidad,
                                  const EstadoIsc** posicion) {
  if (!destino || capacidad == 0 || !posicion || !*posicion) return 0;
  const EstadoIsc* v = *posicion;
  std::string texto;
  if (v[0] == isc_arg_gds && v[1] != 0) {
    const long codigo = static_cast<long>(v[1]);
    v += 2;
    std::string argumento;
    while (v[0] == isc_arg_string) {
      if (argumento.empty()) argumento = reinterpret_cast<const char*>(v[1]);
      v += 2;
    }
    texto = codigo == isc_login             ? kTextoLogin
            : codigo == isc_network_error   ? "Unable to complete network request to host \"" +
                                                argumento + "\"."
            : codigo == isc_net_connect_err ? kTextoConexion
                                            : "Uso indebido de la biblioteca falsa.";
  } else if (v[0] == isc_arg_win32) {
    const long codigo = static_cast<long>(v[1]);
    v += 2;
    texto = "Error de Windows Sockets " + std::to_string(codigo) + ".";
    for (const auto& [c, t] : kTextosSistema)
      if (c == codigo) texto = EnPaginaDeCodigos(t, 1252);
  } else {
    return 0;
  }
  const std::size_t n = std::min<std::size_t>(texto.size(), capacidad - 1);
  std::memcpy(destino, texto.data(), n);
  destino[n] = '\0';
  *posicion = v;
  return static_cast<EnteroIsc>(n);
}

}  // extern "C"

// The exported functions have exactly the types the installer calls them through.
static_assert(std::is_same_v<decltype(&isc_service_attach), FnServiceAttach>);
static_assert(std::is_same_v<decltype(&isc_service_detach), FnServiceDetach>);
static_assert(std::is_same_v<decltype(&isc_service_query), FnServiceQuery>);
static_assert(std::is_same_v<decltype(&fb_interpret), FnInterpret>);

BOOL WINAPI DllMain(HINSTANCE modulo, DWORD motivo, LPVOID) {
  if (motivo == DLL_PROCESS_ATTACH) {
    g_modulo = modulo;
    wchar_t ruta[MAX_PATH];
    const DWORD n = GetModuleFileNameW(modulo, ruta, MAX_PATH);
    Registrar("cargada " + vqx::Estrecho(std::wstring(ruta, n < MAX_PATH ? n : 0)));
  }
  return TRUE;
}
