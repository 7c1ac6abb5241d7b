/*
 * Implements registry access with advapi32, using the stored bytes as the common form. Text is
 * converted at the edges: ComoValor turns bytes into UTF-8 after a read, and TextoComoCrudo builds
 * the bytes before a write. The same helpers serve a key held open by ClaveWin32 and the calls
 * addressed by path, so both treat missing values and errors alike. System failures become
 * ErrorSistema, except in Abrir, which hands the status code back to its caller.
 */
#include "platform/registro_win32.hpp"

#include <windows.h>

#include <memory>
#include <vector>

#include "platform/error.hpp"
#include "platform/manejador_win32.hpp"
#include "platform/texto_win32.hpp"
#include "platform/textos.hpp"

namespace vqx {
namespace {

// The portable names of masks and answers are the system's.
static_assert(kVista64 == KEY_WOW64_64KEY && kVista32 == KEY_WOW64_32KEY);
static_assert(kLecturaSinVista == KEY_READ);
static_assert(kLectura64 == (KEY_READ | KEY_WOW64_64KEY));
static_assert(kLectura32 == (KEY_READ | KEY_WOW64_32KEY));
static_assert(kLecturaEscritura32 == (KEY_READ | KEY_WRITE));
// In numbers, 0x2001F names no view, so 0x0200 is added and the result is 0x2021F.
static_assert(MascaraConVista(kLecturaEscritura32) == (KEY_READ | KEY_WRITE | KEY_WOW64_32KEY));
static_assert(kRegSz == REG_SZ && kRegExpandSz == REG_EXPAND_SZ && kRegBinary == REG_BINARY &&
              kRegDword == REG_DWORD);
static_assert(kRegistroAbierto == ERROR_SUCCESS && kRegistroNoExiste == ERROR_FILE_NOT_FOUND &&
              kRegistroDenegado == ERROR_ACCESS_DENIED);

// The value as stored, read through an open key; nullopt when it is missing or the key was
// deleted since it was opened.
std::optional<ValorCrudo> LeerCrudoDe(HKEY clave, const std::string& ruta,
                                      const std::string& nombre) {
  const std::wstring wnombre = Amplio(nombre);
  std::vector<BYTE> datos(256);
  DWORD tipo = 0;
  // Starts as \"more data\" so that the loop below is entered.
  LSTATUS r = ERROR_MORE_DATA;
  // A value of 600 bytes fails with the first 256, the buffer grows to 602, and the second call
  // succeeds and trims it to 600. If the value still outgrows the buffer on the fourth try,
  // ERROR_MORE_DATA reaches the throw below.
  for (int intento = 0; intento < 4 && r == ERROR_MORE_DATA; ++intento) {
    DWORD tam = static_cast<DWORD>(datos.size());
    r = RegQueryValueExW(clave, wnombre.c_str(), nullptr, &tipo, datos.data(), &tam);
    if (r == ERROR_SUCCESS) datos.resize(tam);
    else if (r == ERROR_MORE_DATA) datos.resize(tam + sizeof(wchar_t));
  }
  // Checked before the general failure, so that absence is an answer and not an exception.
  if (r == ERROR_FILE_NOT_FOUND || r == ERROR_KEY_DELETED) return std::nullopt;
  if (r != ERROR_SUCCESS)
    throw ErrorSistema(TextoRegistroValorNoLeido(nombre, ruta), "RegQueryValueExW",
                       static_cast<unsigned long>(r));
  return ValorCrudo{tipo, std::string(datos.begin(), datos.end())};
}

// A text as UTF-8, up to its first NUL (a stored text may or may not carry its terminator);
// raw bytes otherwise.
ValorRegistro ComoValor(ValorCrudo crudo) {
  ValorRegistro valor;
  valor.tipo = crudo.tipo;
  if (crudo.tipo == REG_SZ || crudo.tipo == REG_EXPAND_SZ) {
    // The division drops an odd last byte: 7 stored bytes give 3 characters. The registry does not
    // check that a text has an even length.
    std::wstring texto(crudo.bytes.size() / sizeof(wchar_t), L'\0');
    if (!texto.empty()) memcpy(texto.data(), crudo.bytes.data(), texto.size() * sizeof(wchar_t));
    // Without a NUL the whole text is kept; with one, the terminator and anything stored after it
    // are cut.
    const auto fin = texto.find(L'\0');
    if (fin != std::wstring::npos) texto.resize(fin);
    valor.datos = Estrecho(texto);
  } else {
    valor.datos = std::move(crudo.bytes);
  }
  return valor;
}

// A REG_SZ as stored: UTF-16 with its terminating NUL.
ValorCrudo TextoComoCrudo(const std::string& valor) {
  // The length counts the terminator, which c_str() guarantees: \"ab\" is stored as 6 bytes.
  const std::wstring w = Amplio(valor);
  return ValorCrudo{REG_SZ, std::string(reinterpret_cast<const char*>(w.c_str()),
                                        (w.size() + 1) * sizeof(wchar_t))};
}

// Type and bytes go out untouched, with no terminator added; a text must already carry its own, as
// TextoComoCrudo gives it.
void EscribirCrudoEn(HKEY clave, const std::string& ruta, const std::string& nombre,
                     const ValorCrudo& valor) {
  const LSTATUS r = RegSetValueExW(clave, Amplio(nombre).c_str(), 0, valor.tipo,
                                   reinterpret_cast<const BYTE*>(valor.bytes.data()),
                                   static_cast<DWORD>(valor.bytes.size()));
  if (r != ERROR_SUCCESS)
    throw ErrorSistema(TextoRegistroValorNoEscrito(nombre, ruta), "RegSetValueExW",
                       static_cast<unsigned long>(r));
}

void BorrarValorDe(HKEY clave, const std::string& ruta, const std::string& nombre) {
  const LSTATUS r = RegDeleteValueW(clave, Amplio(nombre).c_str());
  // A value that is already gone counts as deleted, so the call can be repeated.
  if (r != ERROR_SUCCESS && r != ERROR_FILE_NOT_FOUND)
    throw ErrorSistema(TextoRegistroValorNoBorrado(nombre, ruta), "RegDeleteValueW",
                       static_cast<unsigned long>(r));
}

// Owns the handle of one opened key. Abrir fills it through put() and hands the object out only
// when the opening succeeded, so the other methods can rely on a valid handle.
class ClaveWin32 final : public ClaveAbierta {
 public:
  explicit ClaveWin32(std::string ruta) : ruta_(std::move(ruta)) {}
  HKEY* put() { return clave_.put(); }

