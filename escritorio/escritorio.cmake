# The game installed on a desktop, and its Debian package:
#
#   games/quimbala                  where Debian puts games
#   share/quimbala/                 imagenes/, fuentes/, sonidos/: the
#                                   run-time assets, found from games/ as
#                                   ../share/quimbala/; the fonts are links
#                                   to the files of Debian's font packages,
#                                   the sounds Ogg Vorbis
#   share/man/man6/quimbala.6.gz    made by help2man from --help
#   share/doc/quimbala/             copyright (DEP-5) and changelog.gz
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
set(_bin games)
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

# ---- the fonts: links to Debian's font packages, which the .deb depends on ----

# The build tree has copies under the game's own names (assets/assets.cmake);
# an installed game reads the font packages' files instead, so that their
# fixes reach it and their licences stay with them. The links are relative
# where the prefix is the fonts' own /usr (the package), so that they hold
# inside a chroot or an image; absolute elsewhere (a prefix in a home).
set(_enlaces_fuentes)
set(_paquetes_fuentes)
foreach(par IN LISTS QUIMBALA_FUENTES)
  string(REPLACE "=" ";" par_lista "${par}")
  list(GET par_lista 0 nombre)
  list(GET par_lista 1 origen)
  get_filename_component(ext "${origen}" EXT)
  execute_process(COMMAND dpkg-query -S "${origen}"
    OUTPUT_VARIABLE _de RESULT_VARIABLE _rc ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "Ningún paquete de Debian tiene ${origen}: el .deb no puede depender de él")
  endif()
  string(REGEX REPLACE ":.*" "" paquete "${_de}")
  if(NOT paquete IN_LIST _paquetes_fuentes)
    list(APPEND _paquetes_fuentes ${paquete})
  endif()
  list(APPEND _enlaces_fuentes "${nombre}${ext}=${origen}")
