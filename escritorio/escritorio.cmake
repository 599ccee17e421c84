# The game installed on a desktop, and its Debian package:
#
#   bin/quimbala
#   share/quimbala/                 imagenes/, fuentes/ (with the fonts'
#                                   licences), sonidos/: the run-time assets,
#                                   found from bin/ as ../share/quimbala/
#   share/applications/ID.desktop   the menu entry
#   share/metainfo/ID.metainfo.xml  what software centres show
#   share/icons/hicolor/            the maker's bag at 48, 128, 256 and 512
#                                   pixels and as the SVG itself
#
#   cmake --install build --prefix DIR
#   cd build && cpack -G DEB
#
# The scenes are compiled into the game: they need nothing installed.

set(QUIMBALA_ID es.yarvelgames.quimbala)
set(_dir_escritorio ${PROJECT_BINARY_DIR}/escritorio)
# Fixed, not GNUInstallDirs' choice: the game finds its assets from its own
# folder as ../share/quimbala/ (plataforma::directorioAssets).
set(_bin bin)
set(_share share)

# ---- icons: rasterised from our SVG at build time ----

find_program(RSVG_CONVERT rsvg-convert)
if(NOT RSVG_CONVERT)
  message(FATAL_ERROR "Falta rsvg-convert (paquete librsvg2-bin): ejecuta scripts/prepara.sh")
endif()
set(_icono_svg ${PROJECT_SOURCE_DIR}/assets/imagenes/fig10.svg)
set(QUIMBALA_TAMANOS_ICONO 48 128 256 512)
set(_iconos)
foreach(n IN LISTS QUIMBALA_TAMANOS_ICONO)
  set(png ${_dir_escritorio}/iconos/${n}x${n}/${QUIMBALA_ID}.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${_dir_escritorio}/iconos/${n}x${n}
    COMMAND ${RSVG_CONVERT} --width=${n} --height=${n} --output=${png} ${_icono_svg}
    DEPENDS ${_icono_svg} VERBATIM)
  list(APPEND _iconos ${png})
  install(FILES ${png} DESTINATION ${_share}/icons/hicolor/${n}x${n}/apps)
endforeach()
add_custom_target(iconos_quimbala ALL DEPENDS ${_iconos})
install(FILES ${_icono_svg} DESTINATION ${_share}/icons/hicolor/scalable/apps
  RENAME ${QUIMBALA_ID}.svg)

# ---- the fonts' licences, as their Debian packages ship them ----

# The fonts are copied under names of the game's own (assets/assets.cmake):
# the list says which file is which face, from which package.
set(_lista_fuentes "Las fuentes de esta carpeta vienen de paquetes de Debian.\n"
  "La licencia de cada paquete está en PAQUETE.copyright.\n\n")
set(_paquetes_fuentes)
foreach(par IN LISTS QUIMBALA_FUENTES)
  string(REPLACE "=" ";" par_lista "${par}")
  list(GET par_lista 0 nombre)
  list(GET par_lista 1 origen)
  get_filename_component(ext "${origen}" EXT)
  get_filename_component(original "${origen}" NAME)
  execute_process(COMMAND dpkg-query -S "${origen}"
    OUTPUT_VARIABLE _de RESULT_VARIABLE _rc ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "Ningún paquete de Debian tiene ${origen}: no se sabe su licencia")
  endif()
  string(REGEX REPLACE ":.*" "" paquete "${_de}")
  set(copyright /usr/share/doc/${paquete}/copyright)
  if(NOT EXISTS ${copyright})
    message(FATAL_ERROR "Falta la licencia de ${paquete}: ${copyright}")
  endif()
  string(APPEND _lista_fuentes "${nombre}${ext}: ${original}, del paquete ${paquete}\n")
  if(NOT paquete IN_LIST _paquetes_fuentes)
    list(APPEND _paquetes_fuentes ${paquete})
    install(FILES ${copyright} DESTINATION ${_share}/quimbala/fuentes
      RENAME ${paquete}.copyright)
  endif()
endforeach()
file(WRITE ${_dir_escritorio}/FUENTES.txt ${_lista_fuentes})
install(FILES ${_dir_escritorio}/FUENTES.txt DESTINATION ${_share}/quimbala/fuentes)

# ---- the program, its assets, its menu entry and its metadata ----

install(TARGETS quimbala RUNTIME DESTINATION ${_bin})
install(DIRECTORY ${QUIMBALA_ASSETS_DIR}/ DESTINATION ${_share}/quimbala)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/${QUIMBALA_ID}.desktop
  DESTINATION ${_share}/applications)
configure_file(${CMAKE_CURRENT_LIST_DIR}/${QUIMBALA_ID}.metainfo.xml.in
  ${_dir_escritorio}/${QUIMBALA_ID}.metainfo.xml @ONLY)
install(FILES ${_dir_escritorio}/${QUIMBALA_ID}.metainfo.xml
  DESTINATION ${_share}/metainfo)

# ---- the Debian package: cpack -G DEB in the build folder ----

set(QUIMBALA_MANTENEDOR "Yarvel Games" CACHE STRING
  "Quién mantiene el paquete .deb (Nombre <correo>)")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quimbala)
set(CPACK_PACKAGE_VENDOR "Yarvel Games")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "La máquina tragaperras de un bar")
set(CPACK_PACKAGE_DESCRIPTION
  "Quimbala es una máquina tragaperras de frutas como las de los bares de España:\n"
  "seis máquinas con bonos y calentamiento, juego por créditos y por bonos,\n"
  "retenciones, la escalera y el doble, minijuegos y un juego de memoria.\n"
  "Se juega con créditos del propio juego, sin dinero de verdad.")
string(CONCAT CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QUIMBALA_MANTENEDOR}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# What the binary links to, as dpkg-shlibdeps finds it.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
include(CPack)
