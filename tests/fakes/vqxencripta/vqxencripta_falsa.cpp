// A stand-in for the maker's closed string-cipher library (VqxEncripta.dll), which the installer
// loads from its own folder to read the host applications' SYSDBA passwords and to store the
// module's. It has the library's binary interface and a form of its own, so the tests never
// depend on the real one:
//
//   EncriptarCadena(&resultado, texto)     -> "VQXF:" and the hex of each byte XOR "falsa"
//   DesEncriptarCadena(&resultado, texto)  -> the inverse
//
// Both are stdcall (on x86-64 there is only one convention); a text is a pointer to its first
// 8-bit character in the ANSI code page, with the 32-bit count at -4, the reference count at -8
// and, as newer toolkits write it, the code page (16 bits) at -12 and the element size (16 bits)
// at -10; a NUL follows the characters; the empty text is a null pointer.
//
// Every call checks the layout it is handed: the result variable null, and for an input the
// reference count -1 (the caller's constant texts), the count equal to the bytes up to the NUL,
// the code page equal to the system's ANSI code page and the element size 1. A wrong layout is
// answered with a text that starts with "ERROR-DISPOSICION: ", and a text that is not in this
// form with one that starts with "ERROR-FORMA: ", so that no test can take either for a password.
// Results come from a heap of this library, with reference count 1, and are never released: the
// caller does not release them either.
//
// Built with VQX_MALA (VqxEncripta_mala.dll) it stands for a broken library instead: its
// DesEncriptarCadena answers as the environment variable VQX_CIFRADO_MALO says, for a non-empty
// input: "cuenta" a result whose count says 0x7FFFFFF0, "puntero" the result address 0x10,
// "nulo" no result at all, "cuelga" never returns, "choque" writes to an address that is
// never mapped (an access violation inside the library). Unset, it answers as the stand-in does.
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace {

constexpr char kPrefijo[] = "VQXF:";
constexpr char kPatron[] = "falsa";
constexpr char kHex[] = "0123456789abcdef";

// A result text with its header, from this library's own heap; the empty text is null.
char* Resultado(const std::string& texto) {
  if (texto.empty()) return nullptr;
  static const HANDLE heap = HeapCreate(0, 0, 0);
  auto* bloque = static_cast<char*>(HeapAlloc(heap, HEAP_ZERO_MEMORY, 12 + texto.size() + 1));
  if (!bloque) return nullptr;
  const auto pagina = static_cast<std::uint16_t>(GetACP());
  const std::uint16_t elemento = 1;
  const std::int32_t referencias = 1;
  const auto cuenta = static_cast<std::int32_t>(texto.size());
  std::memcpy(bloque, &pagina, 2);
  std::memcpy(bloque + 2, &elemento, 2);
  std::memcpy(bloque + 4, &referencias, 4);
  std::memcpy(bloque + 8, &cuenta, 4);
  std::memcpy(bloque + 12, texto.data(), texto.size());
  return bloque + 12;
}

// What is wrong with the layout of the call, or empty.
std::string Disposicion(char** resultado, const char* texto) {
  if (!resultado) return "la dirección del resultado es nula";
  if (*resultado) return "la variable del resultado no llegó vacía";
  if (!texto) return {};
  std::uint16_t pagina = 0, elemento = 0;
  std::int32_t referencias = 0, cuenta = 0;
  std::memcpy(&pagina, texto - 12, 2);
  std::memcpy(&elemento, texto - 10, 2);
  std::memcpy(&referencias, texto - 8, 4);
  std::memcpy(&cuenta, texto - 4, 4);
  if (referencias != -1)
    return "cuenta de referencias " + std::to_string(referencias) + " en lugar de -1";
  if (cuenta <= 0) return "cuenta " + std::to_string(cuenta) + " en un texto no nulo";
  const std::size_t hastaNul = strnlen(texto, static_cast<std::size_t>(cuenta) + 1);
  if (hastaNul != static_cast<std::size_t>(cuenta))
    return "cuenta " + std::to_string(cuenta) + ", pero " + std::to_string(hastaNul) +
           (hastaNul > static_cast<std::size_t>(cuenta) ? " o más bytes" : " bytes") +
           " hasta el NUL";
  if (pagina != GetACP())
    return "página de códigos " + std::to_string(pagina) + " en lugar de " +
           std::to_string(GetACP());
  if (elemento != 1) return "tamaño de elemento " + std::to_string(elemento) + " en lugar de 1";
  return {};
}

std::string Encriptar(const std::string& claro) {
  std::string r = kPrefijo;
  for (std::size_t i = 0; i < claro.size(); ++i) {
    const auto b = static_cast<unsigned char>(claro[i] ^ kPatron[i % (sizeof kPatron - 1)]);
    r += kHex[b >> 4];
    r += kHex[b & 15];
  }
  return r;
}

int Digito(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

[[maybe_unused]] std::string Desencriptar(const std::string& forma) {
  const std::size_t n = sizeof kPrefijo - 1;
  if (forma.compare(0, n, kPrefijo) != 0 || (forma.size() - n) % 2)
    return "ERROR-FORMA: el texto no es de VqxEncripta de pruebas";
  std::string r;
  for (std::size_t i = n; i < forma.size(); i += 2) {
    const int a = Digito(forma[i]), b = Digito(forma[i + 1]);
    if (a < 0 || b < 0) return "ERROR-FORMA: el texto no es de VqxEncripta de pruebas";
    r += static_cast<char>((a * 16 + b) ^ kPatron[((i - n) / 2) % (sizeof kPatron - 1)]);
  }
  return r;
}

template <typename F>
void Llamada(char** resultado, const char* texto, F operacion) {
  const std::string error = Disposicion(resultado, texto);
  if (!resultado) return;
  *resultado = Resultado(error.empty() ? operacion(texto ? std::string(texto) : std::string())
                                       : "ERROR-DISPOSICION: " + error);
}

}  // namespace

extern "C" {

void __stdcall EncriptarCadena(char** resultado, const char* texto) {
  Llamada(resultado, texto, Encriptar);
}

#if defined(VQX_MALA)
void __stdcall DesEncriptarCadena(char** resultado, const char* texto) {
  char modo[16] = {};
  if (texto && resultado &&
      GetEnvironmentVariableA("VQX_CIFRADO_MALO", modo, sizeof modo) < sizeof modo) {
    const std::string m = modo;
    if (m == "cuenta") {
      *resultado = Resultado("abc");
      const std::int32_t enorme = 0x7FFFFFF0;
      std::memcpy(*resultado - 4, &enorme, 4);
      return;
    }
    if (m == "puntero") {
      *resultado = reinterpret_cast<char*>(static_cast<std::uintptr_t>(0x10));
      return;
    }
    if (m == "nulo") return;
    if (m == "cuelga") {
      for (;;) Sleep(INFINITE);
    }
    if (m == "choque") {
      // Address 0x10 rather than null: a compiler may turn a write through null into a trap.
      const volatile std::uintptr_t nunca = 0x10;
      *reinterpret_cast<volatile int*>(nunca) = 1;
      return;
    }
  }
  Llamada(resultado, texto, Desencriptar);
}
#elif !defined(VQX_SIN_DESENCRIPTAR)
void __stdcall DesEncriptarCadena(char** resultado, const char* texto) {
  Llamada(resultado, texto, Desencriptar);
}
#endif

}  // extern "C"
