# Installs the game into an empty prefix, as a user or a package would, and
# checks that the installed program has what it needs there and finds it:
#   - every run-time asset of the build tree is installed, the sounds as Ogg
#     Vorbis and the fonts as links to the files of Debian's font packages,
#     with the manual page, the package's copyright and changelog, the menu
#     entry, the metadata and the icons at the size their folder names;
#   - the menu entry and the metadata pass their validators;
#   - the installed program says its version;
#   - a short script played by the installed program draws the same menu,
#     pixel for pixel, as the build tree's program, and warns of nothing.
#
# cmake -DCONSTRUCCION=build -DQUIMBALA=build/quimbala -DGUION=menu.guion
#       -DDESTINO=scratch -DID=app.id -DVERSION=x.y -P prueba_instalacion.cmake

cmake_minimum_required(VERSION 3.25)

function(falla)
  string(CONCAT texto ${ARGN})
  message(FATAL_ERROR "${texto}")
endfunction()

function(corre)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE salida
    ERROR_VARIABLE errores)
  if(NOT rc EQUAL 0)
    falla("${ARGN}\nterminó con ${rc}:\n${salida}${errores}")
  endif()
  set(salida "${salida}" PARENT_SCOPE)
  set(errores "${errores}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${DESTINO})
set(prefijo ${DESTINO}/prefijo)
corre(${CMAKE_COMMAND} --install ${CONSTRUCCION} --prefix ${prefijo})

# ---- what is installed ----

# The sounds are installed as Ogg Vorbis, the fonts as links to the files of
# Debian's font packages.
set(datos ${prefijo}/share/quimbala)
file(GLOB_RECURSE construidos RELATIVE ${CONSTRUCCION}/assets ${CONSTRUCCION}/assets/*)
file(GLOB_RECURSE instalados LIST_DIRECTORIES false RELATIVE ${datos} ${datos}/*)
foreach(f IN LISTS construidos)
  string(REGEX REPLACE "^(sonidos/.*)\\.wav$" "\\1.ogg" f "${f}")
  if(NOT f IN_LIST instalados)
    falla("no se ha instalado ${f} en ${datos}")
  endif()
endforeach()
foreach(f IN LISTS instalados)
  if(f MATCHES "\\.wav$")
    falla("${datos}/${f}: el juego instalado lleva sus sonidos en Ogg")
  endif()
endforeach()
foreach(f sonidos/musica.ogg fuentes/lcd.ttf imagenes/fig10.svg)
  if(NOT f IN_LIST instalados)
    falla("falta ${datos}/${f}")
  endif()
endforeach()
# An Ogg Vorbis stream starts with the page mark "OggS".
file(READ ${datos}/sonidos/musica.ogg marca HEX LIMIT 4)
if(NOT marca STREQUAL "4f676753")
  falla("${datos}/sonidos/musica.ogg no es Ogg")
endif()
file(GLOB fuentes ${datos}/fuentes/*)
if(NOT fuentes)
  falla("no hay fuentes en ${datos}/fuentes")
endif()
foreach(f IN LISTS fuentes)
  if(NOT IS_SYMLINK ${f})
    falla("${f} es una copia, no un enlace a la fuente de su paquete")
  endif()
  file(REAL_PATH ${f} destino)
  execute_process(COMMAND dpkg-query -S ${destino} RESULT_VARIABLE rc
    OUTPUT_QUIET ERROR_QUIET)
  if(NOT EXISTS ${destino} OR NOT rc EQUAL 0)
    falla("${f} no lleva a un fichero de un paquete de Debian: ${destino}")
  endif()
endforeach()

# The manual page and the package's documents.
set(doc ${prefijo}/share/doc/quimbala)
foreach(f ${prefijo}/share/man/man6/quimbala.6.gz ${doc}/changelog.gz)
  file(READ ${f} marca HEX LIMIT 2)
  if(NOT marca STREQUAL "1f8b")
    falla("${f} falta o no es gzip")
  endif()
endforeach()
file(STRINGS ${doc}/copyright formato LIMIT_COUNT 1)
if(NOT formato MATCHES "^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/$")
  falla("${doc}/copyright no es del formato de Debian: ${formato}")
endif()

set(iconos ${prefijo}/share/icons/hicolor)
if(NOT EXISTS ${iconos}/scalable/apps/${ID}.svg)
  falla("falta el icono SVG")
endif()
foreach(n 48 128 256 512)
  set(png ${iconos}/${n}x${n}/apps/${ID}.png)
  if(NOT EXISTS ${png})
    falla("falta el icono de ${n} px")
  endif()
  # A PNG's width and height are the first two words of its header chunk.
  file(READ ${png} cabecera HEX OFFSET 16 LIMIT 8)
  string(SUBSTRING "${cabecera}" 0 8 ancho)
  string(SUBSTRING "${cabecera}" 8 8 alto)
  math(EXPR ancho "0x${ancho}")
  math(EXPR alto "0x${alto}")
  if(NOT ancho EQUAL n OR NOT alto EQUAL n)
    falla("el icono de ${n} px mide ${ancho} x ${alto}")
  endif()
endforeach()

# ---- the menu entry and the metadata, as the desktop's tools read them ----

find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
find_program(APPSTREAMCLI appstreamcli)
if(NOT DESKTOP_FILE_VALIDATE OR NOT APPSTREAMCLI)
  falla("faltan desktop-file-validate o appstreamcli: ejecuta scripts/prepara.sh")
endif()
set(entrada ${prefijo}/share/applications/${ID}.desktop)
corre(${DESKTOP_FILE_VALIDATE} ${entrada})
if(NOT salida STREQUAL "")
  falla("desktop-file-validate ${entrada}:\n${salida}")
endif()
file(STRINGS ${entrada} icono REGEX "^Icon=")
if(NOT icono STREQUAL "Icon=${ID}")
  falla("la entrada del menú no nombra el icono instalado: ${icono}")
endif()
corre(${APPSTREAMCLI} validate --no-net --pedantic ${prefijo}/share/metainfo/${ID}.metainfo.xml)

# ---- the installed program ----

set(programa ${prefijo}/games/quimbala)
corre(${programa} --version)
if(NOT salida STREQUAL "quimbala ${VERSION}\n")
  falla("--version dice: ${salida}")
endif()

# The same script with each program, each in a folder of its own: the
# installed one can only have drawn the same menu from the same assets.
foreach(quien instalado construido)
  if(quien STREQUAL instalado)
    set(exe ${programa})
  else()
    set(exe ${QUIMBALA})
  endif()
  file(MAKE_DIRECTORY ${DESTINO}/${quien})
  execute_process(COMMAND ${exe} --headless --data ${DESTINO}/${quien}/datos --seed 1
      --script ${GUION}
    WORKING_DIRECTORY ${DESTINO}/${quien}
    RESULT_VARIABLE rc OUTPUT_VARIABLE salida ERROR_VARIABLE errores)
  if(NOT rc EQUAL 0 OR NOT errores STREQUAL "")
    falla("${quien}: el guion terminó con ${rc}:\n${salida}${errores}")
  endif()
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files
  ${DESTINO}/instalado/menu.png ${DESTINO}/construido/menu.png RESULT_VARIABLE distintos)
if(distintos)
  falla("el programa instalado no dibuja el menú como el del árbol de construcción: "
    "${DESTINO}/instalado/menu.png, ${DESTINO}/construido/menu.png")
endif()
