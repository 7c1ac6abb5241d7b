#pragma once
// The string cipher of the maker's applications: the host passwords in the registry are in its
// form, and the module reads ours with it. Only the maker's library (VqxEncripta.dll) makes and
// reads that form; the core asks for it through this interface, as it asks for the registry.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/trabajador.hpp"

namespace vqx {

class Cifrado {
 public:
  virtual ~Cifrado() = default;
  // Texts are UTF-8 on both sides; a text the library cannot take is an ErrorInstalador.
  virtual std::string EncriptarCadena(std::string_view texto) = 0;
  virtual std::string DesEncriptarCadena(std::string_view texto) = 0;
};

// The library's two entry points: stdcall on 32-bit Windows (the callee removes the arguments);
// x86-64 has one calling convention, and the native tests call functions of ours.
#if defined(_WIN32) && !defined(_WIN64)
#define VQX_CIFRADO_API __stdcall
#else
#define VQX_CIFRADO_API
#endif
// (address of the variable that receives the result, input text)
using FuncionCadena = void(VQX_CIFRADO_API*)(char** resultado, const char* texto);

inline constexpr char kBibliotecaCifrado[] = "VqxEncripta.dll";
// No password comes near it: a longer result is the library answering badly.
inline constexpr std::int32_t kLargoMaximoResultado = 4096;
// How long one call into the library may take.
inline constexpr std::chrono::seconds kPlazoCifrado{5};

// The 8-bit code page the library's texts are in (the system's ANSI code page on Windows).
class PaginaAnsi {
 public:
  virtual ~PaginaAnsi() = default;
  virtual std::uint16_t Numero() const = 0;
  // Throws ErrorInstalador when a character has no form in the code page.
  virtual std::string DesdeUtf8(std::string_view utf8) const = 0;
  virtual std::string AUtf8(std::string_view ansi) const = 0;
};

// A text laid out as the library reads a constant text: the code page (16 bits) at -12, the
// element size (16 bits, 1) at -10, the reference count -1 at -8, the 32-bit count at -4, the
// characters, a NUL. The empty text is a null pointer. The buffer is wiped when it goes: it may
// hold a password in the clear.
class TextoConstante {
 public:
  TextoConstante(std::string_view ansi, std::uint16_t paginaCodigos);
  ~TextoConstante();
  TextoConstante(const TextoConstante&) = delete;
  TextoConstante& operator=(const TextoConstante&) = delete;
  const char* Puntero() const { return tamanio_ ? buffer_.get() + kCabecera : nullptr; }
  static constexpr std::size_t kCabecera = 12;

 private:
  std::size_t tamanio_ = 0;
  std::unique_ptr<char[]> buffer_;
};

// The binding: the marshalling around the library's two entry points.
class CifradoBiblioteca final : public Cifrado {
 public:
  CifradoBiblioteca(FuncionCadena encriptar, FuncionCadena desencriptar, const PaginaAnsi& pagina)
      : encriptar_(encriptar), desencriptar_(desencriptar), pagina_(pagina) {}
  std::string EncriptarCadena(std::string_view texto) override;
  std::string DesEncriptarCadena(std::string_view texto) override;

 private:
  FuncionCadena encriptar_;
  FuncionCadena desencriptar_;
  const PaginaAnsi& pagina_;
};

// Runs each call of `interno` on the deadlined calls' worker (Trabajador). A library that never
// answers must not hold the run (and the machine-wide lock) forever: at the deadline `alVencer`
// is told, with the error that names the library and the function; in the program it ends the
// process, and the worker stuck inside the library goes with it. Should `alVencer` return, the
// call and every later one throw that error, and `interno` is kept for the worker that may still
// use it.
class CifradoConPlazo final : public Cifrado {
 public:
  using AlVencer = std::function<void(const std::string& error)>;
  CifradoConPlazo(std::shared_ptr<Cifrado> interno, AlVencer alVencer,
                  std::chrono::milliseconds plazo = kPlazoCifrado,
                  Trabajador& trabajador = Trabajador::DelPrograma())
      : interno_(std::move(interno)),
        alVencer_(std::move(alVencer)),
        plazo_(plazo),
        trabajador_(trabajador) {}
  std::string EncriptarCadena(std::string_view texto) override;
  std::string DesEncriptarCadena(std::string_view texto) override;

 private:
  std::string Llamar(bool encriptar, std::string_view texto);

  std::shared_ptr<Cifrado> interno_;
  AlVencer alVencer_;
  std::chrono::milliseconds plazo_;
  Trabajador& trabajador_;
  std::optional<std::string> vencido_;  // the error of the call that missed its deadline
};

}  // namespace vqx
