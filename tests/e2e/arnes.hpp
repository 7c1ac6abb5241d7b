#pragma once
// The end-to-end harness: drives the real installer exe like a user (real mouse and keyboard
// input through SendInput) and reads back what it leaves in the registry and on disk.
//
// Every wait has a time limit, so a hung installer fails its test instead of hanging the run,
// and every installer started here is killed (with whatever it started) when its owner goes.
// Text is UTF-8, as in the rest of the code; UTF-16 only at the Win32 calls.
//
// A test in short:
//   class MiPrueba : public PruebaE2E {};
//   TEST_F(MiPrueba, Algo) {
//     SembrarAnfitrion({.clave = kClaveContable, .archivos = "C:\\Conta\\Datos"});
//     Instalador& i = Lanzar({.exe = PrepararInstalador()});
//     HWND ventana = i.EsperarVentana();
//     ASSERT_NE(ventana, nullptr);
//     std::string porque;
//     ASSERT_TRUE(ClicQueInicia(Control(ventana, ids::kContinuar), &porque)) << porque;
//     for (const Dialogo& d : ResponderHastaElFin(i)) { /* d.titulo, d.texto */ }
//     EXPECT_EQ(i.EsperarFin(), std::optional<DWORD>(0));
//     EXPECT_EQ(LeerTexto(Vista::V32, kClaveModulo, "Version Qx"), "2");
//   }
// VQX_E2E_TRAZA=1 prints what the harness does, with times, on stderr.
#include <windows.h>

#include <gtest/gtest.h>

#include "tests/e2e/puerto_firebird.hpp"

#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/cifrado.hpp"
#include "platform/manejador_win32.hpp"

