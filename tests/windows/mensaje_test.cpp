// The Spanish message dialog, shown for real: a second thread finds the dialog among the
// process's top-level windows, reads it, and presses a button or a key the way a user would.
// It and the plain message boxes have the themed buttons of Common Controls 6, which the
// process as a whole does not load.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "installer/controlador.hpp"
#include "platform/texto_win32.hpp"
#include "ui/controles_comunes.hpp"
#include "ui/dialogo_mensaje.hpp"
#include "ui/identificadores.hpp"
#include "ui/mensaje.hpp"
#include "ui/ventana_instalacion.hpp"

namespace vqx {
namespace {

// What the driving thread saw of the dialog.
struct Vista {
  HWND dialogo = nullptr;
  std::wstring titulo;
  std::vector<std::wstring> botones;  // left to right
  std::vector<std::wstring> textos;   // the static texts
  int iconos = 0;
  int botonesComunes6 = 0;  // buttons that are Common Controls 6's
  HWND propietario = nullptr;
  bool propietarioHabilitado = true;
};

// Only a Common Controls 6 button tells its ideal size; the classic one knows no such message.
constexpr UINT kBcmTamanioIdeal = 0x1601;  // BCM_GETIDEALSIZE

std::wstring Clase(HWND h) {
  wchar_t b[64] = {};
  GetClassNameW(h, b, 64);
  return b;
}

HWND BuscarDialogo(DWORD hilo) {
  HWND encontrado = nullptr;
  EnumThreadWindows(
      hilo,
      [](HWND h, LPARAM l) CALLBACK -> BOOL {
        if (IsWindowVisible(h) && Clase(h) == ids::kClaseDialogo) {
          *reinterpret_cast<HWND*>(l) = h;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&encontrado));
  return encontrado;
}

void Observar(HWND dlg, Vista& v) {
  v.dialogo = dlg;
  v.titulo = TextoDeVentana(dlg);
  v.propietario = GetWindow(dlg, GW_OWNER);
  v.propietarioHabilitado = v.propietario && IsWindowEnabled(v.propietario);
  std::vector<std::pair<LONG, std::wstring>> botones;
  for (HWND h = GetWindow(dlg, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
    const std::wstring clase = Clase(h);
    const auto es = [&](const wchar_t* otra) {
      return CompareStringOrdinal(clase.c_str(), -1, otra, -1, TRUE) == CSTR_EQUAL;
    };
    if (es(ids::kClaseBotonSistema)) {
      RECT r{};
      GetWindowRect(h, &r);
      botones.emplace_back(r.left, TextoDeVentana(h));
      SIZE ideal{};
      v.botonesComunes6 +=
          SendMessageW(h, kBcmTamanioIdeal, 0, reinterpret_cast<LPARAM>(&ideal)) != 0 && ideal.cx > 0;
    } else if (es(ids::kClaseTextoSistema)) {
      if ((GetWindowLongW(h, GWL_STYLE) & SS_TYPEMASK) == SS_ICON)
        ++v.iconos;
      else
        v.textos.push_back(TextoDeVentana(h));
    }
  }
  std::sort(botones.begin(), botones.end());
  for (auto& b : botones) v.botones.push_back(b.second);
}

// What the driver does once it has seen the dialog.
using Accion = std::function<void(HWND dialogo, DWORD hiloDialogo)>;

Accion Pulsar(const std::wstring& titulo) {
  return [titulo](HWND dlg, DWORD) {
    PostMessageW(FindWindowExW(dlg, nullptr, ids::kClaseBotonSistema, titulo.c_str()), BM_CLICK, 0,
                 0);
  };
}

// A key as the keyboard delivers it to the control with the focus.
Accion Tecla(UINT mensaje, WPARAM tecla) {
  return [mensaje, tecla](HWND, DWORD hilo) {
    GUITHREADINFO gti{};
    gti.cbSize = sizeof(gti);
    GetGUIThreadInfo(hilo, &gti);
    PostMessageW(gti.hwndFocus, mensaje, tecla, 0);
  };
}

Accion Secuencia(std::vector<Accion> pasos) {
  return [pasos](HWND dlg, DWORD hilo) {
    for (const Accion& a : pasos) a(dlg, hilo);
  };
}

class DialogoReal : public ::testing::Test {
 protected:
  void SetUp() override {
    propietario_ = CreateWindowExW(0, ids::kClaseTextoSistema, L"Propietario",
                                   WS_POPUP | WS_CAPTION, 10, 10, 200, 100, nullptr, nullptr,
                                   GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(propietario_, nullptr);
    ShowWindow(propietario_, SW_SHOW);
  }
  void TearDown() override { DestroyWindow(propietario_); }

  // Shows the dialog on this thread while another thread drives it.
  ResultadoModal Conducir(const std::string& texto, TipoDialogo tipo, Botones botones,
                          const Accion& accion, Vista& vista) {
    return Conducir(propietario_, texto, tipo, botones, accion, vista);
  }
  ResultadoModal Conducir(HWND propietario, const std::string& texto, TipoDialogo tipo,
                          Botones botones, const Accion& accion, Vista& vista) {
    ResultadoModal r = ResultadoModal::Ninguno;
    Mostrar([&] { r = MostrarMensaje(propietario, texto, tipo, botones, 0); }, accion, vista);
    return r;
  }

  // Runs `mostrar` on this thread while another thread finds the dialog it shows, observes it
  // and acts on it.
  void Mostrar(const std::function<void()>& mostrar, const Accion& accion, Vista& vista) {
    const DWORD hilo = GetCurrentThreadId();
    std::thread conductor([&] {
      // A safety bound only: the dialog appears at once.
      HWND dlg = nullptr;
      for (int i = 0; i < 3000 && !dlg; ++i) {
        dlg = BuscarDialogo(hilo);
        if (!dlg) Sleep(10);
      }
      if (!dlg) return;
      Observar(dlg, vista);
      accion(dlg, hilo);
    });
    mostrar();
    conductor.join();
  }

  HWND propietario_ = nullptr;
};

constexpr Botones kSiNoCancelar = Boton::Si | Boton::No | Boton::Cancelar;
constexpr Botones kTodos = 0x07FF;

TEST(MensajeEspaniol, BotonesTraducidosExactamente) {
  const std::pair<const wchar_t*, const wchar_t*> casos[] = {
      {L"&Yes", L"&Si"},          {L"&No", L"&No"},
      {L"OK", L"&Aceptar"},       {L"Cancel", L"&Cancelar"},
      {L"&Abort", L"A&bortar"},   {L"&Retry", L"&Reintentar"},
      {L"&Ignore", L"&Ignorar"},  {L"&All", L"&Todo"},
      {L"N&o to All", L"No a todo"}, {L"Yes to &All", L"Si a todo"},
      {L"&Help", L"A&yuda"},
      // Anything else stays as it is.
      {L"Yes", L""}, {L"&OK", L""}, {L"cancel", L""}, {L"&Help ", L""}, {L"", L""},
  };
  for (const auto& [ingles, espaniol] : casos)
    EXPECT_EQ(BotonEspaniol(ingles), espaniol) << Estrecho(ingles);
}

TEST(MensajeEspaniol, TituloPorTipo) {
  EXPECT_EQ(TituloEspaniol(TipoDialogo::Advertencia), L"Advertencia");
  EXPECT_EQ(TituloEspaniol(TipoDialogo::Error), L"Error");
  EXPECT_EQ(TituloEspaniol(TipoDialogo::Informacion), L"Información");
  EXPECT_EQ(TituloEspaniol(TipoDialogo::Confirmacion), L"Confirmación");
  EXPECT_EQ(TituloEspaniol(TipoDialogo::Personalizado), L"") << "kept as the dialog has it";
}

TEST(MensajeEspaniol, BotonPorDefectoYBotonDeEscape) {
  struct Caso {
    Botones botones;
    Boton defecto;
    std::optional<Boton> escape;
  };
  const Caso casos[] = {
      {static_cast<Botones>(Boton::Aceptar), Boton::Aceptar, Boton::Aceptar},
      {kSiNoCancelar, Boton::Si, Boton::Cancelar},
      {Boton::Si | Boton::No, Boton::Si, Boton::No},
      {Boton::Aceptar | Boton::Cancelar, Boton::Aceptar, Boton::Cancelar},
      {Boton::Abortar | Boton::Reintentar | Boton::Ignorar, Boton::Reintentar, std::nullopt},
      {Boton::Ignorar | Boton::Ayuda, Boton::Ignorar, std::nullopt},
      {kTodos, Boton::Aceptar, Boton::Cancelar},
  };
  for (const Caso& c : casos) {
    EXPECT_EQ(BotonPorDefecto(c.botones), c.defecto) << c.botones;
    EXPECT_EQ(BotonDeCancelar(c.botones), c.escape) << c.botones;
  }
}

// The system's message boxes copy themselves so; support reads these pasted into e-mails.
TEST(MensajeEspaniol, TextoParaCopiarComoLasCajasDelSistema) {
  EXPECT_EQ(TextoParaCopiar(L"Confirmación", L"¿Quitar?\nLínea dos\r\nTres\rCuatro",
                            {L"&Si", L"&No", L"&Cancelar"}),
            L"---------------------------\r\n"
            L"Confirmación\r\n"
            L"---------------------------\r\n"
            L"¿Quitar?\r\nLínea dos\r\nTres\r\nCuatro\r\n"
            L"---------------------------\r\n"
            L"Si   No   Cancelar   \r\n"
            L"---------------------------\r\n");
  // Only the access-key marks go: "&&" shows one "&".
  const std::wstring uno = TextoParaCopiar(L"T", L"a & b", {L"A&bortar", L"Uno && dos", L"Fin&"});
  EXPECT_NE(uno.find(L"\r\na & b\r\n"), std::wstring::npos);
  EXPECT_NE(uno.find(L"\r\nAbortar   Uno & dos   Fin   \r\n"), std::wstring::npos);
}

TEST_F(DialogoReal, InformacionConAceptar) {
  Vista v;
  const ResultadoModal r = Conducir("Instalación realizada exitosamente.",
                                    TipoDialogo::Informacion,
                                    static_cast<Botones>(Boton::Aceptar), Pulsar(L"&Aceptar"), v);
  ASSERT_NE(v.dialogo, nullptr) << "the dialog never showed";
  EXPECT_EQ(r, ResultadoModal::Aceptar);
  EXPECT_EQ(v.titulo, L"Información");
  EXPECT_EQ(v.botones, std::vector<std::wstring>{L"&Aceptar"});
  EXPECT_EQ(v.textos, std::vector<std::wstring>{L"Instalación realizada exitosamente."});
  EXPECT_EQ(v.iconos, 1);
  EXPECT_EQ(v.propietario, propietario_) << "a top-level window owned by the caller's";
  EXPECT_FALSE(v.propietarioHabilitado) << "modal: the owner is disabled meanwhile";
  EXPECT_TRUE(IsWindowEnabled(propietario_));
  EXPECT_FALSE(IsWindow(v.dialogo)) << "the dialog is freed";
}

TEST_F(DialogoReal, SiNoCancelarDevuelveElBotonPulsado) {
  const std::pair<const wchar_t*, ResultadoModal> casos[] = {
      {L"&Si", ResultadoModal::Si},
      {L"&No", ResultadoModal::No},
      {L"&Cancelar", ResultadoModal::Cancelar},
  };
  for (const auto& [titulo, esperado] : casos) {
    Vista v;
    EXPECT_EQ(Conducir("¿Continuar?", TipoDialogo::Confirmacion, kSiNoCancelar, Pulsar(titulo), v),
              esperado)
        << Estrecho(titulo);
    EXPECT_EQ(v.titulo, L"Confirmación");
    EXPECT_EQ(v.botones, (std::vector<std::wstring>{L"&Si", L"&No", L"&Cancelar"}));
  }
}

TEST_F(DialogoReal, OnceBotonesEnSuOrdenCadaUnoConSuResultado) {
  const std::vector<std::wstring> orden{L"&Si",        L"&No",     L"&Aceptar", L"&Cancelar",
                                        L"A&bortar",   L"&Reintentar", L"&Ignorar", L"&Todo",
                                        L"No a todo",  L"Si a todo",   L"A&yuda"};
  const ResultadoModal resultados[] = {
      ResultadoModal::Si,      ResultadoModal::No,      ResultadoModal::Aceptar,
      ResultadoModal::Cancelar, ResultadoModal::Abortar, ResultadoModal::Reintentar,
      ResultadoModal::Ignorar, ResultadoModal::Todo,    ResultadoModal::NoATodo,
      ResultadoModal::SiATodo, ResultadoModal::Ayuda};
  for (std::size_t i = 0; i < orden.size(); ++i) {
    Vista v;
    EXPECT_EQ(Conducir("Todos", TipoDialogo::Advertencia, kTodos, Pulsar(orden[i]), v),
              resultados[i])
        << Estrecho(orden[i]);
    EXPECT_EQ(v.botones, orden);
  }
}

TEST_F(DialogoReal, TituloDeCadaTipoYElPersonalizadoConservaElSuyo) {
  struct Caso {
    TipoDialogo tipo;
    std::wstring titulo;
    int iconos;
  };
  const Caso casos[] = {
      {TipoDialogo::Advertencia, L"Advertencia", 1},
      {TipoDialogo::Error, L"Error", 1},
      {TipoDialogo::Informacion, L"Información", 1},
      {TipoDialogo::Confirmacion, L"Confirmación", 1},
      // The custom type keeps the standard dialog's caption, the application title.
      {TipoDialogo::Personalizado, Amplio(kTituloAplicacion), 0},
  };
  for (const Caso& c : casos) {
    Vista v;
    Conducir("Texto", c.tipo, static_cast<Botones>(Boton::Aceptar), Pulsar(L"&Aceptar"), v);
    EXPECT_EQ(v.titulo, c.titulo);
    EXPECT_EQ(v.iconos, c.iconos) << Estrecho(c.titulo);
  }
  EXPECT_EQ(TituloEstandar(TipoDialogo::Personalizado), Amplio(kTituloAplicacion));
}

TEST_F(DialogoReal, TeclasDeAccesoEnterYEscape) {
  constexpr Botones kAbortarReintentarIgnorar =
      Boton::Abortar | Boton::Reintentar | Boton::Ignorar;
  struct Caso {
    const char* nombre;
    Botones botones;
    Accion accion;
    ResultadoModal esperado;
  };
  const Caso casos[] = {
      {"s", kSiNoCancelar, Tecla(WM_CHAR, 's'), ResultadoModal::Si},
      {"n", kSiNoCancelar, Tecla(WM_CHAR, 'n'), ResultadoModal::No},
      {"Alt+C", kSiNoCancelar, Tecla(WM_SYSCHAR, 'c'), ResultadoModal::Cancelar},
      {"b", kAbortarReintentarIgnorar, Tecla(WM_CHAR, 'b'), ResultadoModal::Abortar},
      {"r", kAbortarReintentarIgnorar, Tecla(WM_CHAR, 'r'), ResultadoModal::Reintentar},
      {"i", kAbortarReintentarIgnorar, Tecla(WM_CHAR, 'i'), ResultadoModal::Ignorar},
      {"y", static_cast<Botones>(Boton::Aceptar | Boton::Ayuda), Tecla(WM_CHAR, 'y'),
       ResultadoModal::Ayuda},
      {"a", static_cast<Botones>(Boton::Aceptar | Boton::Ayuda), Tecla(WM_CHAR, 'a'),
       ResultadoModal::Aceptar},
      // Enter presses the default button, which has the focus.
      {"Enter", kSiNoCancelar, Tecla(WM_KEYDOWN, VK_RETURN), ResultadoModal::Si},
      {"Enter OK", Boton::Aceptar | Boton::Cancelar, Tecla(WM_KEYDOWN, VK_RETURN),
       ResultadoModal::Aceptar},
      // Escape presses Cancel, else No, else OK.
      {"Esc", kSiNoCancelar, Tecla(WM_KEYDOWN, VK_ESCAPE), ResultadoModal::Cancelar},
      {"Esc SiNo", Boton::Si | Boton::No, Tecla(WM_KEYDOWN, VK_ESCAPE), ResultadoModal::No},
      {"Esc OK", static_cast<Botones>(Boton::Aceptar), Tecla(WM_KEYDOWN, VK_ESCAPE),
       ResultadoModal::Aceptar},
      // ... and does nothing where none of them is shown.
      {"Esc ARI", kAbortarReintentarIgnorar,
       Secuencia({Tecla(WM_KEYDOWN, VK_ESCAPE), Pulsar(L"&Ignorar")}), ResultadoModal::Ignorar},
  };
  for (const Caso& c : casos) {
    Vista v;
    EXPECT_EQ(Conducir("Teclas", TipoDialogo::Confirmacion, c.botones, c.accion, v), c.esperado)
        << c.nombre;
  }
}

// Ctrl+C and Ctrl+Insert, pressed for real on the dialog, copy what it shows; the dialog stays.
TEST_F(DialogoReal, CtrlCCopiaLoQueMuestra) {
  for (const WORD tecla : {WORD('C'), WORD(VK_INSERT)}) {
    SCOPED_TRACE(tecla);
    if (OpenClipboard(nullptr)) {
      EmptyClipboard();
      CloseClipboard();
    }
    std::wstring copiado;
    bool seguia = false;
    const Accion copiar = [&](HWND dlg, DWORD hilo) {
      SetForegroundWindow(dlg);
      const DWORD antes = GetClipboardSequenceNumber();
      INPUT teclas[4] = {};
      for (INPUT& t : teclas) t.type = INPUT_KEYBOARD;
      teclas[0].ki.wVk = teclas[3].ki.wVk = VK_CONTROL;
      teclas[1].ki.wVk = teclas[2].ki.wVk = tecla;
      teclas[2].ki.dwFlags = teclas[3].ki.dwFlags = KEYEVENTF_KEYUP;
      if (tecla == VK_INSERT) {  // the key of the navigation block
        teclas[1].ki.dwFlags |= KEYEVENTF_EXTENDEDKEY;
        teclas[2].ki.dwFlags |= KEYEVENTF_EXTENDEDKEY;
      }
      SendInput(4, teclas, sizeof(INPUT));
      // A bound only: the copy comes as soon as the dialog reads the keys. The number moves
      // already when the dialog empties the clipboard, which it holds open until its text is
      // in: the text is read once the clipboard can be opened and has it.
      for (int i = 0; i < 500 && copiado.empty(); ++i) {
        if (GetClipboardSequenceNumber() != antes && OpenClipboard(nullptr)) {
          if (HANDLE h = GetClipboardData(CF_UNICODETEXT)) {
            copiado = static_cast<const wchar_t*>(GlobalLock(h));
            GlobalUnlock(h);
          }
          CloseClipboard();
        }
        if (copiado.empty()) Sleep(10);
      }
      seguia = IsWindowVisible(dlg) != FALSE;
      Pulsar(L"&No")(dlg, hilo);
    };
    Vista v;
    EXPECT_EQ(Conducir("¿Quitar Tributa 2023?\nNo se borran los datos.", TipoDialogo::Confirmacion,
                       Boton::Si | Boton::No, copiar, v),
              ResultadoModal::No);
    EXPECT_TRUE(seguia) << "copying closed the dialog";
    EXPECT_EQ(copiado, L"---------------------------\r\nConfirmación\r\n"
                       L"---------------------------\r\n¿Quitar Tributa 2023?\r\nNo se borran "
                       L"los datos.\r\n---------------------------\r\nSi   No   \r\n"
                       L"---------------------------\r\n");
  }
}

TEST_F(DialogoReal, CerrarloDeOtraFormaNoEsNingunBoton) {
  Vista v;
  const Accion cerrar = [](HWND dlg, DWORD) { PostMessageW(dlg, WM_SYSCOMMAND, SC_CLOSE, 0); };
  EXPECT_EQ(Conducir("Cerrar", TipoDialogo::Informacion, static_cast<Botones>(Boton::Aceptar),
                     cerrar, v),
            ResultadoModal::Ninguno);
  EXPECT_TRUE(IsWindowEnabled(propietario_));
}

TEST_F(DialogoReal, SinBotonesMuestraAceptarYUnTextoLargoSeParte) {
  const std::string largo(60, 'x');
  std::string texto;
  for (int i = 0; i < 40; ++i) texto += largo + " ";
  Vista v;
  HWND estatico = nullptr;
  RECT r{};
  const Accion medir = [&](HWND dlg, DWORD) {
    for (HWND h = GetWindow(dlg, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
      if (TextoDeVentana(h).size() > 100) estatico = h;
    if (estatico) GetWindowRect(estatico, &r);
    Pulsar(L"&Aceptar")(dlg, 0);
  };
  EXPECT_EQ(Conducir(texto, TipoDialogo::Informacion, 0, medir, v), ResultadoModal::Aceptar);
  EXPECT_EQ(v.botones, std::vector<std::wstring>{L"&Aceptar"});
  ASSERT_NE(estatico, nullptr);
  EXPECT_LE(r.right - r.left, GetSystemMetrics(SM_CXSCREEN) / 2);
  EXPECT_GT(r.bottom - r.top, 80) << "several lines";
}

TEST_F(DialogoReal, SinPropietario) {
  Vista v;
  EXPECT_EQ(Conducir(nullptr, "Sin dueño", TipoDialogo::Confirmacion, Boton::Si | Boton::No,
                     Pulsar(L"&No"), v),
            ResultadoModal::No);
  EXPECT_EQ(v.propietario, nullptr);
  EXPECT_EQ(v.titulo, L"Confirmación");
}

TEST_F(DialogoReal, SusBotonesSonLosDeLosControlesComunes6) {
  Vista v;
  EXPECT_EQ(Conducir("Con tema", TipoDialogo::Confirmacion, kSiNoCancelar, Pulsar(L"&Si"), v),
            ResultadoModal::Si);
  ASSERT_EQ(v.botones.size(), 3u);
  EXPECT_EQ(v.botonesComunes6, 3);
}

TEST_F(DialogoReal, LosMensajesSimplesDeLaVentanaTambienYSinActivarlosNo) {
  VentanaInstalacion ventana(GetModuleHandleW(nullptr));
  // The window's own error and plain messages (MessageBoxW), each closed with its OK.
  const Accion aceptar = [](HWND dlg, DWORD) { PostMessageW(dlg, WM_COMMAND, IDOK, 0); };
  Vista error, simple, sinActivar;
  Mostrar([&] { ventana.MostrarError("Algo falló"); }, aceptar, error);
  Mostrar([&] { ventana.MensajeSimple("Listo"); }, aceptar, simple);
  EXPECT_EQ(error.botones.size(), 1u);
  EXPECT_EQ(error.botonesComunes6, 1);
  EXPECT_EQ(simple.botones.size(), 1u);
  EXPECT_EQ(simple.botonesComunes6, 1);
  // The process itself has not got them (its manifest does not ask): the same box without the
  // activation has the classic button, so the check above tells the two apart.
  Mostrar([&] { MessageBoxW(propietario_, L"Clásico", L"Prueba", MB_OK); }, aceptar, sinActivar);
  EXPECT_EQ(sinActivar.botones.size(), 1u);
  EXPECT_EQ(sinActivar.botonesComunes6, 0);
  // And with it, a plain box has them too.
  Vista activado;
  {
    const ConControlesComunes tema;
    EXPECT_TRUE(tema.Activo());
    Mostrar([&] { MessageBoxW(propietario_, L"Con tema", L"Prueba", MB_OK); }, aceptar, activado);
  }
  EXPECT_EQ(activado.botonesComunes6, 1);
}

}  // namespace
}  // namespace vqx