  std::optional<ValorRegistro> LeerValor(const std::string& nombre) override {
    std::optional<ValorCrudo> crudo = LeerCrudo(nombre);
    if (!crudo) return std::nullopt;
    return ComoValor(std::move(*crudo));
  }
  std::optional<ValorCrudo> LeerCrudo(const std::string& nombre) override {
    return LeerCrudoDe(clave_.get(), ruta_, nombre);
  }
  void EscribirTexto(const std::string& nombre, const std::string& valor) override {
    EscribirCrudo(nombre, TextoComoCrudo(valor));
  }
  void EscribirCrudo(const std::string& nombre, const ValorCrudo& valor) override {
    EscribirCrudoEn(clave_.get(), ruta_, nombre, valor);
  }
  void BorrarValor(const std::string& nombre) override {
    BorrarValorDe(clave_.get(), ruta_, nombre);
  }

 private:
  // Used for error messages; the operations themselves go through the handle.
  std::string ruta_;
  ClaveRegistro clave_;
};

}  // namespace

AperturaClave RegistroWin32::Abrir(const std::string& ruta, std::uint32_t mascara, bool crear) {
  // Made before the opening so that the handle is written straight into its owner. When the
  // opening fails, the object is dropped and `a.clave` stays null.
  auto clave = std::make_unique<ClaveWin32>(ruta);
  const std::wstring w = Amplio(ruta);
  AperturaClave a;
  a.estado = RegOpenKeyExW(HKEY_LOCAL_MACHINE, w.c_str(), 0, MascaraConVista(mascara), clave->put());
  // Creation is tried only after the key proved missing; any other failure, such as refused
  // access, is returned as it is.
  if (a.estado == ERROR_FILE_NOT_FOUND && crear) {
    DWORD como = 0;
    a.estado = RegCreateKeyExW(HKEY_LOCAL_MACHINE, w.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                               MascaraConVista(mascara), nullptr, clave->put(), &como);
    // Another process may have created it in between.
    a.creada = a.estado == ERROR_SUCCESS && como == REG_CREATED_NEW_KEY;
  }
  if (a.estado == ERROR_SUCCESS) a.clave = std::move(clave);
  return a;
}

// A read by path is a read through the key opened for it: a key that does not open holds no
// value.
std::optional<ValorCrudo> RegistroWin32::LeerCrudo(const std::string& ruta,
                                                   std::uint32_t mascara,
                                                   const std::string& nombre) {
  // The key closes when `a` goes out of scope, after the value has been read into the result.
  const AperturaClave a = Abrir(ruta, mascara, false);
  return a.clave ? a.clave->LeerCrudo(nombre) : std::nullopt;
}

std::optional<ValorRegistro> RegistroWin32::LeerValor(const std::string& ruta,
                                                      std::uint32_t mascara,
                                                      const std::string& nombre) {
  const AperturaClave a = Abrir(ruta, mascara, false);
  return a.clave ? a.clave->LeerValor(nombre) : std::nullopt;
}

void RegistroWin32::EscribirTexto(const std::string& ruta, std::uint32_t mascara,
                                  const std::string& nombre, const std::string& valor) {
  EscribirCrudo(ruta, mascara, nombre, TextoComoCrudo(valor));
}

void RegistroWin32::EscribirCrudo(const std::string& ruta, std::uint32_t mascara,
                                  const std::string& nombre, const ValorCrudo& valor) {
  ClaveRegistro clave;
  // Opens the key when it exists and creates it otherwise, with any missing parents, so no
  // separate check is needed. The caller's mask must include the right to set values.
  const LSTATUS r = RegCreateKeyExW(HKEY_LOCAL_MACHINE, Amplio(ruta).c_str(), 0, nullptr,
                                    REG_OPTION_NON_VOLATILE, MascaraConVista(mascara), nullptr,
                                    clave.put(), nullptr);
  if (r != ERROR_SUCCESS)
    throw ErrorSistema(TextoRegistroClaveNoCreada(ruta), "RegCreateKeyExW",
                       static_cast<unsigned long>(r));
  EscribirCrudoEn(clave.get(), ruta, nombre, valor);
}

void RegistroWin32::BorrarValor(const std::string& ruta, std::uint32_t mascara,
                                const std::string& nombre) {
  ClaveRegistro clave;
  // Of the caller's mask only the view is kept; the right is the one deletion needs. A read mask
  // of 0x20219 thus becomes 0x0202.
  LSTATUS r = RegOpenKeyExW(HKEY_LOCAL_MACHINE, Amplio(ruta).c_str(), 0,
                            KEY_SET_VALUE | (MascaraConVista(mascara) & (kVista32 | kVista64)),
                            clave.put());
  if (r == ERROR_FILE_NOT_FOUND) return;
  if (r != ERROR_SUCCESS)
    throw ErrorSistema(TextoRegistroValorNoBorrado(nombre, ruta), "RegOpenKeyExW",
                       static_cast<unsigned long>(r));
  BorrarValorDe(clave.get(), ruta, nombre);
}

bool RegistroWin32::BorrarClaveVacia(const std::string& ruta, std::uint32_t mascara) {
  // The query and the deletion must use the same view, or one key would be checked and another
  // deleted.
  const REGSAM vista = MascaraConVista(mascara) & (kVista32 | kVista64);
  const std::wstring w = Amplio(ruta);
  DWORD subclaves = 0, valores = 0;
  {
    // This scope closes the handle before the deletion: Windows keeps a deleted key until its last
    // handle is closed.
    ClaveRegistro clave;
    LSTATUS r = RegOpenKeyExW(HKEY_LOCAL_MACHINE, w.c_str(), 0, KEY_QUERY_VALUE | vista,
                              clave.put());
    if (r == ERROR_FILE_NOT_FOUND) return false;
    if (r == ERROR_SUCCESS)
      r = RegQueryInfoKeyW(clave.get(), nullptr, nullptr, nullptr, &subclaves, nullptr, nullptr,
                           &valores, nullptr, nullptr, nullptr, nullptr);
    if (r != ERROR_SUCCESS)
      throw ErrorSistema(TextoRegistroClaveNoConsultada(ruta), "RegQueryInfoKeyW",
                         static_cast<unsigned long>(r));
  }
  // The values must be counted here because RegDeleteKeyExW refuses a key with subkeys but deletes
  // one with values, values included.
  if (subclaves != 0 || valores != 0) return false;
  const LSTATUS r = RegDeleteKeyExW(HKEY_LOCAL_MACHINE, w.c_str(), vista, 0);
  // Someone else removed it after the query: no error, but not deleted by this call either, hence
  // false.
  if (r == ERROR_FILE_NOT_FOUND) return false;
  if (r != ERROR_SUCCESS)
    throw ErrorSistema(TextoRegistroClaveNoBorrada(ruta), "RegDeleteKeyExW",
                       static_cast<unsigned long>(r));
  return true;
}

}  // namespace vqx
