# Secrets that must not live in the source: build settings compiled into one generated header.
# The defaults are for development only; release builds pass their own with -D.
set(VQX_CLAVE_FABRICA "masterkey" CACHE STRING
  "Firebird's factory-default SYSDBA password (documented default)")
set(VQX_CONSTANTE_ALTERNA "Qx8v2023" CACHE STRING
  "8-character constant whose encrypted form is the fallback SYSDBA password")
mark_as_advanced(VQX_CLAVE_FABRICA VQX_CONSTANTE_ALTERNA)

string(LENGTH "${VQX_CONSTANTE_ALTERNA}" _len)
if(NOT _len EQUAL 8)
  message(FATAL_ERROR "VQX_CONSTANTE_ALTERNA must have 8 characters")
endif()

set(VQX_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
configure_file(${CMAKE_SOURCE_DIR}/cmake/ajustes_secretos.hpp.in
  ${VQX_GENERATED_DIR}/ajustes_secretos.hpp @ONLY)

# The version: project VERSION and the build number (cmake/GenerarVersion.cmake), for the log,
# the usage, the exe's version resource and its manifest. Generated now, and again at every
# build (the target vqx_version, which whatever includes the files depends on).
set(VQX_FUENTE ${CMAKE_SOURCE_DIR})
set(VQX_DESTINO ${VQX_GENERATED_DIR})
set(VQX_VERSION_BASE ${PROJECT_VERSION})
include(${CMAKE_SOURCE_DIR}/cmake/GenerarVersion.cmake)
message(STATUS "Versión ${VQX_VERSION}")
add_custom_target(vqx_version
  COMMAND ${CMAKE_COMMAND} -DVQX_FUENTE=${CMAKE_SOURCE_DIR} -DVQX_DESTINO=${VQX_GENERATED_DIR}
          -DVQX_VERSION_BASE=${PROJECT_VERSION} -P ${CMAKE_SOURCE_DIR}/cmake/GenerarVersion.cmake
  BYPRODUCTS ${VQX_GENERATED_DIR}/version_producto.hpp ${VQX_GENERATED_DIR}/manifiesto.xml
  VERBATIM)
