// The registry store against Wine's real registry, on a throwaway key cleared before and after.
#include <windows.h>

#include <memory>

#include <gtest/gtest.h>

#include "installer/controlador.hpp"
#include "installer/motor.hpp"
#include "platform/producto.hpp"
#include "platform/error.hpp"
#include "platform/registro_win32.hpp"
#include "platform/texto_win32.hpp"

namespace vqx {
namespace {

// Drives the registry store and the layer under it against real keys, with some values planted or
// read back through the Windows API as an independent check. The fixture's tests each use their
// own RegistroWin32, directly or by way of RegistryStore, on a single fixed key in the 32-bit and
// 64-bit views, so two runs at once would disturb each other. The last test makes a save fail part
// way: a wrapper over the real registry counts text writes and refuses a chosen one, and the
// earlier values are then compared byte by byte.
constexpr char kRaizPrueba[] = "Software\\VqxPruebasRegistro";

// RegDeleteTreeW takes no view flag, so the view is chosen by opening the parent "Software" with
// `vista` and deleting relative to that handle. The first call covers the view the process gets by
// default. Results are ignored because a key that is not there is a normal case.
void Borrar(REGSAM vista) {
  RegDeleteTreeW(HKEY_LOCAL_MACHINE, L"Software\\VqxPruebasRegistro");
  HKEY h = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software", 0, KEY_ALL_ACCESS | vista, &h) ==
      ERROR_SUCCESS) {
    RegDeleteTreeW(h, L"VqxPruebasRegistro");
    RegCloseKey(h);
  }
}

class RegistroReal : public ::testing::Test {
 protected:
  // Clearing beforehand as well keeps what an interrupted run left from affecting the next test.
  void SetUp() override { Limpiar(); }
  void TearDown() override { Limpiar(); }
  static void Limpiar() {
    Borrar(KEY_WOW64_32KEY);
    Borrar(KEY_WOW64_64KEY);
  }
  // Writes a raw value with the API itself, bypassing the store.
  static void Plantar(REGSAM vista, const wchar_t* subclave, const wchar_t* nombre, DWORD tipo,
                      const void* datos, DWORD tam) {
    HKEY h = nullptr;
    std::wstring ruta = std::wstring(L"Software\\VqxPruebasRegistro\\") + subclave;
    // An ASSERT here returns from Plantar only: the failure is recorded but the calling test goes
    // on. `tam` counts bytes, not characters, and is passed on as given, so a text can be planted
    // without its NUL.
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, ruta.c_str(), 0, nullptr, 0,
                              KEY_ALL_ACCESS | vista, nullptr, &h, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(h, nombre, 0, tipo, static_cast<const BYTE*>(datos), tam),
              ERROR_SUCCESS);
    RegCloseKey(h);
  }
  RegistroWin32 acceso;
};

// What a failed save puts back: a value of any type as it was, and no value that was not there.
TEST_F(RegistroReal, EscribirCrudoConSuTipoYBorrarValor) {
  const std::string ruta = std::string(kRaizPrueba) + "\\S";
  // The length is explicit because the literal holds NULs; these are the four little-endian bytes
  // of 5.
  const std::string dword("\x05\0\0\0", 4);
  acceso.EscribirCrudo(ruta, kLecturaEscritura32, "Numero", {kRegDword, dword});
  acceso.EscribirTexto(ruta, kLecturaEscritura32, "Texto", "%TEMP%\\año");
  std::optional<ValorRegistro> leido = acceso.LeerValor(ruta, kLectura32, "Numero");
  ASSERT_TRUE(leido);
  EXPECT_EQ(leido->tipo, kRegDword);
  EXPECT_EQ(leido->datos, dword);
  leido = acceso.LeerValor(ruta, kLectura32, "Texto");
  ASSERT_TRUE(leido);
  EXPECT_EQ(leido->tipo, kRegSz);
  EXPECT_EQ(leido->datos, "%TEMP%\\año");
  EXPECT_FALSE(acceso.LeerValor(ruta, kLectura64, "Numero")) << "written in the 64-bit view";

  acceso.BorrarValor(ruta, kLecturaEscritura32, "Numero");
  EXPECT_FALSE(acceso.LeerValor(ruta, kLectura32, "Numero"));
  EXPECT_TRUE(acceso.LeerValor(ruta, kLectura32, "Texto")) << "another value went too";
  // Already gone, or never there: nothing to do, no error.
  EXPECT_NO_THROW(acceso.BorrarValor(ruta, kLecturaEscritura32, "Numero"));
  EXPECT_NO_THROW(acceso.BorrarValor(ruta + "\\Falta", kLecturaEscritura32, "Numero"));
}

