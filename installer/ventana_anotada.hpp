#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/entorno.hpp"
#include "platform/bitacora.hpp"

namespace vqx {

// The controller's window as the log sees it: every message, error and progress text is noted,
// then shown by the real window. Without a real window (the silent run) nothing is shown at
// all and every dialog counts as answered with its OK button.
class VentanaAnotada final : public Ventana {
 public:
  VentanaAnotada(Bitacora& bitacora, Ventana* ventana) : bitacora_(bitacora), ventana_(ventana) {}

  bool Cerrada() const { return cerrada_; }
  bool Terminada() const { return terminada_; }

  void FijarTitulo(const std::string& titulo) override;
  void Cerrar() override;
  void TerminarAplicacion() override;
  void MostrarError(const std::string& texto) override;
  void MensajeSimple(const std::string& texto) override;
  ResultadoModal MostrarMensaje(const std::string& texto, TipoDialogo tipo,
                                Botones botones) override;
  void MostrarProgreso(const std::string& texto) override;

 private:
  Bitacora& bitacora_;
  Ventana* ventana_;
  bool cerrada_ = false;
  bool terminada_ = false;
};

// The host choices of a run without a window.
class OpcionesSinVentana final : public GrupoOpciones {
 public:
  void AgregarOpcion(const std::string& titulo, int etiqueta) override {
    opciones_.emplace_back(titulo, etiqueta);
  }
  void SeleccionarOpcion(int indice) override { seleccionada_ = indice; }
  int CantidadOpciones() const override { return static_cast<int>(opciones_.size()); }
  std::optional<int> EtiquetaSeleccionada() const override {
    if (!seleccionada_ || *seleccionada_ < 0 || *seleccionada_ >= CantidadOpciones())
      return std::nullopt;
    return opciones_[static_cast<std::size_t>(*seleccionada_)].second;
  }

 private:
  std::vector<std::pair<std::string, int>> opciones_;
  std::optional<int> seleccionada_;
};

}  // namespace vqx
