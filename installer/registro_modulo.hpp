#pragma once
// The module's record: HKEY_LOCAL_MACHINE\Software\Vantra\Ravozo Qx 2023 in the 32-bit view,
// its seven values and "Comprobado". Everything that reads, writes, checks or removes it is here.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "installer/hallazgo.hpp"
#include "platform/bitacora.hpp"
#include "platform/cifrado.hpp"
#include "platform/registro.hpp"

namespace vqx {

// The module's settings, under the names of their registry record's fields.
struct ConfiguracionModulo {
  std::string FArchivos;
  std::string FBaseDatos;
  std::string FPrograma;
  std::string FTipo;
  std::string FServidor;
  std::string FClaveSysDba;  // in the clear, in memory only
  std::uint16_t FVersion = 0;
};

// The values' names.
inline constexpr char kValorArchivos[] = "Archivos";
inline constexpr char kValorBaseDatos[] = "Base de datos";
inline constexpr char kValorClaveSysDba[] = "Clave SysDba";
inline constexpr char kValorTipo[] = "Tipo";
inline constexpr char kValorServidor[] = "Servidor";
inline constexpr char kValorVersion[] = "Version Qx";
inline constexpr char kValorPrograma[] = "Programa";
// Written last by a run whose check found nothing: the local date and time (ISO 8601).
// Deployment tools detect a sound installation by it.
inline constexpr char kValorComprobado[] = "Comprobado";

// The module's data file, in the data folder; copied from the program folder.
inline constexpr char kArchivoDatos[] = "vantraxx.mqx";

// The values as a save wrote them, in its order; the password as stored, encrypted.
using ValoresModulo = std::vector<std::pair<std::string, std::string>>;

// What the check read of the record.
struct LecturaModulo {
  std::string archivos;  // "Archivos", when it keeps its rule
  std::string tipo;      // "Tipo", when it keeps its rule
  std::optional<std::string> claveSysDba;  // decrypted, in the clear: the caller wipes it
};

// What an uninstall did.
struct ResultadoQuitar {
  std::vector<std::string> borrados;  // the values removed
  bool claveBorrada = false;          // the key was then empty and went too
};

// Holds the module's key open from its first use to its end: a run's save, its rollback, its
// check and "Comprobado" go through one handle.
class RegistroModulo {
 public:
  explicit RegistroModulo(AccesoRegistro& registro) : registro_(registro) {}

  // The key's path below HKEY_LOCAL_MACHINE, and its full name for texts.
  static std::string Ruta();
  static std::string Nombre();

  // Loads "Servidor" and "Programa", creating "Software\Vantra" when missing; false, with the
  // fields as they were, when that key cannot be opened or created.
  bool Leer(ConfiguracionModulo& configuracion);
  // Writes the seven values, "Version Qx" from the chosen host's tag (which sets FVersion), and
  // notes each, the password only as "(cifrada)"; returns them as written. A write that fails
  // puts back what was there (and deletes the key when the save created it and it is left
  // empty), then throws.
  ValoresModulo Guardar(Cifrado& cifrado, ConfiguracionModulo& configuracion, int etiqueta,
               Bitacora& bitacora);
  // Reads the record back and judges it: each value there as text and within its rule; with
  // `escritos`, each as the run wrote it; with `claveEsperada`, "Clave SysDba" decrypting to
  // it (the host `titulo`'s password, or the run's). nullopt when the key is missing or holds
  // none of the values the uninstall removes (nothing of the installer's); throws when it is
  // there and cannot be read.
  std::optional<LecturaModulo> Verificar(Cifrado& cifrado, const ValoresModulo* escritos,
                                         const std::optional<std::string>& claveEsperada,
                                         const std::string& titulo, Juicio& juicio);
  // Whether the key is there, whatever it holds.
  bool ClaveExiste();
  // "Comprobado" written with the local date and time; deleted (when there) otherwise.
  void MarcarComprobado(Bitacora& bitacora);
  void BorrarComprobado(Bitacora& bitacora);
  // Uninstall: removes the values the installer writes ("Programa" stays: the module's own
  // setup writes it), then the key when it is empty; a key that cannot be deleted stays, noted.
  // A removal that fails puts back what was removed and throws. Nothing to remove is no error.
  ResultadoQuitar Quitar(Bitacora& bitacora);

 private:
  // The key held, opened now when it is not (or only for reading and `escribir` asks for more);
  // `creada` says whether this opening created it. The system's answer when it did not open.
  EstadoRegistro Tomar(bool escribir, bool crear, bool* creada = nullptr);
  // Lets go of the key: before deleting it, and after it may have been deleted.
  void Soltar();

  AccesoRegistro& registro_;
  std::unique_ptr<ClaveAbierta> clave_;
  bool escritura_ = false;
};

// The settings' load under its own name.
bool LeerConfiguracion(AccesoRegistro& registro, ConfiguracionModulo& configuracion);

}  // namespace vqx