TEST_F(RegistroReal, VistasSeparadasYMascaraSinVistaEsLa32) {
  RegistryStore vantra(acceso, kLecturaEscritura32);
  ASSERT_TRUE(vantra.OpenKey(kRaizPrueba, true));
  vantra.WriteString("S", "Valor", "treinta y dos");
  vantra.CloseKey();

  RegistryStore v32(acceso, kLectura32);
  RegistryStore v64(acceso, kLectura64);
  ASSERT_TRUE(v32.OpenKey(kRaizPrueba, false));
  EXPECT_EQ(v32.ReadString("S", "Valor", "no"), "treinta y dos");
  EXPECT_FALSE(v64.OpenKey(kRaizPrueba, false)) << "the 64-bit view must not see it";
  EXPECT_FALSE(v64.KeyExists(kRaizPrueba));
  EXPECT_TRUE(v32.KeyExists("S"));
}

// Wine keeps no access lists on keys, so "access denied" is shown with the in-memory registry.
TEST_F(RegistroReal, AbrirDaLaRespuestaDelSistema) {
  const std::string falta = std::string(kRaizPrueba) + "\\NoHay";
  EXPECT_EQ(acceso.AbrirClave(falta, kLectura32, false), kRegistroNoExiste);
  EXPECT_EQ(acceso.AbrirClave(falta, kLecturaEscritura32, true), kRegistroAbierto);
  EXPECT_EQ(acceso.AbrirClave(falta, kLectura32, false), kRegistroAbierto);
  EXPECT_EQ(acceso.AbrirClave(falta, kLectura64, false), kRegistroNoExiste)
      << "created in the 32-bit view only";
}

TEST_F(RegistroReal, AbrirNoCreaYCrearSi) {
  RegistryStore reg(acceso, kLecturaEscritura32);
  EXPECT_FALSE(reg.OpenKey(kRaizPrueba, false));
  EXPECT_FALSE(reg.KeyExists(kRaizPrueba));
  EXPECT_TRUE(reg.OpenKey(kRaizPrueba, true));
  // Inside the open key the name would mean
  // Software\VqxPruebasRegistro\Software\VqxPruebasRegistro, which does not exist; after CloseKey
  // the same name is resolved from the root again.
  EXPECT_FALSE(reg.KeyExists(kRaizPrueba)) << "relative to the open key";
  reg.CloseKey();
  EXPECT_TRUE(reg.KeyExists(kRaizPrueba)) << "relative to the root";
  ASSERT_TRUE(reg.OpenKey(kRaizPrueba, false));
  // Missing section and missing value give the default.
  EXPECT_EQ(reg.ReadString("NoHay", "X", "pred"), "pred");
  EXPECT_EQ(reg.ReadString("", "X", "pred"), "pred");
  EXPECT_FALSE(reg.KeyExists("NoHay")) << "a read does not create the section";
}

TEST_F(RegistroReal, BorrarValorEnSuVistaSinCrearNada) {
  const std::string ruta = std::string(kRaizPrueba) + "\\M";
  acceso.EscribirTexto(ruta, kLecturaEscritura32, "Comprobado", "treinta y dos");
  // Adding kVista64 to the same mask turns the write to the 64-bit view, giving both views a value
  // of the same name for the deletion to tell apart.
  acceso.EscribirTexto(ruta, kLecturaEscritura32 | kVista64, "Comprobado", "sesenta y cuatro");
  acceso.EscribirTexto(ruta, kLecturaEscritura32, "Otro", "queda");
  acceso.BorrarValor(ruta, kLecturaEscritura32, "Comprobado");
  EXPECT_FALSE(acceso.LeerValor(ruta, kLectura32, "Comprobado"));
  EXPECT_EQ(acceso.LeerValor(ruta, kLectura32, "Otro").value().datos, "queda");
  EXPECT_EQ(acceso.LeerValor(ruta, kLectura64, "Comprobado").value().datos, "sesenta y cuatro")
      << "the other view is left alone";
  // A missing value or key is no error, and nothing is created.
  acceso.BorrarValor(ruta, kLecturaEscritura32, "Comprobado");
  const std::string falta = std::string(kRaizPrueba) + "\\NoHay";
  acceso.BorrarValor(falta, kLecturaEscritura32, "Comprobado");
  EXPECT_EQ(acceso.AbrirClave(falta, kLectura32, false), kRegistroNoExiste);
}

