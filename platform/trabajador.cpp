#include "platform/trabajador.hpp"

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace vqx {

// Shared by the caller and the thread: a thread left behind in a call still has it.
struct Trabajador::Hilo {
  std::mutex mutex;
  std::condition_variable cambio;
  std::function<void()> tarea;  // the call handed over, until the thread takes it
  bool ocupado = false;         // a call is handed over or running
  bool salir = false;           // no more calls: the thread ends once idle
  std::thread hilo;
};

namespace {

void Bucle(const std::shared_ptr<Trabajador::Hilo>& h) {
  std::unique_lock<std::mutex> cierre(h->mutex);
  for (;;) {
    h->cambio.wait(cierre, [&] { return h->salir || h->tarea; });
    if (!h->tarea) return;
    std::function<void()> tarea = std::move(h->tarea);
    h->tarea = nullptr;
    cierre.unlock();
    tarea();
    tarea = nullptr;  // what the call held (a password's copy) goes before the caller is told
    cierre.lock();
    h->ocupado = false;
    h->cambio.notify_all();
  }
}

}  // namespace

Trabajador::~Trabajador() {
  if (!hilo_) return;
  {
    const std::lock_guard<std::mutex> cierre(hilo_->mutex);
    hilo_->salir = true;
  }
  hilo_->cambio.notify_all();
  if (hilo_->hilo.joinable()) hilo_->hilo.join();
}

bool Trabajador::Ejecutar(std::function<void()> tarea, std::chrono::milliseconds plazo,
                          const EsperaDeLlamada& espera) {
  if (hilo_) {
    bool ocupado = false;
    {
      const std::lock_guard<std::mutex> cierre(hilo_->mutex);
      ocupado = hilo_->ocupado;
    }
    // A call made while another is waited for (from a message handled during a painted wait)
    // gets a thread of its own, as the call it interrupts keeps the worker.
    if (ocupado) {
      Trabajador propio;
      return propio.Ejecutar(std::move(tarea), plazo, espera);
    }
  }
  if (!hilo_) {
    hilo_ = std::make_shared<Hilo>();
    hilo_->hilo = std::thread(Bucle, hilo_);
  }
  const std::shared_ptr<Hilo> h = hilo_;
  {
    const std::lock_guard<std::mutex> cierre(h->mutex);
    h->tarea = std::move(tarea);
    h->ocupado = true;
  }
  h->cambio.notify_all();
  bool aTiempo = false;
  if (espera) {
    aTiempo = espera(plazo, [&h] {
      const std::lock_guard<std::mutex> cierre(h->mutex);
      return !h->ocupado;
    });
  } else {
    std::unique_lock<std::mutex> cierre(h->mutex);
    aTiempo = h->cambio.wait_for(cierre, plazo, [&h] { return !h->ocupado; });
  }
  if (aTiempo) return true;
  // Stuck: it ends on its own if the call ever returns; nobody waits for it.
  {
    const std::lock_guard<std::mutex> cierre(h->mutex);
    h->salir = true;
  }
  h->cambio.notify_all();
  h->hilo.detach();
  hilo_.reset();
  return false;
}

Trabajador& Trabajador::DelPrograma() {
  // Never destroyed: its thread may be inside a library when the process ends.
  static auto* trabajador = new Trabajador();
  return *trabajador;
}

}  // namespace vqx
