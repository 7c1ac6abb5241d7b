#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "installer/controlador.hpp"
#include "installer/entorno.hpp"

namespace vqx {

// The installer window (TFrmInstalacion's face): forwards its events to the controller and
// offers the controller the window, the radio group and the dialogs.
class VentanaInstalacion final : public Ventana, public GrupoOpciones {
 public:
  explicit VentanaInstalacion(HINSTANCE instancia);
  ~VentanaInstalacion() override;
  VentanaInstalacion(const VentanaInstalacion&) = delete;
  VentanaInstalacion& operator=(const VentanaInstalacion&) = delete;

  void Conectar(TFrmInstalacion& controlador) { controlador_ = &controlador; }
  HWND Hwnd() const { return hwnd_; }
  // Shows the window and runs the message loop until the window is gone or the program's
  // end was requested; returns the exit code.
  int Ejecutar();

  // Ventana
  void FijarTitulo(const std::string& titulo) override;
  void Cerrar() override;
  void TerminarAplicacion() override;
  void MostrarError(const std::string& texto) override;
  void MensajeSimple(const std::string& texto) override;
  ResultadoModal MostrarMensaje(const std::string& texto, TipoDialogo tipo,
                                Botones botones) override;
  void MostrarProgreso(const std::string& texto) override;

  // GrupoOpciones
  void AgregarOpcion(const std::string& titulo, int etiqueta) override;
  void SeleccionarOpcion(int indice) override;
  int CantidadOpciones() const override;
  std::optional<int> EtiquetaSeleccionada() const override;

 private:
  static LRESULT CALLBACK ProcedimientoEstatico(HWND, UINT, WPARAM, LPARAM);
  LRESULT Procedimiento(UINT mensaje, WPARAM w, LPARAM l);
  void Comando(int id, int notificacion);

  struct Opcion {
    HWND hwnd;
    int etiqueta;
  };

  HINSTANCE instancia_;
  HWND hwnd_ = nullptr;
  HWND lblVersion_ = nullptr;
  HWND btnContinuar_ = nullptr;
  HWND btnCerrar_ = nullptr;
  HWND lblProgreso_ = nullptr;
  std::vector<Opcion> opciones_;
  TFrmInstalacion* controlador_ = nullptr;
  bool terminar_ = false;
};

}  // namespace vqx