TEST_F(RegistroReal, NumerosComoTextoYTextoNoAscii) {
  RegistryStore reg(acceso, kLecturaEscritura32);
  ASSERT_TRUE(reg.OpenKey(kRaizPrueba, true));
  reg.WriteString("S", "Numero", "4");
  reg.WriteString("S", "Texto", "Instalación – Información ñ €");
  EXPECT_EQ(reg.ReadString("S", "Numero", ""), "4");
  EXPECT_EQ(reg.ReadString("S", "Texto", ""), "Instalación – Información ñ €");

  // Stored as REG_SZ, as UTF-16, with its NUL.
  HKEY h = nullptr;
  // Read through the API so the check does not lean on the store's own reader; the 32-bit flag is
  // needed because the store wrote in that view.
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\VqxPruebasRegistro\\S", 0,
                          KEY_READ | KEY_WOW64_32KEY, &h),
            ERROR_SUCCESS);
  DWORD tipo = 0;
  wchar_t buf[64] = {};
  DWORD tam = sizeof(buf);
  EXPECT_EQ(RegQueryValueExW(h, L"Numero", nullptr, &tipo, reinterpret_cast<BYTE*>(buf), &tam),
            ERROR_SUCCESS);
  RegCloseKey(h);
  EXPECT_EQ(tipo, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(std::wstring(buf), L"4");
}

TEST_F(RegistroReal, TiposYTextoSinNulo) {
  const DWORD numero = 5;
  Plantar(KEY_WOW64_32KEY, L"S", L"Dword", REG_DWORD, &numero, sizeof(numero));
  // Six characters of two bytes make 12 bytes, leaving the terminator out: the reader must take
  // the end from the stored size.
  Plantar(KEY_WOW64_32KEY, L"S", L"SinNulo", REG_SZ, L"abcdef", 6 * sizeof(wchar_t));
  Plantar(KEY_WOW64_32KEY, L"S", L"Expandible", REG_EXPAND_SZ, L"%TEMP%\\x", 10 * sizeof(wchar_t));
  // Zero bytes is a value that exists but is empty, so reading it must give "" and not the default
  // "pred".
  Plantar(KEY_WOW64_32KEY, L"S", L"Vacio", REG_SZ, L"", 0);
  const std::wstring largo(1000, L'z');
  Plantar(KEY_WOW64_32KEY, L"S", L"Largo", REG_SZ, largo.c_str(),
          static_cast<DWORD>((largo.size() + 1) * sizeof(wchar_t)));

  RegistryStore reg(acceso, kLecturaEscritura32);
  ASSERT_TRUE(reg.OpenKey(kRaizPrueba, false));
  EXPECT_EQ(reg.ReadString("S", "SinNulo", ""), "abcdef");
  EXPECT_EQ(reg.ReadString("S", "Expandible", ""), "%TEMP%\\x");
  EXPECT_EQ(reg.ReadString("S", "Vacio", "pred"), "");
  EXPECT_EQ(reg.ReadString("S", "Largo", ""), std::string(1000, 'z'));
  try {
    (void)reg.ReadString("S", "Dword", "");
    ADD_FAILURE() << "a REG_DWORD must not read as text";
  } catch (const ErrorInstalador& e) {
    const std::string texto = e.what();
    EXPECT_NE(texto.find("\"Dword\""), std::string::npos) << texto;
    EXPECT_NE(texto.find("VqxPruebasRegistro\\S"), std::string::npos) << texto;
  }
}

// A text exactly as stored: an embedded NUL and an unpaired surrogate, which no UTF-8 form holds.
const wchar_t kTextoRaro[] = {L'S', L'R', L'V', 0, L'X', static_cast<wchar_t>(0xD800), 0};

