# System libraries that an exe loads only when it first calls them (cmake/biblioteca-diferida.sh
# makes their delay-load import libraries from the toolchain's own): a run that never calls into
# them never maps them. The same in both builds. A library or function the runtime's helper
# cannot load raises its exception (0xC06D007E, 0xC06D007F), which ends the run through the
# unhandled-exception filter (PrepararFinAnormal) like any fault.
find_program(VQX_NM ${VQX_TRIPLE}-nm REQUIRED)
find_program(VQX_DLLTOOL ${VQX_TRIPLE}-dlltool REQUIRED)

math(EXPR VQX_BITS "${CMAKE_SIZEOF_VOID_P} * 8")

# The static libraries and object libraries that `objetivo` links, however deep, as their files.
function(vqx_archivos_enlazados objetivo salida)
  set(vistos "")
  set(pendientes ${objetivo})
  set(archivos "")
  while(pendientes)
    list(POP_FRONT pendientes t)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" t "${t}")
    if(NOT TARGET ${t} OR t IN_LIST vistos)
      continue()
    endif()
    list(APPEND vistos ${t})
    get_target_property(tipo ${t} TYPE)
    if(tipo STREQUAL "STATIC_LIBRARY")
      list(APPEND archivos $<TARGET_FILE:${t}>)
    elseif(tipo STREQUAL "OBJECT_LIBRARY")
      list(APPEND archivos $<TARGET_OBJECTS:${t}>)
    endif()
    foreach(propiedad LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
      get_target_property(enlazadas ${t} ${propiedad})
      if(enlazadas)
        list(APPEND pendientes ${enlazadas})
      endif()
    endforeach()
  endwhile()
  set(${salida} ${archivos} PARENT_SCOPE)
endfunction()

function(vqx_cargar_al_llamar objetivo)
  set(importaciones "")
  foreach(nombre IN LISTS ARGN)
    find_library(VQX_IMPORTACION_${nombre} NAMES lib${nombre}.a REQUIRED)
    list(APPEND importaciones ${VQX_IMPORTACION_${nombre}})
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
  # Each function in use named for the linker (cmake/referencias-diferidas.sh), written just
  # before each link from what that link takes in. A build output, never in the sources.
  set(referencias ${CMAKE_CURRENT_BINARY_DIR}/${objetivo}_al_llamar.ld)
  vqx_archivos_enlazados(${objetivo} archivos)
  add_custom_command(TARGET ${objetivo} PRE_LINK
    COMMAND bash ${CMAKE_SOURCE_DIR}/cmake/referencias-diferidas.sh ${VQX_NM} ${referencias}
            ${importaciones} -- $<TARGET_OBJECTS:${objetivo}> ${archivos}
    VERBATIM COMMAND_EXPAND_LISTS)
  target_link_options(${objetivo} PRIVATE LINKER:${referencias})
  set_property(TARGET ${objetivo} APPEND PROPERTY
               LINK_DEPENDS ${CMAKE_SOURCE_DIR}/cmake/referencias-diferidas.sh)
endfunction()
