#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace vqx {

// Access masks, named by what they allow and the view they mean (registro_win32.cpp checks
// them against the system's headers).
inline constexpr std::uint32_t kVista64 = 0x0100;            // KEY_WOW64_64KEY
inline constexpr std::uint32_t kVista32 = 0x0200;            // KEY_WOW64_32KEY
inline constexpr std::uint32_t kLecturaSinVista = 0x20019;   // KEY_READ; the caller adds the view
// Read in the 64-bit view, read in the 32-bit view.
inline constexpr std::uint32_t kLectura64 = kLecturaSinVista | kVista64;
inline constexpr std::uint32_t kLectura32 = kLecturaSinVista | kVista32;
// Read and write in the 32-bit view: the maker's mask (KEY_READ | KEY_WRITE), which carries no
// view flag; the store adds KEY_WOW64_32KEY to it explicitly (MascaraConVista).
inline constexpr std::uint32_t kLecturaEscritura32 = 0x2001F;

inline constexpr std::uint32_t kRegSz = 1;
inline constexpr std::uint32_t kRegExpandSz = 2;
inline constexpr std::uint32_t kRegBinary = 3;
inline constexpr std::uint32_t kRegDword = 4;

// A mask always names its view: none given means the 32-bit view.
constexpr std::uint32_t MascaraConVista(std::uint32_t mascara) {
  return (mascara & (kVista64 | kVista32)) == 0 ? mascara | kVista32 : mascara;
}

// What opening a key answered: the system's status code (0 when it opened). The codes the
// callers tell apart are named here.
using EstadoRegistro = long;
inline constexpr EstadoRegistro kRegistroAbierto = 0;    // ERROR_SUCCESS
inline constexpr EstadoRegistro kRegistroNoExiste = 2;   // ERROR_FILE_NOT_FOUND
inline constexpr EstadoRegistro kRegistroDenegado = 5;   // ERROR_ACCESS_DENIED

struct ValorRegistro {
  std::uint32_t tipo = kRegSz;
  std::string datos;  // UTF-8 text for REG_SZ / REG_EXPAND_SZ, raw bytes otherwise
};

// A value exactly as the registry stores it: its type and its bytes (a text in UTF-16, NULs and
// unpaired surrogates kept), for putting it back as it was.
struct ValorCrudo {
  std::uint32_t tipo = kRegSz;
  std::string bytes;
  friend bool operator==(const ValorCrudo&, const ValorCrudo&) = default;
};

// One key held open: every read and write goes through the one handle, which is closed with
// the object. Its errors are those of the path-addressed calls below.
class ClaveAbierta {
 public:
  virtual ~ClaveAbierta() = default;
  // nullopt when the value is missing, or the key was deleted since it was opened.
  [[nodiscard]] virtual std::optional<ValorRegistro> LeerValor(const std::string& nombre) = 0;
  [[nodiscard]] virtual std::optional<ValorCrudo> LeerCrudo(const std::string& nombre) = 0;
  virtual void EscribirTexto(const std::string& nombre, const std::string& valor) = 0;
  virtual void EscribirCrudo(const std::string& nombre, const ValorCrudo& valor) = 0;
  // A missing value is no error.
  virtual void BorrarValor(const std::string& nombre) = 0;
};

// What opening a key to hold it gave: the system's answer, whether the key was created by this
// opening, and the key when it opened.
struct AperturaClave {
  EstadoRegistro estado = kRegistroNoExiste;
  bool creada = false;
  std::unique_ptr<ClaveAbierta> clave;
};

// The machine's registry below HKEY_LOCAL_MACHINE, addressed by full key path. Every call
// opens what it needs and closes it before returning; Abrir keeps a key open for many calls.
class AccesoRegistro {
 public:
  virtual ~AccesoRegistro() = default;
  // Opens the key with `mascara` (creating it, with `crear`) and keeps it open.
  [[nodiscard]] virtual AperturaClave Abrir(const std::string& ruta, std::uint32_t mascara,
                                            bool crear) = 0;
  // Opens the key with `mascara` (creating it, with `crear`) and closes it again: the system's
  // answer, so that a key that is missing and one that refuses access differ.
  [[nodiscard]] EstadoRegistro AbrirClave(const std::string& ruta, std::uint32_t mascara,
                                          bool crear) {
    return Abrir(ruta, mascara, crear).estado;
  }
  // The value, or nullopt when the key or the value is missing.
  [[nodiscard]] virtual std::optional<ValorRegistro> LeerValor(const std::string& ruta,
                                                               std::uint32_t mascara,
                                                               const std::string& nombre) = 0;
  // Writes a REG_SZ value, creating the key when missing; throws ErrorInstalador on failure.
  virtual void EscribirTexto(const std::string& ruta, std::uint32_t mascara,
                             const std::string& nombre, const std::string& valor) = 0;
  // The value's type and stored bytes, or nullopt when the key or the value is missing; throws
  // ErrorInstalador when it cannot be read.
  [[nodiscard]] virtual std::optional<ValorCrudo> LeerCrudo(const std::string& ruta,
                                                            std::uint32_t mascara,
                                                            const std::string& nombre) = 0;
  // Writes the value back exactly as LeerCrudo read it, creating the key when missing; throws
  // ErrorInstalador on failure.
  virtual void EscribirCrudo(const std::string& ruta, std::uint32_t mascara,
                             const std::string& nombre, const ValorCrudo& valor) = 0;
  // Deletes the value; a missing key or value is no error. Throws ErrorInstalador on failure.
  virtual void BorrarValor(const std::string& ruta, std::uint32_t mascara,
                           const std::string& nombre) = 0;
  // Deletes the key when it holds no value and no subkey; true when it did. A missing key is
  // no error. Throws ErrorInstalador on failure.
  virtual bool BorrarClaveVacia(const std::string& ruta, std::uint32_t mascara) = 0;
};

// A value read as text: nullopt when missing; a value of another type is an error that names it.
std::optional<std::string> ComoTexto(std::optional<ValorRegistro> valor, const std::string& ruta,
                                     const std::string& nombre);

// Registry access in the manner of an initialisation file: a section is a subkey of the
// open key; a missing section or value yields the caller's default. Root: HKEY_LOCAL_MACHINE.
class RegistryStore {
 public:
  RegistryStore(AccesoRegistro& acceso, std::uint32_t mascara);
  RegistryStore(const RegistryStore&) = delete;
  RegistryStore& operator=(const RegistryStore&) = delete;
  ~RegistryStore() = default;

  [[nodiscard]] bool OpenKey(const std::string& ruta, bool crear);
  // As OpenKey, with the system's answer.
  [[nodiscard]] EstadoRegistro AbrirClave(const std::string& ruta, bool crear);
  [[nodiscard]] bool KeyExists(const std::string& ruta) const;
  std::string ReadString(const std::string& seccion, const std::string& nombre,
                         const std::string& predeterminado) const;
  void WriteString(const std::string& seccion, const std::string& nombre,
                   const std::string& valor);
  void CloseKey();

 private:
  std::string Debajo(const std::string& ruta) const;
  std::optional<std::string> LeerTexto(const std::string& ruta, std::uint32_t mascara,
                                       const std::string& nombre) const;

  AccesoRegistro& acceso_;
  std::uint32_t mascara_;
  std::optional<std::string> abierta_;
};

}  // namespace vqx
