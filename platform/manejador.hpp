#pragma once
// One owner type for every kind of OS handle: closes it exactly once, in the scope that opened it.
#include <utility>

#if defined(_WIN32)
#include <windows.h>
#else
#include <cerrno>
#endif

namespace vqx {

// What "no handle" is for a kind of handle. Most kinds use null; a policy for the others
// (INVALID_HANDLE_VALUE of files) gives its own Valor().
template <typename T>
struct InvalidoNulo {
  static T Valor() noexcept { return T{}; }
};

namespace detalle {
// The system's last error as it was before a close, put back afterwards: a handle closed while
// an error is being reported must not change it.
class ErrorConservado {
 public:
  ErrorConservado() noexcept : codigo_(Leer()) {}
  ~ErrorConservado() { Poner(codigo_); }
  ErrorConservado(const ErrorConservado&) = delete;
  ErrorConservado& operator=(const ErrorConservado&) = delete;

 private:
#if defined(_WIN32)
  using Codigo = DWORD;
  static Codigo Leer() noexcept { return GetLastError(); }
  static void Poner(Codigo c) noexcept { SetLastError(c); }
#else
  using Codigo = int;
  static Codigo Leer() noexcept { return errno; }
  static void Poner(Codigo c) noexcept { errno = c; }
#endif
  Codigo codigo_;
};
}  // namespace detalle

template <typename T, auto Cerrar, typename Invalido = InvalidoNulo<T>>
class Manejador {
 public:
  Manejador() = default;
  explicit Manejador(T h) : h_(h) {}
  Manejador(const Manejador&) = delete;
  Manejador& operator=(const Manejador&) = delete;
  Manejador(Manejador&& o) noexcept : h_(std::exchange(o.h_, Invalido::Valor())) {}
  Manejador& operator=(Manejador&& o) noexcept {
    if (this != &o) reset(std::exchange(o.h_, Invalido::Valor()));
    return *this;
  }
  ~Manejador() { reset(); }

  T get() const { return h_; }
  explicit operator bool() const { return h_ != Invalido::Valor(); }
  // For out-parameters: releases what is held and hands out the slot.
  T* put() {
    reset();
    return &h_;
  }
  T release() { return std::exchange(h_, Invalido::Valor()); }
  void reset(T h = Invalido::Valor()) {
    if (h_ != Invalido::Valor()) {
      detalle::ErrorConservado error;
      Cerrar(h_);
    }
    h_ = h;
  }

 private:
  T h_ = Invalido::Valor();
};

}  // namespace vqx