namespace vqx::e2e {

namespace fs = std::filesystem;
using Milisegundos = std::chrono::milliseconds;

// How long any single wait may take before the test gives up (a guard, not a measure).
inline constexpr Milisegundos kEspera{20000};
// Every wait of the harness is multiplied by VQX_E2E_FACTOR_ESPERA (1 when unset): a run whose
// programs start slower (the 32-bit build under an emulated loader) sets it once for all tests.
double FactorEspera();
Milisegundos Escalada(Milisegundos espera);

// ---- What the test run provides -------------------------------------------------------------

// The built installer, the fake setup program and the test client library (compile-time paths
// from the build, overridden by VQX_E2E_INSTALADOR / VQX_E2E_SETUP / VQX_E2E_GDS32). A Unix
// path (the build under Wine) is read through drive Z:.
fs::path RutaInstalador();
fs::path RutaSetupFalso();
fs::path RutaGds32Falsa();
// The stand-in for the maker's cipher library (VqxEncripta.dll), and its variant without
// DesEncriptarCadena (VQX_E2E_CIFRADO / VQX_E2E_CIFRADO_INCOMPLETO).
fs::path RutaCifradoFalso();
fs::path RutaCifradoIncompleto();
// Its broken variant: VQX_CIFRADO_MALO in the installer's environment says how DesEncriptarCadena
// fails (VQX_E2E_CIFRADO_MALO).
fs::path RutaCifradoMalo();
// The stand-in, loaded in this process and called through the installer's own binding (its
// layout checks run here too): how the fixtures write the host passwords. It is the harness's
// own build's copy, of the harness's width: the one beside the installer may be 32-bit.
Cifrado& CifradoDePrueba();
// Where screenshots go: VQX_CAPTURAS, else the build's default.
fs::path CarpetaCapturas();
// Whether this runs under Wine (the registry and folders are then a throwaway prefix).
bool EsWine();
// Whether the installer under test is a 32-bit exe. On a 64-bit system its system folder is then
// SysWOW64, though it names it System32.
bool InstaladorDe32Bits();

// ---- Registry (HKEY_LOCAL_MACHINE) -----------------------------------------------------------

enum class Vista { V32, V64 };

inline constexpr char kClaveContable[] = "Software\\Vantra\\Almendra 2";
inline constexpr char kClaveInmobiliario[] = "Software\\Vantra\\Capulin";
inline constexpr char kClaveModulo[] = "Software\\Vantra\\Ravozo Qx 2023";
inline constexpr char kClaveFirebird[] = "SOFTWARE\\Firebird Project\\Firebird Server\\Instances";

// A text value: REG_SZ, or the given text type (REG_EXPAND_SZ).
void EscribirTexto(Vista vista, const std::string& clave, const std::string& nombre,
                   const std::string& valor, DWORD tipo = REG_SZ);
// A value that is not text, for the cases where the installer must refuse one.
void EscribirDword(Vista vista, const std::string& clave, const std::string& nombre, DWORD valor);
// The value as text; nullopt when the key or the value is missing or the value is not REG_SZ.
std::optional<std::string> LeerTexto(Vista vista, const std::string& clave,
                                     const std::string& nombre);
bool ExisteClave(Vista vista, const std::string& clave);
// Deletes the key with everything below it; a missing key is fine.
void BorrarClave(Vista vista, const std::string& clave);
// The maker's keys and the Firebird registration, in both views.
void LimpiarRegistro();

// A host application of the maker, as its own installer leaves it in the 32-bit view.
struct Anfitrion {
  std::string clave{};  // kClaveContable or kClaveInmobiliario
  std::string servidor = "localhost";
  std::string baseDatos{};
  std::string tipo = "S";
  std::string archivos{};
  std::string claveSysdba{};  // in the clear; stored encrypted as "SYSDBA"
};
void SembrarAnfitrion(const Anfitrion& a);
// "DefaultInstance" of the Firebird registration in one view.
void RegistrarFirebird(Vista vista, const std::string& instancia);

// ---- Files -----------------------------------------------------------------------------------

bool ExisteArchivo(const fs::path& p);
bool ExisteCarpeta(const fs::path& p);
// Writes the bytes, creating the missing folders.
void EscribirArchivo(const fs::path& p, const std::string& contenido);
std::optional<std::string> LeerArchivo(const fs::path& p);
void Copiar(const fs::path& origen, const fs::path& destino);  // creates the target's folders
void BorrarArbol(const fs::path& p);
// Makes `vinculo` a link to the folder `destino`, as a junction any user may make. Under Wine,
// which makes neither junctions nor symbolic links, it is a Unix symbolic link, which Wine shows
// as a reparse point and resolves in a handle's final path. False when it could not be made.
bool VincularCarpeta(const fs::path& vinculo, const fs::path& destino);
// Makes `vinculo` a symbolic link to the file `destino`: under Wine a Unix symbolic link, which
// Wine follows to the file (no reparse point for a file). False when it could not be made.
bool VincularArchivo(const fs::path& vinculo, const fs::path& destino);
// Removes such a link (not what it leads to). What a test leaves is removed when it ends, before
// its folder: the folder's removal would follow the link.
bool QuitarVinculo(const fs::path& vinculo);
// A Windows path from a UTF-8 text (e.g. a registry value).
fs::path Ruta(const std::string& utf8);
std::string Texto(const fs::path& p);

// ---- The test client library in the system folder --------------------------------------------

// What the test gds32.dll answers: the server version, its base location (UTF-8 here; the
// library hands it out in the ANSI code page) and the SYSDBA passwords it accepts (any other
// login fails with the login-failure code). The library first connects to the server's port
// for real: `escucha` says whether a listener is there, `cuelga` whether the server then never
// answers (the attach call blocks). With `red`, every attachment fails with the network error
// ending in that Windows Sockets error (e.g. 10054, a reset), in Spanish.
struct ServidorFalso {
  std::string version = "WI-V2.5.9.27139 Firebird 2.5";
  std::string ubicacion = "C:\\Program Files\\Firebird\\Firebird_2_5/";
  std::vector<std::string> claves{};
  bool escucha = true;
  bool cuelga = false;
  long red = 0;
};
// Puts gds32.dll and its fixture into the system folder; takes them out again when it goes.
class Gds32Falsa {
 public:
  // `puerto`: the port the library connects to before it answers.
  Gds32Falsa(const ServidorFalso& servidor, std::uint16_t puerto);
  ~Gds32Falsa();
  Gds32Falsa(const Gds32Falsa&) = delete;
  Gds32Falsa& operator=(const Gds32Falsa&) = delete;
  static fs::path RutaDll();       // <the installer's system folder>\gds32.dll, where it lies
  static fs::path RutaVista();     // the same as the installer names it (System32\gds32.dll)
  static fs::path RutaFixture();   // the fixture the library reads, beside it
  static fs::path RutaBitacora();  // the library's log of its calls, beside it
  // Removes the library, its fixture and its log (what an earlier run may have left).
  static void Quitar();
};

// ---- Windows and real input ------------------------------------------------------------------

std::string TextoVentana(HWND h);
std::string ClaseVentana(HWND h);
HWND Control(HWND padre, int id);
bool Marcado(HWND boton);  // BM_GETCHECK
// A real left click at the centre of the window, after bringing its top-level window to the
// front. False (with the reason in `porque`) when the point is covered by another window.
bool Clic(HWND h, std::string* porque = nullptr);
// Real key presses to whatever holds the focus; `ventana` (if given) is brought to front first.
void PulsarTecla(WORD vk, HWND ventana = nullptr);
void TraerAlFrente(HWND h);
// Waits until `condicion` holds, checking every few milliseconds; false on time-out.
template <typename F>
bool EsperarQue(F condicion, Milisegundos limite = kEspera) {
  const auto fin = std::chrono::steady_clock::now() + Escalada(limite);
  for (;;) {
    if (condicion()) return true;
    if (std::chrono::steady_clock::now() >= fin) return false;
    Sleep(20);
  }
}
// Presses Ctrl+C for real on the window (brought to front first) and answers what the clipboard
// then holds as text; nullopt when the clipboard did not change within the limit.
std::optional<std::string> CopiarConCtrlC(HWND ventana, Milisegundos limite = Milisegundos(5000));
// Whether the window's thread answers messages (it is not blocked) within the (scaled) limit.
bool Responde(HWND h, Milisegundos limite = Milisegundos(3000));
// Saves what the screen shows of the window as <CarpetaCapturas()>/<nombre>.png.
std::optional<fs::path> Capturar(HWND h, const std::string& nombre);

// A message dialog of the installer: its caption, its text and its buttons.
struct Dialogo {
  HWND hwnd = nullptr;
  std::string titulo;
  std::string texto;                 // the STATIC children's texts, joined by "\n"
  std::vector<std::string> botones;  // the BUTTON children's captions, in order
  HWND Boton(const std::string& titulo) const;
};
Dialogo LeerDialogo(HWND h);
// Clicks the dialog's button with that caption (e.g. "&Aceptar") with the mouse. Under Wine,
// which now and then swallows a click while a dialog is being activated, it clicks again (up to
// three clicks) when the dialog stays, and tells each repeated click on stderr and as a property
// of the test ("clic_repetido_<n>") in the XML report.
bool PulsarBoton(const Dialogo& d, const std::string& titulo, std::string* porque = nullptr);
// Clicks a control of the installer window that starts a step ("Continuar") once the window takes
// a click, and waits until the step shows: the window disabled (a dialog or a wait holds it) or
// gone. Under Wine a click that lands while the window is still busy with the one before is now
// and then lost; when nothing shows, it clicks once more and tells it as PulsarBoton does.
bool ClicQueInicia(HWND control, std::string* porque = nullptr);

// ---- The installer process -------------------------------------------------------------------

struct Lanzamiento {
  fs::path exe{};
  fs::path carpetaActual{};              // empty: the exe's folder
  std::vector<fs::path> rutaAntes{};     // folders put first on PATH
  std::map<std::string, std::string> entorno{};  // extra variables for the process
  // Appended to the command line as written (UTF-8), after a space each: quote them yourself.
  std::vector<std::string> argumentos{};
};

// A running installer. Killed, with every process it started, when the object goes.
class Instalador {
 public:
  static Instalador Lanzar(const Lanzamiento& l);  // throws std::runtime_error
  Instalador(Instalador&&) noexcept;
  Instalador& operator=(Instalador&&) = delete;
  Instalador(const Instalador&) = delete;
  ~Instalador();

