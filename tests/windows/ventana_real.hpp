#pragma once
// The installer window made for real in this process, with handlers that count what the window
// asks of its controller. Shared by the tests of the window and of its controls.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ui/gdi.hpp"
#include "ui/ventana_instalacion.hpp"

namespace vqx {

class VentanaReal : public ::testing::Test {
 protected:
  void SetUp() override {
    ventana_ = altoContraste_
                   ? std::make_unique<VentanaInstalacion>(GetModuleHandleW(nullptr), altoContraste_)
                   : std::make_unique<VentanaInstalacion>(GetModuleHandleW(nullptr));
    ManejadoresVentana m;
    m.FormKeyDown = [this](unsigned t) { teclas_.push_back(t); };
    m.BtnCerrarClick = [this] { ++cerrar_; };
    m.BtnContinuarClick = [this] { ++continuar_; };
    m.FormCloseQuery = [this] {
      ++consultas_;
      return permitirCierre_;
    };
    ventana_->Conectar(std::move(m));
  }
  void TearDown() override { ventana_.reset(); }

  HWND V() const { return ventana_->Hwnd(); }
  HWND Hijo(int id) const { return GetDlgItem(V(), id); }
  bool A96() const { return ventana_->Dpi() == 96; }

  void DosOpciones() {
    ventana_->AgregarOpcion("Almendra 2 - Contabilidad", 2);
    ventana_->AgregarOpcion("Capulín – Inmobiliario", 4);
  }

  // What the window shows on screen.
  std::unique_ptr<Lienzo> Capturar() {
    ShowWindow(V(), SW_SHOWNA);
    RedrawWindow(V(), nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    RECT c{};
    GetClientRect(V(), &c);
    auto l = std::make_unique<Lienzo>(c.right, c.bottom);
    DcVentana dc(V());
    BitBlt(l->dc(), 0, 0, c.right, c.bottom, dc.get(), 0, 0, SRCCOPY);
    return l;
  }

  // What the window is told of high contrast; null: the system's answer. Set it before SetUp.
  bool (*altoContraste_)() = nullptr;
  std::unique_ptr<VentanaInstalacion> ventana_;
  std::vector<unsigned> teclas_;
  int cerrar_ = 0;
  int continuar_ = 0;
  int consultas_ = 0;
  bool permitirCierre_ = true;
};

}  // namespace vqx
