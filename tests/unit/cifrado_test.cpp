// The binding to the maker's string-cipher library: how texts cross its binary interface. The
// library's two entry points are stood for by functions of the same signature that check and
// record what they are handed.
#include "platform/cifrado.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/error.hpp"
#include "platform/textos.hpp"

namespace vqx {
namespace {

// Windows-1252, the ANSI code page of a Spanish Windows, written out for the tests.
class Pagina1252 final : public PaginaAnsi {
 public:
  std::uint16_t Numero() const override { return 1252; }
  std::string DesdeUtf8(std::string_view utf8) const override {
    std::string r;
    for (std::size_t i = 0; i < utf8.size();) {
      const auto b = static_cast<unsigned char>(utf8[i]);
      const int largo = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
      char32_t c = largo == 1 ? b : b & (0x7F >> largo);
      for (int k = 1; k < largo; ++k) c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
      i += static_cast<std::size_t>(largo);
      if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
        r += static_cast<char>(c);
        continue;
      }
      const char32_t* p = std::find(std::begin(kAltos), std::end(kAltos), c);
      if (c == 0 || p == std::end(kAltos)) throw ErrorInstalador(TextoCaracterSinPagina(1252));
      r += static_cast<char>(0x80 + (p - kAltos));
    }
    return r;
  }
  std::string AUtf8(std::string_view ansi) const override {
    std::string r;
    for (unsigned char b : ansi) {
      const char32_t c = b >= 0x80 && b < 0xA0 ? kAltos[b - 0x80] : b;
      if (c < 0x80) {
        r += static_cast<char>(c);
      } else if (c < 0x800) {
        r += static_cast<char>(0xC0 | (c >> 6));
        r += static_cast<char>(0x80 | (c & 0x3F));
      } else {
        r += static_cast<char>(0xE0 | (c >> 12));
        r += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        r += static_cast<char>(0x80 | (c & 0x3F));
      }
    }
    return r;
  }

