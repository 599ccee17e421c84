# Gathers the run-time assets beside the executable, in ${QUIMBALA_ASSETS_DIR}:
#   imagenes/  our SVG pictures, copied from the source tree
#   fuentes/   faces taken from Debian's font packages (see scripts/prepara.sh)
#   sonidos/   WAV files written by our synthesiser at build time

set(QUIMBALA_FUENTES
  lcd=/usr/share/fonts/truetype/dseg/DSEG7Classic-Bold.ttf
  lcd14=/usr/share/fonts/truetype/dseg/DSEG14Classic-Bold.ttf
  titulo=/usr/share/fonts/opentype/lobster/lobster.otf
  texto=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
  texto_negrita=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)

set(_salidas_fuentes)
foreach(par IN LISTS QUIMBALA_FUENTES)
  string(REPLACE "=" ";" par_lista "${par}")
  list(GET par_lista 0 nombre)
  list(GET par_lista 1 origen)
  if(NOT EXISTS "${origen}")
    message(FATAL_ERROR "Falta la fuente ${origen}: ejecuta scripts/prepara.sh")
  endif()
  get_filename_component(ext "${origen}" EXT)
  set(destino ${QUIMBALA_ASSETS_DIR}/fuentes/${nombre}${ext})
  add_custom_command(OUTPUT ${destino}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${origen} ${destino}
    DEPENDS ${origen} VERBATIM)
  list(APPEND _salidas_fuentes ${destino})
endforeach()

file(GLOB _svgs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/imagenes/*.svg)
set(_salidas_svg)
foreach(svg IN LISTS _svgs)
  get_filename_component(nombre "${svg}" NAME)
  set(destino ${QUIMBALA_ASSETS_DIR}/imagenes/${nombre})
  add_custom_command(OUTPUT ${destino}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${svg} ${destino}
    DEPENDS ${svg} VERBATIM)
  list(APPEND _salidas_svg ${destino})
endforeach()

add_custom_target(assets_quimbala ALL DEPENDS ${_salidas_fuentes} ${_salidas_svg})

if(EXISTS ${PROJECT_SOURCE_DIR}/assets/sonidos/CMakeLists.txt)
  add_subdirectory(assets/sonidos ${PROJECT_BINARY_DIR}/sintesis)
  add_dependencies(assets_quimbala sonidos)
endif()