endforeach()
install(CODE "
  set(_dir \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${_share}/quimbala/fuentes\")
  file(MAKE_DIRECTORY \"\${_dir}\")
  foreach(par ${_enlaces_fuentes})
    string(REPLACE \"=\" \";\" par \"\${par}\")
    list(GET par 0 nombre)
    list(GET par 1 origen)
    if(CMAKE_INSTALL_PREFIX MATCHES \"(^|/_CPack_Packages/.*)/usr$\")
      file(RELATIVE_PATH destino /usr/${_share}/quimbala/fuentes \"\${origen}\")
    else()
      set(destino \"\${origen}\")
    endif()
    message(STATUS \"Enlace: \${_dir}/\${nombre} -> \${destino}\")
    file(REMOVE \"\${_dir}/\${nombre}\")
    file(CREATE_LINK \"\${destino}\" \"\${_dir}/\${nombre}\" SYMBOLIC)
  endforeach()")

# ---- the sounds: Ogg Vorbis, as the browser's ----

# The synthesiser writes WAV, which the headless tests read in the build tree;
# the installed game carries them as Ogg Vorbis (Debian's SDL2_mixer plays
# them through libvorbisfile), a tenth of the size. The desktop's player
# takes an Ogg file where one is there and the WAV otherwise.
find_program(OGGENC oggenc)
if(NOT OGGENC)
  message(FATAL_ERROR "Falta oggenc (paquete vorbis-tools): ejecuta scripts/prepara.sh")
endif()
set(QUIMBALA_OGG_CALIDAD_ESCRITORIO 3 CACHE STRING "oggenc -q de los sonidos instalados")
get_directory_property(_sonidos DIRECTORY ${PROJECT_SOURCE_DIR}/assets/sonidos
  DEFINITION QUIMBALA_SONIDOS)
set(_oggs)
foreach(s IN LISTS _sonidos)
  set(wav ${QUIMBALA_ASSETS_DIR}/sonidos/${s}.wav)
  set(ogg ${_dir_escritorio}/sonidos/${s}.ogg)
  add_custom_command(OUTPUT ${ogg}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${_dir_escritorio}/sonidos
    COMMAND ${OGGENC} --quiet -q ${QUIMBALA_OGG_CALIDAD_ESCRITORIO} -o ${ogg} ${wav}
    DEPENDS ${wav} VERBATIM)
  list(APPEND _oggs ${ogg})
endforeach()
add_custom_target(sonidos_escritorio ALL DEPENDS ${_oggs})
add_dependencies(sonidos_escritorio sonidos)
install(FILES ${_oggs} DESTINATION ${_share}/quimbala/sonidos)

# ---- the packaged build is hardened as Debian builds its packages ----

# PIE and relro are the defaults of Debian's compiler and linker; fortified
# calls and immediate binding are not. Every target of the project takes
# them, the libraries that go into the game as well; not a Debug build, where
# fortifying does nothing and the sanitizers run.
option(QUIMBALA_ENDURECIDO "Compilar con _FORTIFY_SOURCE, stack protector y -z now" ON)
function(_quimbala_endurece dir)
  get_property(objetivos DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t IN LISTS objetivos)
    get_target_property(tipo ${t} TYPE)
    if(tipo MATCHES "^(EXECUTABLE|STATIC_LIBRARY|OBJECT_LIBRARY|SHARED_LIBRARY)$")
      target_compile_options(${t} PRIVATE
        $<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2>
        -fstack-protector-strong -fstack-clash-protection)
      set_target_properties(${t} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    endif()
    if(tipo STREQUAL "EXECUTABLE")
      target_link_options(${t} PRIVATE LINKER:-z,relro LINKER:-z,now)
    endif()
  endforeach()
  get_property(hijas DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(h IN LISTS hijas)
    _quimbala_endurece(${h})
  endforeach()
endfunction()
if(QUIMBALA_ENDURECIDO)
  _quimbala_endurece(${PROJECT_SOURCE_DIR})
endif()

# ---- the manual page, from --help and --version ----

# Dated the day of the release, not of the build, and in UTF-8 for the accents.
execute_process(COMMAND date -u +%s -d "${QUIMBALA_FECHA_VERSION} 12:00"
  OUTPUT_VARIABLE QUIMBALA_EPOCA_VERSION OUTPUT_STRIP_TRAILING_WHITESPACE
  COMMAND_ERROR_IS_FATAL ANY)
find_program(HELP2MAN help2man)
if(NOT HELP2MAN)
  message(FATAL_ERROR "Falta help2man: ejecuta scripts/prepara.sh")
endif()
set(_man ${_dir_escritorio}/quimbala.6)
add_custom_command(OUTPUT ${_man}.gz
  COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8 SOURCE_DATE_EPOCH=${QUIMBALA_EPOCA_VERSION}
    ${HELP2MAN} --locale=C.UTF-8 --no-info --no-discard-stderr --section=6
    "--name=la máquina tragaperras de un bar" --output=${_man} $<TARGET_FILE:quimbala>
  COMMAND gzip -9nf ${_man}
  DEPENDS quimbala VERBATIM)
add_custom_target(manual_quimbala ALL DEPENDS ${_man}.gz)
install(FILES ${_man}.gz DESTINATION ${_share}/man/man6)

# ---- the package's documents: its copyright and its changelog ----

set(_mantenedor "Yarvel Games <quimbala@example.org>")
set(QUIMBALA_MANTENEDOR "${_mantenedor}" CACHE STRING
  "Quién mantiene el paquete .deb (Nombre <correo>)")
# A build folder from before the address was asked for kept a bare name,
# which dpkg and lintian refuse.
if(NOT QUIMBALA_MANTENEDOR MATCHES "^[^<>]+ <[^<>@ ]+@[^<> ]+>$")
  message(WARNING "QUIMBALA_MANTENEDOR (${QUIMBALA_MANTENEDOR}) no es \"Nombre <correo>\": "
    "se usa ${_mantenedor}")
  set(QUIMBALA_MANTENEDOR "${_mantenedor}" CACHE STRING
    "Quién mantiene el paquete .deb (Nombre <correo>)" FORCE)
endif()
set(QUIMBALA_LICENCIA "Propietaria" CACHE STRING
  "Nombre corto de la licencia del juego en el copyright del .deb")
set(QUIMBALA_LICENCIA_TEXTO "Todos los derechos reservados." CACHE STRING
  "Texto de la licencia del juego en el copyright del .deb")
set(CPACK_PACKAGE_VENDOR "Yarvel Games")
string(SUBSTRING ${QUIMBALA_FECHA_VERSION} 0 4 QUIMBALA_ANO)
execute_process(COMMAND date -u -R -d "${QUIMBALA_FECHA_VERSION} 12:00"
  OUTPUT_VARIABLE QUIMBALA_FECHA_CHANGELOG OUTPUT_STRIP_TRAILING_WHITESPACE
  COMMAND_ERROR_IS_FATAL ANY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/copyright.in ${_dir_escritorio}/copyright @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.in ${_dir_escritorio}/changelog @ONLY)
# A version without a Debian revision is a native package: its changelog is
# changelog.gz. -n keeps the file the same from one build to the next.
add_custom_command(OUTPUT ${_dir_escritorio}/changelog.gz
  COMMAND gzip -9nc ${_dir_escritorio}/changelog > ${_dir_escritorio}/changelog.gz
  DEPENDS ${_dir_escritorio}/changelog)
add_custom_target(changelog_quimbala ALL DEPENDS ${_dir_escritorio}/changelog.gz)
install(FILES ${_dir_escritorio}/copyright ${_dir_escritorio}/changelog.gz
  DESTINATION ${_share}/doc/quimbala)

# ---- the software centres' picture, taken by the game's own driver ----

# Taken at build time, headless, so that it shows the game as built; the
# metadata names it at QUIMBALA_URL_CAPTURAS, where it is to be published.
set(QUIMBALA_URL_CAPTURAS "https://yarvelgames.es/quimbala" CACHE STRING
  "Dónde se publica la captura que nombran los metadatos de AppStream")
set(_captura ${_dir_escritorio}/captura/captura.png)
add_custom_command(OUTPUT ${_captura}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${_dir_escritorio}/captura/datos
  COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
    $<TARGET_FILE:quimbala> --headless --data ${_dir_escritorio}/captura/datos --seed 1
    --script ${CMAKE_CURRENT_LIST_DIR}/captura.guion
  WORKING_DIRECTORY ${_dir_escritorio}/captura
  DEPENDS quimbala ${CMAKE_CURRENT_LIST_DIR}/captura.guion VERBATIM)
add_custom_target(captura_quimbala ALL DEPENDS ${_captura})
add_dependencies(captura_quimbala assets_quimbala sonidos)

# ---- the program, its assets, its menu entry and its metadata ----

install(TARGETS quimbala RUNTIME DESTINATION ${_bin})
# A stripped install (cpack's) also drops the compilers' notes, as dh_strip.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND ${CMAKE_OBJCOPY} --remove-section=.comment
      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${_bin}/quimbala\" COMMAND_ERROR_IS_FATAL ANY)
  endif()")
install(DIRECTORY ${QUIMBALA_ASSETS_DIR}/ DESTINATION ${_share}/quimbala
  PATTERN "*.wav" EXCLUDE PATTERN "*.ttf" EXCLUDE PATTERN "*.otf" EXCLUDE)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/${QUIMBALA_ID}.desktop
  DESTINATION ${_share}/applications)
configure_file(${CMAKE_CURRENT_LIST_DIR}/${QUIMBALA_ID}.metainfo.xml.in
  ${_dir_escritorio}/${QUIMBALA_ID}.metainfo.xml @ONLY)
install(FILES ${_dir_escritorio}/${QUIMBALA_ID}.metainfo.xml
  DESTINATION ${_share}/metainfo)

# ---- the Debian package: cpack -G DEB in the build folder ----

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quimbala)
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
# The fonts the game's links point at.
string(REPLACE ";" ", " CPACK_DEBIAN_PACKAGE_DEPENDS "${_paquetes_fuentes}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
include(CPack)
