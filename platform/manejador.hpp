#pragma once
// One owner type for every kind of OS handle: closes it exactly once, in the scope that opened it.
#include <utility>

namespace vqx {

template <typename T, auto Cerrar, T Invalido = T{}>
class Manejador {
 public:
  Manejador() = default;
  explicit Manejador(T h) : h_(h) {}
  Manejador(const Manejador&) = delete;
  Manejador& operator=(const Manejador&) = delete;
  Manejador(Manejador&& o) noexcept : h_(std::exchange(o.h_, Invalido)) {}
  Manejador& operator=(Manejador&& o) noexcept {
    if (this != &o) reset(std::exchange(o.h_, Invalido));
    return *this;
  }
  ~Manejador() { reset(); }

  T get() const { return h_; }
  explicit operator bool() const { return h_ != Invalido; }
  // For out-parameters: releases what is held and hands out the slot.
  T* put() {
    reset();
    return &h_;
  }
  T release() { return std::exchange(h_, Invalido); }
  void reset(T h = Invalido) {
    if (h_ != Invalido) Cerrar(h_);
    h_ = h;
  }

 private:
  T h_ = Invalido;
};

}  // namespace vqx
