# Optional Authenticode signature of the shipped exes (each preset signs its own).
# VQX_CERTIFICADO_FIRMA names a PKCS#12 file; its password is read at build time from the
# environment variable VQX_CLAVE_CERTIFICADO by cmake/firmar-exe.sh, so it never enters the
# cache, the build files or the build's output.
set(VQX_CERTIFICADO_FIRMA "" CACHE FILEPATH
    "PKCS#12 file to sign the installer with (password: environment VQX_CLAVE_CERTIFICADO)")
set(VQX_SELLO_TIEMPO "" CACHE STRING
    "RFC 3161 time-stamp server for the signature (empty: none)")

function(vqx_firmar objetivo)
  if(NOT VQX_CERTIFICADO_FIRMA)
    return()
  endif()
  if(NOT EXISTS "${VQX_CERTIFICADO_FIRMA}")
    message(FATAL_ERROR "VQX_CERTIFICADO_FIRMA: no existe ${VQX_CERTIFICADO_FIRMA}")
  endif()
  find_program(VQX_OSSLSIGNCODE osslsigncode)
  if(NOT VQX_OSSLSIGNCODE)
    message(FATAL_ERROR "No se encontró osslsigncode: instálelo (scripts/instalar-dependencias.sh).")
  endif()
  # After the link (and the strip that comes with it): the signature covers the final bytes.
  add_custom_command(TARGET ${objetivo} POST_BUILD
    COMMAND bash ${CMAKE_SOURCE_DIR}/cmake/firmar-exe.sh ${VQX_CERTIFICADO_FIRMA}
            $<TARGET_FILE:${objetivo}> ${VQX_SELLO_TIEMPO}
    VERBATIM)
endfunction()
