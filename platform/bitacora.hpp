#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/textos.hpp"

namespace vqx {

// Where a run notes what it does, one line per step, for the administrator and for support.
// What goes in is never a password, a key or anything derived from one: callers write
// "(cifrada)" in their place.
class Bitacora {
 public:
  virtual ~Bitacora() = default;
  virtual void Anotar(std::string_view texto) = 0;
};

// A run without a log file (the interactive run without /LOG).
class BitacoraNula final : public Bitacora {
 public:
  void Anotar(std::string_view) override {}
};

struct MarcaTiempo {
  int anio = 0, mes = 0, dia = 0, hora = 0, minuto = 0, segundo = 0, milisegundo = 0;
};

// The byte-order mark that starts the log file: Notepad then reads it as UTF-8 on every
// Windows release.
inline constexpr char kMarcaUtf8[] = "\xEF\xBB\xBF";

// A note as the log file holds it: "AAAA-MM-DD hh:mm:ss.mmm  texto" and CRLF. A text of
// several lines (any of CR, LF or CRLF) becomes several lines with the same time stamp, the
// later ones indented under the first; bytes that are not UTF-8 become "?".
std::string LineasBitacora(const MarcaTiempo& cuando, std::string_view texto);

// Whether `inicio` (the first bytes of a file) is the start of a log this installer wrote: the
// byte-order mark, then a time stamp and kEncabezadoBitacora (platform/textos.hpp).
bool EsBitacoraDelInstalador(std::string_view inicio);

// Why the file opened at `ruta` for the administrator's log must be left as it is: it has more
// than one name (a hard link: writing it would change the other file) or it is a reparse point
// (a symbolic link or a junction). Nothing when it may be emptied and written.
std::optional<std::string> RechazoArchivoBitacora(const std::string& ruta, unsigned long nombres,
                                                  bool puntoDeReanalisis);

// Why an existing file at `ruta` whose first bytes are `inicio` must not be emptied: it holds
// something and is not one of the installer's logs (it could be a library of the package, or
// anyone's document). Nothing when it is empty or such a log.
std::optional<std::string> RechazoContenidoBitacora(const std::string& ruta,
                                                    std::string_view inicio);

// Why the file opened for `ruta` must be left as it is when the system says it is at `final`
// (the handle's final path): a folder on the way is a link to elsewhere. Nothing when the two
// name the same file, compared as Windows compares names (without case).
std::optional<std::string> RechazoRutaFinalBitacora(const std::string& ruta,
                                                    const std::string& final);

// `ruta` with `sufijo` before the extension of its file name ("C:\\R\\x.log", "-1" gives
// "C:\\R\\x-1.log"); at the end when the name has none.
std::string ConSufijo(std::string_view ruta, std::string_view sufijo);

// The names a new log file tries, in order, when the one before is taken: `ruta` itself, then
// fixed names, then names with a random part. The fixed ones follow from what anyone can see of
// a run (its time, its process id), so a user who plants them all cannot keep a run from its log.
inline constexpr int kCandidatosFijosBitacora = 20;
inline constexpr int kCandidatosBitacora = 40;
// The `intento`-th of them (0 to kCandidatosBitacora - 1): `ruta`, then ConSufijo "-1" to "-19",
// then "-" and the 16 hexadecimal digits of `azar`.
std::string CandidatoBitacora(std::string_view ruta, int intento, std::uint64_t azar);

}  // namespace vqx
