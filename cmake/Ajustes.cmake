# Secrets that must not live in the source: build settings compiled into one generated header.
# The defaults are for development only; release builds pass their own with -D.
set(VQX_CLAVE_FABRICA "masterkey" CACHE STRING
  "Firebird's factory-default SYSDBA password (documented default)")
set(VQX_CONSTANTE_ALTERNA "Qx8v2023" CACHE STRING
  "8-character constant whose encrypted form is the fallback SYSDBA password")
set(VQX_CLAVE_CIFRADO
  "5f1c7a0d3e9b24c6817fa2d05be43c9901d8e6b7a4f3c2e15d0b9a8877665544" CACHE STRING
  "String-cipher key: 64 or 128 hex digits (AES-SIV with a 256- or 512-bit key)")
mark_as_advanced(VQX_CLAVE_FABRICA VQX_CONSTANTE_ALTERNA VQX_CLAVE_CIFRADO)

string(LENGTH "${VQX_CONSTANTE_ALTERNA}" _len)
if(NOT _len EQUAL 8)
  message(FATAL_ERROR "VQX_CONSTANTE_ALTERNA must have 8 characters")
endif()
string(LENGTH "${VQX_CLAVE_CIFRADO}" _len)
if(NOT (_len EQUAL 64 OR _len EQUAL 128) OR NOT VQX_CLAVE_CIFRADO MATCHES "^[0-9a-fA-F]+$")
  message(FATAL_ERROR "VQX_CLAVE_CIFRADO must be 64 or 128 hex digits")
endif()

set(VQX_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
configure_file(${CMAKE_SOURCE_DIR}/cmake/ajustes_secretos.hpp.in
  ${VQX_GENERATED_DIR}/ajustes_secretos.hpp @ONLY)
