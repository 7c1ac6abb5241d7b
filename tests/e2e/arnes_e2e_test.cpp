// The harness itself: a dialog whose button ignores the first click is clicked again only under
// Wine, and every repeated click is told in the test's output.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "tests/e2e/arnes.hpp"
#include "ui/identificadores.hpp"

namespace vqx::e2e {
namespace {

std::atomic<int> clics{0};

// Closes itself on the second click of its button, as a dialog that lost the first one would.
LRESULT CALLBACK Procedimiento(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_COMMAND && HIWORD(w) == BN_CLICKED && ++clics >= 2) {
    DestroyWindow(h);
    return 0;
  }
  if (m == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProcW(h, m, w, l);
}

// The dialog, on a thread of its own that takes its messages, as in another process.
class DialogoTerco {
 public:
  DialogoTerco() {
    hilo_ = std::thread([this] {
      WNDCLASSW wc{};
      wc.lpfnWndProc = Procedimiento;
      wc.hInstance = GetModuleHandleW(nullptr);
      wc.lpszClassName = L"VqxDialogoTerco";
      wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
      RegisterClassW(&wc);
      HWND h = CreateWindowExW(WS_EX_TOPMOST, wc.lpszClassName, L"Información",
                               WS_POPUP | WS_CAPTION | WS_VISIBLE, 200, 200, 300, 150, nullptr,
                               nullptr, wc.hInstance, nullptr);
      CreateWindowExW(0, ids::kClaseBotonSistema, L"&Aceptar", WS_CHILD | WS_VISIBLE, 100, 60, 90,
                      28, h, reinterpret_cast<HMENU>(1), wc.hInstance, nullptr);
      hwnd_ = h;
      listo_ = true;
      if (!h) return;
      MSG msg;
      while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
      }
    });
    EsperarQue([&] { return listo_.load(); });
  }
  ~DialogoTerco() {
    if (IsWindow(hwnd_)) PostMessageW(hwnd_, WM_CLOSE, 0, 0);
    hilo_.join();
  }
  HWND Hwnd() const { return hwnd_; }

 private:
  std::atomic<HWND> hwnd_{nullptr};
  std::atomic<bool> listo_{false};
  std::thread hilo_;
};

TEST(Arnes, ElClicRepetidoSoloBajoWineYQuedaAnotado) {
  clics = 0;
  DialogoTerco terco;
  ASSERT_NE(terco.Hwnd(), nullptr);
  const Dialogo d = LeerDialogo(terco.Hwnd());
  ASSERT_EQ(d.botones, std::vector<std::string>{"&Aceptar"});
  std::string porque;
  ASSERT_TRUE(PulsarBoton(d, "&Aceptar", &porque)) << porque;

  const ::testing::TestResult& r =
      *::testing::UnitTest::GetInstance()->current_test_info()->result();
  std::vector<std::string> anotados;
  for (int i = 0; i < r.test_property_count(); ++i)
    if (std::string(r.GetTestProperty(i).key()).rfind("clic_repetido_", 0) == 0)
      anotados.push_back(r.GetTestProperty(i).value());
  if (EsWine()) {
    EXPECT_GE(clics.load(), 2);
    // The click's wait ends once the dialog is hidden; its thread then finishes destroying it.
    EXPECT_TRUE(EsperarQue([&] { return !IsWindow(terco.Hwnd()); }, Milisegundos(5000)))
        << "closed by the second click";
    // Every click the dialog got after the first is a repeat the harness told.
    EXPECT_LE(static_cast<std::size_t>(clics.load()), anotados.size() + 1);
    ASSERT_GE(anotados.size(), 1u) << "the repeated click is told";
    EXPECT_NE(anotados.front().find("[Información] \"&Aceptar\": clic 2"), std::string::npos)
        << anotados.front();
  } else {
    EXPECT_EQ(clics.load(), 1) << "one click only outside Wine";
    EXPECT_TRUE(IsWindow(terco.Hwnd())) << "left for the caller's own wait to report";
    EXPECT_TRUE(anotados.empty());
  }
}

}  // namespace
}  // namespace vqx::e2e