 private:
  // 0x80 to 0x9F; 0 where the code page has no character.
  static constexpr char32_t kAltos[32] = {
      0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0, 0x017D, 0, 0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013,
      0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};
};

// A text's header, read at its offsets before the first character.
struct Cabecera {
  std::uint16_t pagina = 0, elemento = 0;
  std::int32_t referencias = 0, cuenta = 0;
};
Cabecera LeerCabecera(const char* texto) {
  Cabecera c;
  std::memcpy(&c.pagina, texto - 12, 2);
  std::memcpy(&c.elemento, texto - 10, 2);
  std::memcpy(&c.referencias, texto - 8, 4);
  std::memcpy(&c.cuenta, texto - 4, 4);
  return c;
}

// What the entry point saw of its input, read through the layout alone.
struct Visto : Cabecera {
  bool llamada = false;
  bool resultadoNulo = false;
  bool entradaNula = false;
  std::string caracteres;
  bool nulFinal = false;
};
Visto g_visto;
// What the entry point hands back: a text with this header, or null.
struct Resultado {
  std::vector<char> buffer;  // header, characters, NUL
  char* Puntero() { return buffer.empty() ? nullptr : buffer.data() + 8; }
};
Resultado g_resultado;

Resultado Texto(std::string_view ansi, std::int32_t referencias) {
  Resultado r;
  r.buffer.assign(8 + ansi.size() + 1, '\0');
  const auto cuenta = static_cast<std::int32_t>(ansi.size());
  std::memcpy(r.buffer.data(), &referencias, 4);
  std::memcpy(r.buffer.data() + 4, &cuenta, 4);
  std::memcpy(r.buffer.data() + 8, ansi.data(), ansi.size());
  return r;
}

void VQX_CIFRADO_API Entrada(char** resultado, const char* texto) {
  Visto& v = g_visto;
  v.llamada = true;
  v.resultadoNulo = *resultado == nullptr;
  v.entradaNula = texto == nullptr;
  if (texto) {
    static_cast<Cabecera&>(v) = LeerCabecera(texto);
    v.caracteres.assign(texto, static_cast<std::size_t>(v.cuenta));
    v.nulFinal = texto[v.cuenta] == '\0';
  }
  *resultado = g_resultado.Puntero();
}

struct Marshalling : ::testing::Test {
  Pagina1252 pagina;
  CifradoBiblioteca cifrado{Entrada, Entrada, pagina};
  void SetUp() override {
    g_visto = {};
    g_resultado = {};
  }
};

TEST_F(Marshalling, LaEntradaEsUnTextoConstanteConSuCabecera) {
  g_resultado = Texto("cifrado", 1);
  EXPECT_EQ(cifrado.EncriptarCadena("clave 1"), "cifrado");
  ASSERT_TRUE(g_visto.llamada);
  EXPECT_TRUE(g_visto.resultadoNulo) << "the result variable must be null before the call";
  EXPECT_EQ(g_visto.pagina, 1252);
  EXPECT_EQ(g_visto.elemento, 1);
  EXPECT_EQ(g_visto.referencias, -1);
  EXPECT_EQ(g_visto.cuenta, 7);
  EXPECT_EQ(g_visto.caracteres, "clave 1");
  EXPECT_TRUE(g_visto.nulFinal);
}

TEST_F(Marshalling, ElTextoVacioEsUnPunteroNulo) {
  for (bool encriptar : {true, false}) {
    SCOPED_TRACE(encriptar ? "EncriptarCadena" : "DesEncriptarCadena");
    g_visto = {};
    g_resultado = {};
    // A null result is the empty text.
    EXPECT_EQ(encriptar ? cifrado.EncriptarCadena("") : cifrado.DesEncriptarCadena(""), "");
    EXPECT_TRUE(g_visto.llamada) << "an empty input still goes to the library";
    EXPECT_TRUE(g_visto.entradaNula);
  }
}

TEST_F(Marshalling, EnieYAcentoPasanPorLaPaginaDeCodigos) {
  g_resultado = Texto("a\xF1o \xE1gil", 1);  // "año ágil" in Windows-1252
  EXPECT_EQ(cifrado.DesEncriptarCadena("se\xC3\xB1or \xC3\xA1rbol"), "a\xC3\xB1o \xC3\xA1gil");
  EXPECT_EQ(g_visto.caracteres, "se\xF1or \xE1rbol");
  EXPECT_EQ(g_visto.cuenta, 11) << "the count is of 8-bit characters, not of UTF-8 bytes";
}

TEST_F(Marshalling, UnCaracterQueLaPaginaNoTieneSeRechazaSinLlamar) {
  for (const char* texto : {"clave\xC5\x82", "\xE4\xB8\xAD", "x\xF0\x9F\x94\x91"}) {
    SCOPED_TRACE(texto);
    g_visto = {};
    try {
      (void)cifrado.EncriptarCadena(texto);
      ADD_FAILURE() << "no error";
    } catch (const ErrorInstalador& e) {
      EXPECT_EQ(std::string(e.what()),
                "Un texto para VqxEncripta.dll tiene un car\xC3\xA1" "cter que la p\xC3\xA1gina "
                "de c\xC3\xB3" "digos ANSI del sistema (1252) no puede representar.");
    }
    EXPECT_FALSE(g_visto.llamada);
  }
}

TEST_F(Marshalling, ElResultadoDescifradoSeCopiaYSeBorra) {
  g_resultado = Texto("clave \xF1", 1);
  EXPECT_EQ(cifrado.DesEncriptarCadena("xyz"), "clave \xC3\xB1");
  const char* caracteres = g_resultado.buffer.data() + 8;
  EXPECT_EQ(std::string(caracteres, 7), std::string(7, '\0')) << "the clear password stayed";
  std::int32_t cuenta = 0;
  std::memcpy(&cuenta, g_resultado.buffer.data() + 4, 4);
  EXPECT_EQ(cuenta, 7) << "only the characters are wiped";

  // An encrypted result is not a secret: left as it is.
  g_resultado = Texto("forma", 1);
  EXPECT_EQ(cifrado.EncriptarCadena("x"), "forma");
  EXPECT_EQ(std::string(g_resultado.buffer.data() + 8, 5), "forma");
}

// A constant lies in read-only memory: writing to it would crash the test.
alignas(4) const unsigned char kConstante[] = {0xFF, 0xFF, 0xFF, 0xFF, 4, 0, 0, 0,
                                               'f', 'i', 'j', 'a', 0};
void VQX_CIFRADO_API EntradaConstante(char** resultado, const char*) {
  *resultado = const_cast<char*>(reinterpret_cast<const char*>(kConstante + 8));
}

TEST(MarshallingConstante, UnResultadoConstanteNoSeToca) {
  Pagina1252 pagina;
  CifradoBiblioteca cifrado{EntradaConstante, EntradaConstante, pagina};
  EXPECT_EQ(cifrado.DesEncriptarCadena("x"), "fija");
  EXPECT_EQ(kConstante[8], 'f');
}

TEST_F(Marshalling, UnaCuentaNegativaEsUnError) {
  g_resultado = Texto("abc", 1);
  const std::int32_t negativa = -3;
  std::memcpy(g_resultado.buffer.data() + 4, &negativa, 4);
  EXPECT_THROW((void)cifrado.DesEncriptarCadena("x"), ErrorInstalador);
}

// A library that answers badly is refused before anything outside its text is read: a count
// beyond any password (the buffer behind it is short: reading it would fail under ASan), an
// address in the never-mapped first 64 KiB, no result for a non-empty input.
TEST_F(Marshalling, UnResultadoImposibleEsUnErrorSinLeerlo) {
  struct Caso {
    const char* nombre;
    std::int32_t cuenta;         // written over the result's count; 0: left
    bool direccion10;            // the result's address is 0x10 instead of the text's
    bool nulo;                   // no result at all
    std::string_view entrada;
    const char* error;           // empty: no error
  };
  const Caso casos[] = {
      {"la cuenta más larga admitida", 0, false, false, "x", ""},
      {"una cuenta de 4097", 4097, false, false, "x", "un texto de 4097 bytes, más de los 4096"},
      {"una cuenta enorme", 0x7FFFFFF0, false, false, "x", "un texto de 2147483632 bytes"},
      {"la dirección 0x10", 0, true, false, "x", "un texto en una dirección no válida (0x10)."},
      {"nulo para un texto", 0, false, true, "x", "un resultado nulo para un texto no vacío."},
      {"nulo para el texto vacío", 0, false, true, "", ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    for (const bool descifrar : {false, true}) {
      g_resultado = c.nulo ? Resultado{} : Texto(std::string(4096, 'a'), 1);
      if (c.cuenta) std::memcpy(g_resultado.buffer.data() + 4, &c.cuenta, 4);
      if (c.cuenta > 4096) g_resultado.buffer.resize(8 + 8);  // nothing behind the count
      std::string error;
      try {
        if (c.direccion10) {
          // The entry point hands back the bare address.
          struct Puntero {
            static void VQX_CIFRADO_API Entrada10(char** r, const char*) {
              *r = reinterpret_cast<char*>(static_cast<std::uintptr_t>(0x10));
            }
          };
          CifradoBiblioteca malo{Puntero::Entrada10, Puntero::Entrada10, pagina};
          (void)(descifrar ? malo.DesEncriptarCadena(c.entrada) : malo.EncriptarCadena(c.entrada));
        } else {
          const std::string r = descifrar ? cifrado.DesEncriptarCadena(c.entrada)
                                          : cifrado.EncriptarCadena(c.entrada);
          EXPECT_EQ(r.size(), c.nulo ? 0u : 4096u);
        }
      } catch (const ErrorInstalador& e) {
        error = e.what();
      }
      if (*c.error) {
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_EQ(error.rfind("VqxEncripta.dll devolvió de ", 0), 0u) << error;
        EXPECT_NE(error.find(descifrar ? "DesEncriptarCadena" : "EncriptarCadena"),
                  std::string::npos) << error;
      } else {
        EXPECT_EQ(error, "");
      }
    }
  }
}

// The empty password has a form of its own in a library that gives the empty text one: that form
// decrypts to the empty text (no result), and only that form may.
void VQX_CIFRADO_API EncriptarConFormaDelVacio(char** resultado, const char* texto) {
  static Resultado forma;
  forma = Texto(texto ? "F:" + std::string(texto) : "F:", 1);
  *resultado = forma.Puntero();
}
void VQX_CIFRADO_API DesencriptarANulo(char** resultado, const char*) { *resultado = nullptr; }

TEST(MarshallingVacio, SoloLaFormaDelTextoVacioDescifraANulo) {
  Pagina1252 pagina;
  CifradoBiblioteca cifrado{EncriptarConFormaDelVacio, DesencriptarANulo, pagina};
  EXPECT_EQ(cifrado.DesEncriptarCadena("F:"), "");
  EXPECT_THROW((void)cifrado.DesEncriptarCadena("F:clave"), ErrorInstalador);
}

// A decrypted result is wiped only when the installer holds the only reference to it.
TEST_F(Marshalling, SoloSeBorraUnResultadoConUnaSolaReferencia) {
  for (const std::int32_t referencias : {1, 2, 7}) {
    SCOPED_TRACE(referencias);
    g_resultado = Texto("clave", referencias);
    EXPECT_EQ(cifrado.DesEncriptarCadena("x"), "clave");
    EXPECT_EQ(std::string(g_resultado.buffer.data() + 8, 5),
              referencias == 1 ? std::string(5, '\0') : std::string("clave"));
  }
}

// Stands for a library call that answers when let go (never, unless the test lets it).
class CifradoRetenido final : public Cifrado {
 public:
  std::string EncriptarCadena(std::string_view t) override { return Esperar("E:", t); }
  std::string DesEncriptarCadena(std::string_view t) override {
    if (t == "falla") throw ErrorInstalador("la biblioteca no reconoce el texto");
    return Esperar("D:", t);
  }
  void Soltar() {
    const std::lock_guard<std::mutex> cierre(mutex_);
    suelto_ = true;
    cambio_.notify_all();
  }
  bool retener = false;
  std::atomic<int> llamadas{0};

 private:
  std::string Esperar(const char* que, std::string_view t) {
    ++llamadas;
    std::unique_lock<std::mutex> cierre(mutex_);
    if (retener) cambio_.wait(cierre, [this] { return suelto_; });
    return que + std::string(t);
  }
  std::mutex mutex_;
  std::condition_variable cambio_;
  bool suelto_ = false;
};

TEST(CifradoConPlazo, PasaLoQueLaBibliotecaDiceYSuError) {
  auto interno = std::make_shared<CifradoRetenido>();
  int vencidos = 0;
  CifradoConPlazo cifrado(interno, [&vencidos](const std::string&) { ++vencidos; });
  EXPECT_EQ(cifrado.EncriptarCadena("clave"), "E:clave");
  EXPECT_EQ(cifrado.DesEncriptarCadena("forma"), "D:forma");
  EXPECT_THROW((void)cifrado.DesEncriptarCadena("falla"), ErrorInstalador);
  EXPECT_EQ(vencidos, 0);
}

TEST(CifradoConPlazo, UnaLlamadaQueNoVuelveAvisaNombrandoBibliotecaYFuncion) {
  auto interno = std::make_shared<CifradoRetenido>();
  interno->retener = true;
  std::vector<std::string> avisos;
  CifradoConPlazo cifrado(interno, [&avisos](const std::string& t) { avisos.push_back(t); },
                          std::chrono::milliseconds(20));
  std::string error;
  try {
    (void)cifrado.DesEncriptarCadena("forma");
  } catch (const ErrorInstalador& e) {
    error = e.what();
  }
  const std::string texto =
      "La biblioteca de cifrado VqxEncripta.dll no respondió en 1 segundo a la llamada "
      "DesEncriptarCadena: la instalación se detiene sin escribir nada más.";
  EXPECT_EQ(avisos, std::vector<std::string>{texto});
  EXPECT_EQ(error, texto);
  // Nothing reaches the library again: it is stuck.
  EXPECT_THROW((void)cifrado.EncriptarCadena("otra"), ErrorInstalador);
  EXPECT_EQ(interno->llamadas, 1);
  EXPECT_EQ(avisos.size(), 1u);
  interno->Soltar();
}

TEST(TextoConstante, CabeceraCaracteresYNul) {
  const TextoConstante t("ab\xF1", 850);
  const char* p = t.Puntero();
  ASSERT_NE(p, nullptr);
  const Cabecera c = LeerCabecera(p);
  EXPECT_EQ(c.pagina, 850);
  EXPECT_EQ(c.elemento, 1);
  EXPECT_EQ(c.referencias, -1);
  EXPECT_EQ(c.cuenta, 3);
  EXPECT_EQ(std::string(p, 4), std::string("ab\xF1\0", 4));
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p - 8) % 4, 0u) << "the header is aligned";
  EXPECT_EQ(TextoConstante("", 1252).Puntero(), nullptr);
}

}  // namespace
}  // namespace vqx
