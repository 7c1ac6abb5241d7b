#include "firebird/cliente_fbclient.hpp"

#include <algorithm>

#include "firebird/api_cliente.hpp"
#include "platform/biblioteca_dinamica.hpp"
#include "firebird/respuesta_servicio.hpp"
#include "firebird/textos.hpp"
#include "platform/error.hpp"
#include "platform/secreto.hpp"
#include "platform/texto.hpp"
#include "platform/textos.hpp"
#if defined(_WIN32)
#include "platform/texto_win32.hpp"
#endif

namespace vqx {

// The loaded library and its table of entry points, each one checked when it is looked up.
class BibliotecaCliente {
 public:
  explicit BibliotecaCliente(BibliotecaDinamica biblioteca)
      : biblioteca_(std::move(biblioteca)),
        attach(Buscar<fb::FnServiceAttach>("isc_service_attach")),
        query(Buscar<fb::FnServiceQuery>("isc_service_query")),
        detach(Buscar<fb::FnServiceDetach>("isc_service_detach")),
        interpret(Buscar<fb::FnInterpret>("fb_interpret")) {}

  const std::string& Ruta() const { return biblioteca_.Ruta(); }

 private:
  BibliotecaDinamica biblioteca_;

  template <typename Fn>
  Fn Buscar(const char* nombre) const {
    void* simbolo = biblioteca_.Simbolo(nombre);
    if (!simbolo)
      throw ErrorInstalador(TextoSinSimbolo(biblioteca_.Ruta(), nombre));
    return reinterpret_cast<Fn>(simbolo);
  }

 public:
  const fb::FnServiceAttach attach;
  const fb::FnServiceQuery query;
  const fb::FnServiceDetach detach;
  const fb::FnInterpret interpret;
};

namespace {

// The answer buffer: more than any answer of the items the installer asks for.
constexpr unsigned short kTamanoRespuesta = 16384;
constexpr std::size_t kTamanoMensaje = 1024;

using Estado = fb::EstadoIsc[fb::kLongitudEstado];

// The client library's texts (interpreted errors, the base location) in UTF-8. On Windows the
// library writes the system's ANSI code page (Windows-1252 on a Spanish Windows, ending a
// network error with the system's own message); the Linux client writes UTF-8.
std::string TextoDelCliente(std::string_view texto) {
#if defined(_WIN32)
  return DesdeAnsi(texto);
#else
  return Utf8Tolerante(texto);
#endif
}

bool Fallo(const Estado& estado) { return estado[0] == fb::isc_arg_gds && estado[1] != 0; }

// The status vector as an error: its first code and every text the library makes of it.
ErrorFirebird Error(const BibliotecaCliente& cliente, const Estado& estado, const char* llamada) {
  const long codigo = static_cast<long>(estado[1]);
  std::string texto;
  const fb::EstadoIsc* posicion = estado;
  char mensaje[kTamanoMensaje];
  for (int i = 0; i < fb::kLongitudEstado; ++i) {
    const fb::EnteroIsc largo = cliente.interpret(mensaje, sizeof mensaje, &posicion);
    if (largo <= 0) break;
    if (!texto.empty()) texto += '\n';
    texto += TextoDelCliente(
        std::string_view(mensaje, std::min(static_cast<std::size_t>(largo), sizeof mensaje - 1)));
  }
  if (texto.empty()) texto = kErrorSinTexto;
  return ErrorFirebird(codigo, texto, llamada);
}

unsigned short Largo(std::size_t n, const char* que) {
  if (n > 0xFFFF)
    throw ErrorInstalador(TextoCampoLargo(que));
  return static_cast<unsigned short>(n);
}

// An attachment to a service manager, detached when it goes, whatever happened meanwhile.
class Adjunto {
 public:
  Adjunto(const BibliotecaCliente& cliente, fb::ManejadorServicio manejador)
      : cliente_(cliente), manejador_(manejador) {}
  Adjunto(const Adjunto&) = delete;
  Adjunto& operator=(const Adjunto&) = delete;
  ~Adjunto() {
    // A failed detach leaves nothing for the installer to do; its answer is ignored.
    Estado estado{};
    cliente_.detach(estado, &manejador_);
  }
  fb::ManejadorServicio* Manejador() { return &manejador_; }

 private:
  const BibliotecaCliente& cliente_;
  fb::ManejadorServicio manejador_;
};

}  // namespace

ClienteFbClient::ClienteFbClient(std::vector<std::string> candidatas)
    : candidatas_([lista = std::move(candidatas)] { return lista; }) {}

ClienteFbClient::ClienteFbClient(Candidatas candidatas) : candidatas_(std::move(candidatas)) {}

ClienteFbClient::~ClienteFbClient() = default;

std::string ClienteFbClient::RutaCargada() const {
  return biblioteca_ ? biblioteca_->Ruta() : std::string();
}

BibliotecaCliente& ClienteFbClient::Biblioteca() {
  if (biblioteca_) return *biblioteca_;
  std::string motivos;
  for (const std::string& ruta : candidatas_()) {
    try {
      biblioteca_ = std::make_unique<BibliotecaCliente>(BibliotecaDinamica::Cargar(ruta));
      return *biblioteca_;
    } catch (const ErrorInstalador& e) {
      motivos += std::string(motivos.empty() ? "" : " ") + e.what();
    }
  }
  throw ErrorInstalador(TextoSinBibliotecaCliente(motivos));
}

std::vector<std::uint8_t> ClienteFbClient::Consultar(const std::string& servidor,
                                                     const std::string& usuario,
                                                     const std::string& clave,
                                                     const std::vector<std::uint8_t>& items) {
  BibliotecaCliente& cliente = Biblioteca();
  const std::string servicio = servidor + ":service_mgr";
  const unsigned short largoServicio = Largo(servicio.size(), "nombre del servicio");
  const unsigned short largoItems = Largo(items.size(), "pedido");

  Estado estado{};
  fb::ManejadorServicio manejador{};
  {
    std::vector<std::uint8_t> bloque = BloqueParametrosServicio(usuario, clave);
    cliente.attach(estado, largoServicio, servicio.c_str(), &manejador,
                   Largo(bloque.size(), "bloque de parámetros"),
                   reinterpret_cast<const char*>(bloque.data()));
    // The password lives in the parameter block only for the attach call.
    BorrarSecreto(bloque);
  }
  if (Fallo(estado)) throw Error(cliente, estado, "isc_service_attach");

  Adjunto adjunto(cliente, manejador);
  std::vector<std::uint8_t> respuesta(kTamanoRespuesta, 0);
  Estado estadoConsulta{};
  cliente.query(estadoConsulta, adjunto.Manejador(), nullptr, 0, nullptr, largoItems,
                reinterpret_cast<const char*>(items.data()), kTamanoRespuesta,
                reinterpret_cast<char*>(respuesta.data()));
  if (Fallo(estadoConsulta)) throw Error(cliente, estadoConsulta, "isc_service_query");
  return RecodificarTextos(respuesta, TextoDelCliente);
}

}  // namespace vqx
