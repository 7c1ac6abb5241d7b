// The harness's registry seeding: the maker's keys and the Firebird registration in
// HKEY_LOCAL_MACHINE, written and read back in either view.
#include "tests/e2e/arnes.hpp"

#include <stdexcept>

#include "platform/texto_win32.hpp"

namespace vqx::e2e {
using namespace interno;
namespace {

// Added to the access mask of each open, create and delete here, so a test reaches the view it
// names whatever its own bitness.
REGSAM VistaDe(Vista v) { return v == Vista::V32 ? KEY_WOW64_32KEY : KEY_WOW64_64KEY; }

// The registry functions return their error code instead of setting GetLastError, so callers pass
// in that result.
std::string Error(const std::string& que, LONG codigo) {
  return que + " (" + TextoErrorSistema(static_cast<unsigned long>(codigo)) + ")";
}

// Deletes the key only when nothing is left below it.
void BorrarSiVacia(Vista v, const std::string& clave) {
  // Windows refuses to delete a key that still has subkeys, and that refusal is the check; the
  // result is ignored. Values do not hold it back: they go with the key.
  RegDeleteKeyExW(HKEY_LOCAL_MACHINE, Amplio(clave).c_str(), VistaDe(v), 0);
}

}  // namespace

// ---- Registry --------------------------------------------------------------------------------

namespace {

// Creates the key with any missing parents, or opens the one already there, then replaces the
// value. Any failure throws, so a test does not go on with half its seeding unnoticed.
void EscribirValor(Vista vista, const std::string& clave, const std::string& nombre, DWORD tipo,
                   const void* datos, DWORD tam) {
  Clave h;
  LONG r = RegCreateKeyExW(HKEY_LOCAL_MACHINE, Amplio(clave).c_str(), 0, nullptr, 0,
                           KEY_SET_VALUE | VistaDe(vista), nullptr, h.put(), nullptr);
  if (r != ERROR_SUCCESS) throw std::runtime_error(Error("No se pudo crear " + clave, r));
  r = RegSetValueExW(h.get(), Amplio(nombre).c_str(), 0, tipo, static_cast<const BYTE*>(datos),
                     tam);
  if (r != ERROR_SUCCESS)
    throw std::runtime_error(Error("No se pudo escribir " + clave + "\\" + nombre, r));
}

}  // namespace

void EscribirTexto(Vista vista, const std::string& clave, const std::string& nombre,
                   const std::string& valor, DWORD tipo) {
  const std::wstring w = Amplio(valor);
  // The size is in bytes and counts the terminator: "abc" is stored as (3 + 1) * 2 = 8 bytes.
  EscribirValor(vista, clave, nombre, tipo, w.c_str(),
                static_cast<DWORD>((w.size() + 1) * sizeof(wchar_t)));
}

void EscribirDword(Vista vista, const std::string& clave, const std::string& nombre,
                   DWORD valor) {
  EscribirValor(vista, clave, nombre, REG_DWORD, &valor, sizeof(valor));
}

// Gives nullopt when the key or the value cannot be read, and also for any type but REG_SZ, so
// text written with another `tipo` does not read back here.
std::optional<std::string> LeerTexto(Vista vista, const std::string& clave,
                                     const std::string& nombre) {
  Clave h;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, Amplio(clave).c_str(), 0,
                    KEY_QUERY_VALUE | VistaDe(vista), h.put()) != ERROR_SUCCESS)
    return std::nullopt;
  const std::wstring n = Amplio(nombre);
  DWORD tipo = 0, tam = 0;
  // With no buffer, this call only asks for the type and the size in bytes.
  if (RegQueryValueExW(h.get(), n.c_str(), nullptr, &tipo, nullptr, &tam) != ERROR_SUCCESS ||
      tipo != REG_SZ)
    return std::nullopt;
  // One character to spare: 8 stored bytes give room for 5 characters, and the second query sets
  // `tam` back to the 8 really read.
  std::wstring w(tam / sizeof(wchar_t) + 1, L'\0');
  tam = static_cast<DWORD>(w.size() * sizeof(wchar_t));
  if (RegQueryValueExW(h.get(), n.c_str(), nullptr, &tipo, reinterpret_cast<BYTE*>(w.data()),
                       &tam) != ERROR_SUCCESS)
    return std::nullopt;
  // Stored text may or may not carry its terminator, so trailing nulls are dropped: "abc" goes
  // from 4 characters to 3.
  w.resize(tam / sizeof(wchar_t));
  while (!w.empty() && w.back() == L'\0') w.pop_back();
  return Estrecho(w);
}

bool ExisteClave(Vista vista, const std::string& clave) {
  Clave h;
  return RegOpenKeyExW(HKEY_LOCAL_MACHINE, Amplio(clave).c_str(), 0,
                       KEY_QUERY_VALUE | VistaDe(vista), h.put()) == ERROR_SUCCESS;
}

void BorrarClave(Vista vista, const std::string& clave) {
  // "Software\Vantra" splits into "Software" and "Vantra"; without a backslash the parent is
  // empty, which opens HKEY_LOCAL_MACHINE itself.
  const auto barra = clave.find_last_of('\\');
  const std::string padre = barra == std::string::npos ? std::string() : clave.substr(0, barra);
  const std::string hoja = barra == std::string::npos ? clave : clave.substr(barra + 1);
  Clave h;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, Amplio(padre).c_str(), 0, KEY_ALL_ACCESS | VistaDe(vista),
                    h.put()) != ERROR_SUCCESS)
    return;
  RegDeleteTreeW(h.get(), Amplio(hoja).c_str());
  RegDeleteKeyExW(h.get(), Amplio(hoja).c_str(), VistaDe(vista), 0);
}

void LimpiarRegistro() {
  for (Vista v : {Vista::V32, Vista::V64}) {
    for (const char* c : {kClaveContable, kClaveInmobiliario, kClaveModulo, kClaveFirebird})
      BorrarClave(v, c);
    // Parents go after their children, the deepest first, and stay if something else still has
    // keys below them.
    BorrarSiVacia(v, "Software\\Vantra");
    BorrarSiVacia(v, "SOFTWARE\\Firebird Project\\Firebird Server");
    BorrarSiVacia(v, "SOFTWARE\\Firebird Project");
  }
}

// Writes only to the 32-bit view; the SYSDBA password is stored encrypted, the other values as
// plain text.
void SembrarAnfitrion(const Anfitrion& a) {
  EscribirTexto(Vista::V32, a.clave, "Servidor", a.servidor);
  EscribirTexto(Vista::V32, a.clave, "Base de datos", a.baseDatos);
  EscribirTexto(Vista::V32, a.clave, "Tipo", a.tipo);
  EscribirTexto(Vista::V32, a.clave, "Archivos", a.archivos);
  EscribirTexto(Vista::V32, a.clave, "SYSDBA", CifradoDePrueba().EncriptarCadena(a.claveSysdba));
}

void RegistrarFirebird(Vista vista, const std::string& instancia) {
  EscribirTexto(vista, kClaveFirebird, "DefaultInstance", instancia);
}

}  // namespace vqx::e2e