TEST_F(RegistroReal, LosBytesCrudosVuelvenTalCual) {
  Plantar(KEY_WOW64_32KEY, L"C", L"Raro", REG_SZ, kTextoRaro, sizeof kTextoRaro);
  // Four bytes are just the two letters, so a raw write that appended a NUL would give back six
  // and fail the comparison.
  Plantar(KEY_WOW64_32KEY, L"C", L"SinNul", REG_EXPAND_SZ, L"ab", 4);
  const std::string ruta = std::string(kRaizPrueba) + "\\C";
  for (const char* nombre : {"Raro", "SinNul"}) {
    SCOPED_TRACE(nombre);
    const std::optional<ValorCrudo> antes = acceso.LeerCrudo(ruta, kLectura32, nombre);
    ASSERT_TRUE(antes);
    // The text write in between changes the bytes and, for "SinNul", the type too, as texts are
    // stored as REG_SZ; without it the raw write would have nothing to restore.
    acceso.EscribirTexto(ruta, kLecturaEscritura32, nombre, "otro");
    acceso.EscribirCrudo(ruta, kLecturaEscritura32, nombre, *antes);
    const std::optional<ValorCrudo> despues = acceso.LeerCrudo(ruta, kLectura32, nombre);
    ASSERT_TRUE(despues);
    EXPECT_EQ(despues->tipo, antes->tipo);
    EXPECT_EQ(despues->bytes, antes->bytes);
  }
  // Compared with the planted bytes too, since a loss that LeerCrudo made in both readings would
  // leave `antes` and `despues` equal.
  EXPECT_EQ(acceso.LeerCrudo(ruta, kLectura32, "Raro")->bytes,
            std::string(reinterpret_cast<const char*>(kTextoRaro), sizeof kTextoRaro));
  EXPECT_EQ(acceso.LeerCrudo(ruta, kLectura32, "Falta"), std::nullopt);
}

// The real registry, refusing the n-th text write (through a held key or by path) as a full or
// refusing one would.
class RegistroQueFalla final : public AccesoRegistro {
 public:
  // `fallar` counts from 1: with 6, five text writes go through and the sixth throws.
  explicit RegistroQueFalla(int fallar) : fallar_(fallar) {}
  AperturaClave Abrir(const std::string& r, std::uint32_t m, bool c) override {
    AperturaClave a = real_.Abrir(r, m, c);
    // An opened key is wrapped so that text writes through it are counted too; a key that did not
    // open stays null. The old pointer is moved into the wrapper before the assignment replaces
    // it.
    if (a.clave) a.clave = std::make_unique<Clave>(std::move(a.clave), *this);
    return a;
  }
  std::optional<ValorRegistro> LeerValor(const std::string& r, std::uint32_t m,
                                         const std::string& n) override {
    return real_.LeerValor(r, m, n);
  }
  void EscribirTexto(const std::string& r, std::uint32_t m, const std::string& n,
                     const std::string& v) override {
    // Counted before the real write, so the refused one changes nothing in the registry.
    Contar(n);
    real_.EscribirTexto(r, m, n, v);
  }
  std::optional<ValorCrudo> LeerCrudo(const std::string& r, std::uint32_t m,
                                      const std::string& n) override {
    return real_.LeerCrudo(r, m, n);
  }
  void EscribirCrudo(const std::string& r, std::uint32_t m, const std::string& n,
                     const ValorCrudo& v) override {
    // Raw writes are not counted, which lets old values be put back after the refusal.
    real_.EscribirCrudo(r, m, n, v);
  }
  void BorrarValor(const std::string& r, std::uint32_t m, const std::string& n) override {
    real_.BorrarValor(r, m, n);
  }
  bool BorrarClaveVacia(const std::string& r, std::uint32_t m) override {
    return real_.BorrarClaveVacia(r, m);
  }

 private:
  // Forwards to the real key and shares the registry's counter, so writes by path and through held
  // keys make one sequence. It keeps a reference to that registry, which must therefore outlive
  // the key.
  class Clave final : public ClaveAbierta {
   public:
    Clave(std::unique_ptr<ClaveAbierta> real, RegistroQueFalla& falla)
        : real_(std::move(real)), falla_(falla) {}
    std::optional<ValorRegistro> LeerValor(const std::string& n) override {
      return real_->LeerValor(n);
    }
    std::optional<ValorCrudo> LeerCrudo(const std::string& n) override {
      return real_->LeerCrudo(n);
    }
    void EscribirTexto(const std::string& n, const std::string& v) override {
      falla_.Contar(n);
      real_->EscribirTexto(n, v);
    }
    void EscribirCrudo(const std::string& n, const ValorCrudo& v) override {
      real_->EscribirCrudo(n, v);
    }
    void BorrarValor(const std::string& n) override { real_->BorrarValor(n); }