  DWORD Pid() const { return pid_; }
  HANDLE Proceso() const { return proceso_.get(); }
  bool Vivo() const;
  // The main window (class ids::kClaseVentana) once visible; nullptr on time-out.
  HWND EsperarVentana(Milisegundos limite = kEspera) const;
  HWND VentanaPrincipal() const;
  // Visible top-level windows of the process other than the main window.
  std::vector<HWND> Emergentes() const;
  // The next visible dialog whose caption is one of the message dialog's captions
  // ("Información", "Advertencia", "Error", "Confirmación") or the plain message box's title.
  std::optional<Dialogo> EsperarDialogo(Milisegundos limite = kEspera) const;
  // The exit code once the process ended; nullopt on time-out.
  std::optional<DWORD> EsperarFin(Milisegundos limite = kEspera) const;
  void Matar();

 private:
  Instalador() = default;
  HandleSistema proceso_;
  HandleSistema trabajo_;  // job object holding the installer and its children
  DWORD pid_ = 0;
};

// A run of the installer followed by the harness as its debugger, to its end.
struct CorridaDepurada {
  // The file names (lower case, "user32.dll") of the libraries the loader mapped into the
  // process, in the order it reported them; "<sin nombre>" for one whose name it did not tell.
  std::vector<std::string> bibliotecas;
  std::optional<DWORD> codigo;  // the exit code; nullopt when it did not end within the limit
};
// Starts the installer as a debuggee (only it: what it starts runs as usual, in a job that goes
// with it) and answers the system's debug events until it ends, noting each library load. Past
// the (scaled) limit the installer is killed. Throws std::runtime_error when it cannot start.
CorridaDepurada CorrerDepurado(const Lanzamiento& l, Milisegundos limite = Milisegundos(60000));

// Answers each dialog the installer shows with the button `boton` (real clicks) until the process
// ends; returns the dialogs in the order they came. A dialog without that button is a failure
// (it is then closed with its first button, so the run goes on). With `captura`, each dialog is
// saved as <captura>-dialogo-<n>.png first.
std::vector<Dialogo> ResponderHastaElFin(Instalador& i, const std::string& boton = "&Aceptar",
                                         const std::string& captura = {});

// ---- Fixture base for end-to-end tests -------------------------------------------------------

// Clears the maker's keys and the Firebird registration before and after each test, gives the
// test a fresh folder (C:\vqx-e2e\<suite>.<test>\) and kills what it started.
class PruebaE2E : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  const fs::path& Carpeta() const { return carpeta_; }
  // A copy of the installer in Carpeta()\app\, with the given files beside it (source, name)
  // and, unless told otherwise, the stand-in cipher library.
  fs::path PrepararInstalador(const std::vector<std::pair<fs::path, std::string>>& junto = {},
                              bool conCifrado = true);
  // Starts the installer; it is killed at the end of the test at the latest.
  Instalador& Lanzar(const Lanzamiento& l);
  // Puts the test client library in the system folder until the end of the test (a missing
  // library is a failure of the test, which goes on without it), and the server's port with a
  // listener on it when the server is to listen.
  void InstalarGds32(const ServidorFalso& servidor);
  // A listener on the server's port, for a client library the test puts in place itself.
  void EscucharServidor();
  // The server's port in this test (a free one, where nothing listens unless InstalarGds32 or
  // EscucharServidor put a listener there).
  std::uint16_t PuertoServidor() const { return puerto_ ? puerto_->Numero() : 0; }
  // A name for screenshots of this test.
  std::string NombreCaptura(const std::string& sufijo) const;

 private:
  fs::path carpeta_;
  std::optional<PuertoFirebird> puerto_;
  std::optional<Gds32Falsa> gds32_;
  std::deque<Instalador> lanzados_;  // a deque keeps the references handed out valid
};

// ---- Shared by the harness's own files, not for tests -----------------------------------------

namespace interno {
using Clave = ClaveRegistro;
using Handle = HandleSistema;
// An environment variable of this process; empty when it is not set.
std::string Entorno(const char* nombre);
// With VQX_E2E_TRAZA=1 the harness tells on stderr what it does and when.
void Traza(const std::string& que);
bool EsClase(HWND h, const wchar_t* clase);
}  // namespace interno

}  // namespace vqx::e2e
