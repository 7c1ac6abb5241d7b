/*
 * Formats log notes, judges whether a file may serve as the log, and proposes names for a new one.
 * Nothing here touches the disk: callers pass in what they learned from the open file. The Rechazo
 * functions return the reason to refuse, or nullopt to go on, and must be asked before the file is
 * emptied.
 */
#include "platform/bitacora.hpp"

#include "platform/texto.hpp"
#include "platform/textos.hpp"

namespace vqx {
namespace {

// Length of the UTF-8 sequence starting at `i`, or 0 when the bytes there are not one.
std::size_t LargoUtf8(std::string_view t, std::size_t i) {
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(t[k]); };
  const unsigned char c = b(i);
  // The lead byte gives the length: 0xC3 announces 2 bytes. A continuation byte (0x80 to 0xBF)
  // cannot start a sequence and gives 0.
  std::size_t n = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3
                                : (c & 0xF8) == 0xF0 ? 4 : 0;
  // Must precede the loop, which reads up to t[i + n - 1] unchecked.
  if (n == 0 || i + n > t.size()) return 0;
  for (std::size_t k = 1; k < n; ++k)
    if ((b(i + k) & 0xC0) != 0x80) return 0;
  // No overlong forms and nothing above U+10FFFF or in the surrogate range.
  if (n == 2 && c < 0xC2) return 0;
  // For example, ED A0 80 would be the surrogate U+D800.
  if (n == 3 && ((c == 0xE0 && b(i + 1) < 0xA0) || (c == 0xED && b(i + 1) >= 0xA0))) return 0;
  if (n == 4 && ((c == 0xF0 && b(i + 1) < 0x90) || c > 0xF4 || (c == 0xF4 && b(i + 1) >= 0x90)))
    return 0;
  return n;
}

}  // namespace

std::string LineasBitacora(const MarcaTiempo& m, std::string_view texto) {
  const auto d = [](int v, std::size_t ancho) {
    // A negative field counts as 0; the cast alone would make it a huge number.
    return Digitos(static_cast<unsigned>(v < 0 ? 0 : v), ancho);
  };
  const std::string sello = d(m.anio, 4) + "-" + d(m.mes, 2) + "-" + d(m.dia, 2) + " " +
                            d(m.hora, 2) + ":" + d(m.minuto, 2) + ":" + d(m.segundo, 2) + "." +
                            d(m.milisegundo, 3) + "  ";
  // As wide as the stamp, 25 columns, so later lines align with the first line's text.
  const std::string sangria(sello.size(), ' ');
  std::string r = sello;
  for (std::size_t i = 0; i < texto.size();) {
    const char c = texto[i];
    if (c == '\r' || c == '\n') {
      // CRLF is one break, not two; "a\n\nb" still gives three lines, the middle one blank.
      i += (c == '\r' && i + 1 < texto.size() && texto[i + 1] == '\n') ? 2 : 1;
      r += "\r\n" + sangria;
      continue;
    }
    const std::size_t n = LargoUtf8(texto, i);
    // Only one byte is skipped, so valid text right after it survives: C3 followed by "A" becomes
    // "?A".
    if (n == 0) {
      r += '?';
      ++i;
    } else {
      r.append(texto.substr(i, n));
      i += n;
    }
  }
  return r + "\r\n";
}

std::optional<std::string> RechazoArchivoBitacora(const std::string& ruta, unsigned long nombres,
                                                  bool puntoDeReanalisis) {
  if (puntoDeReanalisis) return TextoBitacoraEsVinculo(ruta);
  if (nombres > 1) return TextoBitacoraConVariosNombres(ruta, nombres);
  return std::nullopt;
}

bool EsBitacoraDelInstalador(std::string_view inicio) {
  // "AAAA-MM-DD hh:mm:ss.mmm  ": digits where the pattern has 9.
  constexpr std::string_view kSello = "9999-99-99 99:99:99.999  ";
  const std::string_view marca = kMarcaUtf8;
  // substr shortens itself to what is there, so a file under three bytes fails the comparison
  // instead of reading past its end.
  if (inicio.substr(0, marca.size()) != marca) return false;
  inicio.remove_prefix(marca.size());
  if (inicio.size() < kSello.size()) return false;
  for (std::size_t i = 0; i < kSello.size(); ++i) {
    const char c = inicio[i];
    // Only the shape is checked: a month of 99 passes.
    if (kSello[i] == '9' ? (c < '0' || c > '9') : c != kSello[i]) return false;
  }
  inicio.remove_prefix(kSello.size());
  return inicio.substr(0, std::string_view(kEncabezadoBitacora).size()) == kEncabezadoBitacora;
}

std::optional<std::string> RechazoContenidoBitacora(const std::string& ruta,
                                                    std::string_view inicio) {
  // A file that the opening has just created is empty too, and so passes.
  if (inicio.empty() || EsBitacoraDelInstalador(inicio)) return std::nullopt;
  return TextoBitacoraAjena(ruta);
}

std::string ConSufijo(std::string_view ruta, std::string_view sufijo) {
  const std::size_t nombre = ruta.find_last_of("\\/");
  const std::size_t punto = ruta.rfind('.');
  // A dot counts only after the last separator: "C:\a.b\log" with "-1" gives "C:\a.b\log-1", not a
  // renamed folder.
  const std::size_t corte =
      punto != std::string_view::npos && (nombre == std::string_view::npos || punto > nombre)
          ? punto
          : ruta.size();
  return Unir({ruta.substr(0, corte), sufijo, ruta.substr(corte)});
}

std::string CandidatoBitacora(std::string_view ruta, int intento, std::uint64_t azar) {
  if (intento <= 0) return std::string(ruta);
  if (intento < kCandidatosFijosBitacora)
    return ConSufijo(ruta, "-" + Digitos(static_cast<unsigned>(intento)));
  // Sixteen digits always, without the "0x".
  std::string hex = Hexadecimal(azar).substr(2);
  // Zeros fill the left: a value of two hexadecimal digits gets fourteen of them.
  return ConSufijo(ruta, "-" + std::string(16 - hex.size(), '0') + hex);
}

std::optional<std::string> RechazoRutaFinalBitacora(const std::string& ruta,
                                                    const std::string& final) {
  // Only case is forgiven, so `ruta` must come with its short 8.3 names expanded, or the same file
  // would look like another.
  if (IgualesSinMayusculas(ruta, final)) return std::nullopt;
  return TextoBitacoraEnOtraRuta(ruta, final);
}

}  // namespace vqx
