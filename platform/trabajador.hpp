#pragma once
// The one thread that makes the calls which run under a deadline (the cipher library, the
// Firebird services): started with the first call and kept for the next, since a new thread for
// each call costs more under Wine than most calls themselves.
#include <chrono>
#include <functional>
#include <memory>

namespace vqx {

// How the calling thread waits for a call: until `listo()` answers true or `plazo` has passed;
// answers listo(). The window's thread is handed one that keeps the window painted.
using EsperaDeLlamada =
    std::function<bool(std::chrono::milliseconds plazo, const std::function<bool()>& listo)>;

class Trabajador {
 public:
  Trabajador() = default;
  // Ends an idle worker; a worker stuck in a call is left behind with what its call holds.
  ~Trabajador();
  Trabajador(const Trabajador&) = delete;
  Trabajador& operator=(const Trabajador&) = delete;

  // Runs `tarea` on the worker and waits for it (with `espera`, or plainly) up to `plazo`. True
  // when it ended in time. False: the worker is still inside it and is never handed another
  // call; the next call starts a new worker. `tarea` must not throw, and keeps what it uses.
  // Called from one thread; a call made from inside `espera` runs on a thread of its own.
  bool Ejecutar(std::function<void()> tarea, std::chrono::milliseconds plazo,
                const EsperaDeLlamada& espera = {});

  // The worker every deadlined call of the program shares.
  static Trabajador& DelPrograma();

  struct Hilo;

 private:
  std::shared_ptr<Hilo> hilo_;  // null until the first call, and after a call missed its deadline
};

}  // namespace vqx