   private:
    std::unique_ptr<ClaveAbierta> real_;
    RegistroQueFalla& falla_;
  };
  void Contar(const std::string& n) {
    // The comparison is for equality, so a single write is refused and later ones pass, including
    // text writes made while undoing. It throws ErrorInstalador, the type the save is expected to
    // let out.
    if (++escrituras_ == fallar_) throw ErrorInstalador("No se pudo escribir \"" + n + "\".");
  }
  RegistroWin32 real_;
  int fallar_;
  int escrituras_ = 0;
};

// Returns texts unchanged: the test is about which values are put back, not how they are ciphered.
class CifradoIdentidad final : public Cifrado {
 public:
  std::string EncriptarCadena(std::string_view t) override { return std::string(t); }
  std::string DesEncriptarCadena(std::string_view t) override { return std::string(t); }
};

class BitacoraMuda final : public Bitacora {
 public:
  void Anotar(std::string_view) override {}
};

// A save that fails part way puts back the values it wrote with the bytes they had, those that
// no UTF-8 text can carry included, and deletes those that were not there.
TEST(GuardadoFallido, RestituyeLosValoresAnterioresByteAByte) {
  const std::wstring modulo = L"Software\\Vantra\\Ravozo Qx 2023";
  // Only the 32-bit view is cleared, the one the values are planted in and read from; a missing
  // tree is ignored.
  const auto limpiar = [] {
    HKEY h = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software", 0, KEY_ALL_ACCESS | KEY_WOW64_32KEY, &h) ==
        ERROR_SUCCESS) {
      RegDeleteTreeW(h, L"Vantra");
      RegCloseKey(h);
    }
  };
  limpiar();
  HKEY h = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, modulo.c_str(), 0, nullptr, 0,
                            KEY_ALL_ACCESS | KEY_WOW64_32KEY, nullptr, &h, nullptr),
            ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExW(h, L"Servidor", 0, REG_SZ, reinterpret_cast<const BYTE*>(kTextoRaro),
                           sizeof kTextoRaro),
            ERROR_SUCCESS);
  // Two bytes hold "C" without a terminator, and the type is not the REG_SZ of a text write, so
  // both differences must survive the restore.
  ASSERT_EQ(RegSetValueExW(h, L"Tipo", 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(L"C"), 2),
            ERROR_SUCCESS);
  RegCloseKey(h);
  // Must name the same key as `modulo`: otherwise both snapshots would be empty and say nothing
  // about the planted values.
  const std::string ruta = std::string(kClaveVantra) + "\\" + kSubclaveModulo;
  RegistroWin32 real;
  const std::optional<ValorCrudo> servidor = real.LeerCrudo(ruta, kLectura32, "Servidor");
  const std::optional<ValorCrudo> tipo = real.LeerCrudo(ruta, kLectura32, "Tipo");

  // The sixth write ("Version Qx") fails: the five before it are put back.
  RegistroQueFalla falla(6);
  CifradoIdentidad cifrado;
  BitacoraMuda bitacora;
  ConfiguracionModulo c;
  c.FArchivos = "D:\\Conta\\Ravozo QX\\2023";
  c.FServidor = "SRV02";
  c.FTipo = "S";
  EXPECT_THROW((void)RegistroModulo(falla).Guardar(cifrado, c, 2, bitacora), ErrorInstalador);
  EXPECT_EQ(real.LeerCrudo(ruta, kLectura32, "Servidor"), servidor);
  EXPECT_EQ(real.LeerCrudo(ruta, kLectura32, "Tipo"), tipo);
  EXPECT_EQ(real.LeerCrudo(ruta, kLectura32, "Archivos"), std::nullopt);
  EXPECT_EQ(real.LeerCrudo(ruta, kLectura32, "Version Qx"), std::nullopt);
  // Reached whatever the EXPECTs above say; a failed ASSERT earlier on skips it, and the clearing
  // at the start of the next run then covers for it.
  limpiar();
}

}  // namespace
}  // namespace vqx
