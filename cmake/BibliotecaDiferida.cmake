# System libraries that an exe loads only when it first calls them (cmake/biblioteca-diferida.sh
# makes their delay-load import libraries from the toolchain's own): a run that never calls into
# them never maps them.
find_program(VQX_NM ${VQX_TRIPLE}-nm REQUIRED)
find_program(VQX_DLLTOOL ${VQX_TRIPLE}-dlltool REQUIRED)

math(EXPR VQX_BITS "${CMAKE_SIZEOF_VOID_P} * 8")

function(vqx_cargar_al_llamar objetivo)
  foreach(nombre IN LISTS ARGN)
    find_library(VQX_IMPORTACION_${nombre} NAMES lib${nombre}.a REQUIRED)
    set(salida ${CMAKE_CURRENT_BINARY_DIR}/lib${nombre}_al_llamar.a)
    add_custom_command(OUTPUT ${salida}
      COMMAND bash ${CMAKE_SOURCE_DIR}/cmake/biblioteca-diferida.sh ${VQX_NM} ${VQX_DLLTOOL}
              ${VQX_IMPORTACION_${nombre}} ${nombre}.dll ${salida} ${VQX_BITS}
      DEPENDS ${CMAKE_SOURCE_DIR}/cmake/biblioteca-diferida.sh ${VQX_IMPORTACION_${nombre}}
      VERBATIM)
    add_custom_target(${objetivo}_${nombre}_al_llamar DEPENDS ${salida})
    add_dependencies(${objetivo} ${objetivo}_${nombre}_al_llamar)
    # Ahead of the library's own import library on the link line: it answers every call first.
    target_link_libraries(${objetivo} PRIVATE ${salida})
  endforeach()
endfunction()
