# Gathers the run-time assets beside the executable, in ${QUIMBALA_ASSETS_DIR}:
#   imagenes/  our SVG pictures, copied from the source tree
#   fuentes/   faces taken from Debian's font packages (see scripts/prepara.sh),
#              cut down to the characters the game writes
#   sonidos/   WAV files written by our synthesiser at build time

set(QUIMBALA_FUENTES
  lcd=/usr/share/fonts/truetype/dseg/DSEG7Classic-Bold.ttf
  titulo=/usr/share/fonts/opentype/lobster/lobster.otf
  texto=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
  texto_negrita=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)

# Each face is cut down to the characters the game writes (caracteres.py,
# recorta_fuente.py): the two DejaVu faces alone would be most of the page's
# download; tests/unit/prueba_fuentes.cpp holds every text the game shows to
# the cut faces. The full faces stay where Debian installs them, the paths
# above; a build for a package that takes them from Debian's font packages
# turns the cut off (-DQUIMBALA_FUENTES_RECORTADAS=OFF).
option(QUIMBALA_FUENTES_RECORTADAS
  "Recortar las fuentes a los caracteres que escribe el juego" ON)
if(QUIMBALA_FUENTES_RECORTADAS)
  # Debian's python3 holds fontTools (python3-fonttools); another python3
  # earlier on the PATH may not.
  find_program(QUIMBALA_PYTHON_SISTEMA python3 PATHS /usr/bin NO_DEFAULT_PATH)
  execute_process(COMMAND ${QUIMBALA_PYTHON_SISTEMA} -c "import fontTools.subset"
    RESULT_VARIABLE _sin_fonttools OUTPUT_QUIET ERROR_QUIET)
  if(NOT QUIMBALA_PYTHON_SISTEMA OR _sin_fonttools)
    message(FATAL_ERROR "Falta fontTools (paquete python3-fonttools): ejecuta scripts/prepara.sh")
  endif()
  file(GLOB_RECURSE _textos_del_juego CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/src/*.cpp ${PROJECT_SOURCE_DIR}/src/*.hpp
    ${PROJECT_SOURCE_DIR}/assets/escenas/*.cpp ${PROJECT_SOURCE_DIR}/assets/escenas/*.hpp
    ${PROJECT_SOURCE_DIR}/tests/guiones/*.guion ${PROJECT_SOURCE_DIR}/tools/capturas/*.guion)
  set(QUIMBALA_CARACTERES ${PROJECT_BINARY_DIR}/caracteres.txt)
  add_custom_command(OUTPUT ${QUIMBALA_CARACTERES}
    COMMAND ${QUIMBALA_PYTHON_SISTEMA} ${PROJECT_SOURCE_DIR}/assets/caracteres.py
      ${QUIMBALA_CARACTERES} ${_textos_del_juego}
    DEPENDS ${PROJECT_SOURCE_DIR}/assets/caracteres.py ${_textos_del_juego} VERBATIM)
endif()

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
  if(QUIMBALA_FUENTES_RECORTADAS)
    add_custom_command(OUTPUT ${destino}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${QUIMBALA_ASSETS_DIR}/fuentes
      COMMAND ${QUIMBALA_PYTHON_SISTEMA} ${PROJECT_SOURCE_DIR}/assets/recorta_fuente.py
        ${origen} ${QUIMBALA_CARACTERES} ${destino}
      DEPENDS ${origen} ${QUIMBALA_CARACTERES} ${PROJECT_SOURCE_DIR}/assets/recorta_fuente.py
      VERBATIM)
  else()
    add_custom_command(OUTPUT ${destino}
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${origen} ${destino}
      DEPENDS ${origen} VERBATIM)
  endif()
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
