#include "platform/cifrado.hpp"

#include <cstring>
#include <exception>
#include <limits>
#include <utility>
#include <vector>

#include "platform/error.hpp"
#include "platform/secreto.hpp"
#include "platform/texto.hpp"
#include "platform/textos.hpp"

namespace vqx {
namespace {

constexpr std::int32_t kReferenciaConstante = -1;
constexpr std::int32_t kReferenciaUnica = 1;
constexpr std::uintptr_t kMenorDireccionValida = 0x10000;
constexpr std::uint16_t kTamanioElemento = 1;

// The result's characters, by its count, in UTF-8. A library that answers badly must not make
// the installer read outside the text: a null result for a non-empty input, an address in the
// first 64 KiB (never mapped on Windows) or a count beyond any password is an error, never a
// read. A decrypted result is a password in the clear: its characters are overwritten once
// copied when the installer holds the only reference (count 1); a text the library still holds
// (more references) or a constant (-1, maybe in read-only memory) is left alone.
//
// The result is not released. Its heap belongs to the library's own memory manager, which the
// package does not name, so the installer has no release call that is sure to match it; the two
// or three short texts of a run go when the process ends.
// No result for a non-empty input: the library failing, unless the input is the library's own
// form of the empty text (a deterministic cipher may give the empty text a form).
class ResultadoNulo final : public ErrorInstalador {
 public:
  using ErrorInstalador::ErrorInstalador;
};

std::string LeerResultado(char* resultado, const char* funcion, bool entradaVacia, bool borrar,
                          const PaginaAnsi& pagina) {
  if (!resultado) {
    if (entradaVacia) return {};
    throw ResultadoNulo(TextoCifradoResultadoNulo(funcion));
  }
  if (reinterpret_cast<std::uintptr_t>(resultado) < kMenorDireccionValida)
    throw ErrorInstalador(TextoCifradoDireccionInvalida(
        funcion, Hexadecimal(reinterpret_cast<std::uintptr_t>(resultado))));
  std::int32_t cuenta = 0;
  std::int32_t referencias = 0;
  std::memcpy(&cuenta, resultado - 4, sizeof cuenta);
  std::memcpy(&referencias, resultado - 8, sizeof referencias);
  if (cuenta < 0) throw ErrorInstalador(TextoCifradoLongitudNegativa(funcion, cuenta));
  if (cuenta > kLargoMaximoResultado)
    throw ErrorInstalador(TextoCifradoResultadoLargo(funcion, cuenta, kLargoMaximoResultado));
  std::string ansi(resultado, static_cast<std::size_t>(cuenta));
  const BorrarAlSalir<std::string> borrarAnsi(ansi);
  if (borrar && referencias == kReferenciaUnica) BorrarMemoria(resultado, ansi.size());
  return pagina.AUtf8(ansi);
}

std::string Llamar(FuncionCadena f, const char* funcion, std::string_view utf8, bool borrar,
                   const PaginaAnsi& pagina) {
  std::string ansi = pagina.DesdeUtf8(utf8);
  const BorrarAlSalir<std::string> borrarAnsi(ansi);
  const TextoConstante entrada(ansi, pagina.Numero());
  char* resultado = nullptr;
  f(&resultado, entrada.Puntero());
  return LeerResultado(resultado, funcion, ansi.empty(), borrar, pagina);
}

}  // namespace

TextoConstante::TextoConstante(std::string_view ansi, std::uint16_t paginaCodigos)
    : tamanio_(ansi.size()) {
  if (ansi.empty()) return;
  if (ansi.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()) - 16)
    throw ErrorInstalador(TextoLargoParaCifrado());
  // Zero-filled: the NUL after the last character is already there.
  buffer_ = std::make_unique<char[]>(kCabecera + tamanio_ + 1);
  const auto cuenta = static_cast<std::int32_t>(tamanio_);
  char* p = buffer_.get();
  std::memcpy(p, &paginaCodigos, 2);
  std::memcpy(p + 2, &kTamanioElemento, 2);
  std::memcpy(p + 4, &kReferenciaConstante, 4);
  std::memcpy(p + 8, &cuenta, 4);
  std::memcpy(p + kCabecera, ansi.data(), tamanio_);
}

TextoConstante::~TextoConstante() {
  if (buffer_) BorrarMemoria(buffer_.get(), kCabecera + tamanio_ + 1);
}

std::string CifradoBiblioteca::EncriptarCadena(std::string_view texto) {
  return Llamar(encriptar_, "EncriptarCadena", texto, false, pagina_);
}

std::string CifradoBiblioteca::DesEncriptarCadena(std::string_view texto) {
  try {
    return Llamar(desencriptar_, "DesEncriptarCadena", texto, true, pagina_);
  } catch (const ResultadoNulo&) {
    // A host whose password is empty holds the empty text's form: that decrypts to nothing.
    if (EncriptarCadena("") == texto) return {};
    throw;
  }
}

namespace {

// What the worker hands back; shared, so that a worker left behind still has it.
struct LlamadaCifrado {
  std::string resultado;  // wiped when it goes: it may be a password in the clear
  std::exception_ptr error;
  ~LlamadaCifrado() { BorrarSecreto(resultado); }
};

}  // namespace

std::string CifradoConPlazo::EncriptarCadena(std::string_view texto) { return Llamar(true, texto); }

std::string CifradoConPlazo::DesEncriptarCadena(std::string_view texto) {
  return Llamar(false, texto);
}

std::string CifradoConPlazo::Llamar(bool encriptar, std::string_view texto) {
  if (vencido_) throw ErrorInstalador(*vencido_);
  auto llamada = std::make_shared<LlamadaCifrado>();
  // The worker's copy of the input (a password when encrypting) is wiped when the call ends.
  const bool aTiempo = trabajador_.Ejecutar(
      [llamada, interno = interno_, encriptar,
       entrada = std::make_shared<Secreto>(std::string(texto))] {
        try {
          llamada->resultado = encriptar ? interno->EncriptarCadena(entrada->Texto())
                                         : interno->DesEncriptarCadena(entrada->Texto());
        } catch (...) {
          llamada->error = std::current_exception();
        }
      },
      plazo_);
  if (!aTiempo) {
    // Never freed: the stuck worker may still be inside the library.
    static auto* retenidos = new std::vector<std::shared_ptr<Cifrado>>();
    retenidos->push_back(interno_);
    const auto segundos = (plazo_.count() + 999) / 1000;
    vencido_ = TextoCifradoSinRespuesta(encriptar ? "EncriptarCadena" : "DesEncriptarCadena",
                                        segundos);
    if (alVencer_) alVencer_(*vencido_);
    throw ErrorInstalador(*vencido_);
  }
  if (llamada->error) std::rethrow_exception(llamada->error);
  std::string r = std::move(llamada->resultado);
  BorrarSecreto(llamada->resultado);
  return r;
}

}  // namespace vqx
