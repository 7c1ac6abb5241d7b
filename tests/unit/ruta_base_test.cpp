#include "firebird/ruta_base.hpp"

#include <gtest/gtest.h>

#include "dobles.hpp"
#include "firebird/api_cliente.hpp"
#include "respuestas_servicio.hpp"

namespace vqx::prueba {
namespace {

using namespace vqx::fb;

std::vector<std::uint8_t> RespuestaConfiguracion(const std::string& base) {
  return Respuesta()
      .Texto(isc_info_svc_get_env, base)
      .Texto(isc_info_svc_get_env_lock, "C:\\ProgramData\\firebird/")
      .Texto(isc_info_svc_get_env_msg, base)
      .Texto(isc_info_svc_user_dbpath, "C:\\security2.fdb")
      .Fin();
}

TEST(RutaBaseFirebird, PideLaConfiguracionEnEsteOrden) {
  ServiciosFalsos servicios;
  servicios.clavesAceptadas = {"clave del host"};
  servicios.respuesta = RespuestaConfiguracion("C:\\FB/");
  RutaBaseFirebird(servicios, "clave del host");
  ASSERT_EQ(servicios.llamadas.size(), 1u);
  EXPECT_EQ(servicios.llamadas[0].servidor, "LocalHost");
  EXPECT_EQ(servicios.llamadas[0].usuario, "SYSDBA");
  EXPECT_EQ(servicios.llamadas[0].clave, "clave del host");
  EXPECT_EQ(servicios.llamadas[0].items, (std::vector<std::uint8_t>{53, 59, 60, 61, 58}));
}

TEST(RutaBaseFirebird, SoloLaPrimeraBarraSeVuelveInvertida) {
  const std::pair<const char*, const char*> casos[] = {
      {"C:\\Program Files\\Firebird\\Firebird_2_5/", "C:\\Program Files\\Firebird\\Firebird_2_5\\"},
      {"C:/Program Files/Firebird/Firebird_2_5/", "C:\\Program Files/Firebird/Firebird_2_5/"},
      {"/usr/lib/x86_64-linux-gnu/firebird/3.0/", "\\usr/lib/x86_64-linux-gnu/firebird/3.0/"},
      {"C:\\Firebird\\", "C:\\Firebird\\"},
      {"", ""},
  };
  for (const auto& [base, raiz] : casos) {
    ServiciosFalsos servicios;
    servicios.clavesAceptadas = {"c"};
    servicios.respuesta = RespuestaConfiguracion(base);
    EXPECT_EQ(RutaBaseFirebird(servicios, "c"), raiz) << base;
  }
}

TEST(RutaBaseFirebird, LosFallosLlegan) {
  ServiciosFalsos servicios;
  servicios.respuesta = RespuestaConfiguracion("C:\\FB/");
  servicios.clavesAceptadas = {"la de fabrica"};
  // A refused password: no second password here.
  EXPECT_THROW(RutaBaseFirebird(servicios, "la del host"), ErrorFirebird);
  EXPECT_EQ(servicios.llamadas.size(), 1u);

  const std::vector<std::uint8_t> malas[] = {
      Respuesta().Texto(isc_info_svc_get_env_lock, "C:\\x/").Fin(),  // no base location
      Respuesta().Byte(isc_info_truncated).Fin(),
      Respuesta().Texto(isc_info_svc_get_env, "C:\\FB/").SinFin(),
  };
  for (const auto& r : malas) {
    servicios.respuesta = r;
    EXPECT_THROW(RutaBaseFirebird(servicios, "la de fabrica"), ErrorInstalador);
  }
}

}  // namespace
}  // namespace vqx::prueba
