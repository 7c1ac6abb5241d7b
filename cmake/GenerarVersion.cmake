# The version with its build number, and the files that carry it: the header that the code and
# the resource script read, and the exe's manifest. Included at configure time and run again
# (cmake -P) at every build, so that a new commit gives a new number without configuring again;
# each file is rewritten only when its content changes.
#   VQX_FUENTE        the source tree
#   VQX_DESTINO       the folder of the generated files
#   VQX_VERSION_BASE  project(VERSION): the first numbers; missing ones are 0
# The build number, the fourth part: the build environment's VQX_NUMERO_COMPILACION when CI
# gives one, otherwise the source tree's commit count.
if(DEFINED ENV{VQX_NUMERO_COMPILACION} AND NOT "$ENV{VQX_NUMERO_COMPILACION}" STREQUAL "")
  set(_compilacion "$ENV{VQX_NUMERO_COMPILACION}")
  set(_origen "VQX_NUMERO_COMPILACION")
else()
  execute_process(COMMAND git -C "${VQX_FUENTE}" rev-list --count HEAD
                  OUTPUT_VARIABLE _compilacion RESULT_VARIABLE _git
                  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(NOT _git EQUAL 0)
    message(FATAL_ERROR "No se pudo contar los commits de ${VQX_FUENTE} para el número de "
                        "compilación: fije VQX_NUMERO_COMPILACION en el entorno de la compilación.")
  endif()
  set(_origen "la cantidad de commits")
endif()
# Each part of a Windows version is a 16-bit number.
if(NOT _compilacion MATCHES "^[0-9]+$" OR _compilacion GREATER 65535)
  message(FATAL_ERROR "Número de compilación \"${_compilacion}\" (${_origen}): debe ser un "
                      "número de 0 a 65535.")
endif()
math(EXPR _compilacion "${_compilacion}")  # no leading zeros

string(REPLACE "." ";" _numeros "${VQX_VERSION_BASE}.0.0")
list(SUBLIST _numeros 0 3 _numeros)
list(GET _numeros 0 VQX_VERSION_MAYOR)
list(GET _numeros 1 VQX_VERSION_MENOR)
list(GET _numeros 2 VQX_VERSION_PARCHE)
set(VQX_VERSION_REVISION ${_compilacion})
set(VQX_VERSION "${VQX_VERSION_MAYOR}.${VQX_VERSION_MENOR}.${VQX_VERSION_PARCHE}.${_compilacion}")
configure_file(${VQX_FUENTE}/cmake/version_producto.hpp.in ${VQX_DESTINO}/version_producto.hpp
               @ONLY)
configure_file(${VQX_FUENTE}/resources/manifiesto.xml.in ${VQX_DESTINO}/manifiesto.xml @ONLY)
