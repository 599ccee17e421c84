# The game as a page: build-web/quimbala.html with its .js, .wasm, and the
# assets packed into quimbala.data, mounted at /assets/ where
# SDL_GetBasePath() ("/") leads the game; beside them what makes it an app on
# a phone's home screen that starts offline: quimbala.webmanifest, two icons
# and the service worker sw.js.

find_program(OGGENC oggenc REQUIRED)
find_program(RSVG_CONVERT rsvg-convert REQUIRED)

# ---- the sounds, as Ogg Vorbis ----
# The synthesiser still writes WAV (its tests and the desktop read those);
# the page carries each one encoded. The music was most of the download, so
# it goes at -q 0: the synthesiser leaves almost nothing above the encoder's
# cut at that quality (a fiftieth of a per cent of its energy over 14 kHz)
# and its two channels are nearly one, so a phone's speaker loses nothing
# there, while the page's first start is 0.28 MB lighter. The desktop, which
# downloads nothing, keeps -q 3.
get_directory_property(_sonidos_web DIRECTORY ${CMAKE_SOURCE_DIR}/assets/sonidos
  DEFINITION QUIMBALA_SONIDOS)
set(QUIMBALA_OGG_DIR ${CMAKE_BINARY_DIR}/sonidos-ogg)
set(QUIMBALA_OGG_CALIDAD_MUSICA 0 CACHE STRING "oggenc -q for the music")
set(QUIMBALA_OGG_CALIDAD_EFECTOS 3 CACHE STRING "oggenc -q for the effects")
set(_oggs)
foreach(_s IN LISTS _sonidos_web)
  set(_wav ${QUIMBALA_ASSETS_DIR}/sonidos/${_s}.wav)
  set(_ogg ${QUIMBALA_OGG_DIR}/${_s}.ogg)
  if(_s STREQUAL "musica")
    set(_q ${QUIMBALA_OGG_CALIDAD_MUSICA})
  else()
    set(_q ${QUIMBALA_OGG_CALIDAD_EFECTOS})
  endif()
  add_custom_command(OUTPUT ${_ogg}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${QUIMBALA_OGG_DIR}
    COMMAND ${OGGENC} --quiet -q ${_q} -o ${_ogg} ${_wav}
    DEPENDS ${_wav} VERBATIM)
  list(APPEND _oggs ${_ogg})
endforeach()
add_custom_target(sonidos_ogg DEPENDS ${_oggs})
add_dependencies(sonidos_ogg sonidos)

# ---- the home screen: the manifest and the maker's bag as the icon ----
set(_iconos)
foreach(_lado 192 512)
  math(EXPR _bolsa "${_lado} * 7 / 8")
  math(EXPR _margen "(${_lado} - ${_bolsa}) / 2")
  set(_icono ${CMAKE_BINARY_DIR}/icono-${_lado}.png)
  # The bag alone, nearly the whole square, where an icon is shown as drawn.
  add_custom_command(OUTPUT ${_icono}
    COMMAND ${RSVG_CONVERT} -w ${_bolsa} -h ${_bolsa} --page-width ${_lado}
      --page-height ${_lado} --left ${_margen} --top ${_margen}
      -o ${_icono} ${CMAKE_SOURCE_DIR}/assets/imagenes/fig10.svg
    DEPENDS ${CMAKE_SOURCE_DIR}/assets/imagenes/fig10.svg VERBATIM)
  list(APPEND _iconos ${_icono})
  # The maskable one fills its square with the purple and keeps the bag in
  # the middle, inside the circle (four fifths of the side across) that
  # every shape a phone cuts it to leaves whole.
  math(EXPR _bolsa "${_lado} / 2")
  math(EXPR _margen "(${_lado} - ${_bolsa}) / 2")
  set(_icono ${CMAKE_BINARY_DIR}/icono-mascara-${_lado}.png)
  add_custom_command(OUTPUT ${_icono}
    COMMAND ${RSVG_CONVERT} -w ${_bolsa} -h ${_bolsa} --page-width ${_lado}
      --page-height ${_lado} --left ${_margen} --top ${_margen} -b "#3a0d4a"
      -o ${_icono} ${CMAKE_SOURCE_DIR}/assets/imagenes/fig10.svg
    DEPENDS ${CMAKE_SOURCE_DIR}/assets/imagenes/fig10.svg VERBATIM)
  list(APPEND _iconos ${_icono})
endforeach()
set(_manifiesto ${CMAKE_BINARY_DIR}/quimbala.webmanifest)
add_custom_command(OUTPUT ${_manifiesto}
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/web/quimbala.webmanifest ${_manifiesto}
  DEPENDS ${CMAKE_SOURCE_DIR}/web/quimbala.webmanifest VERBATIM)
add_custom_target(pagina_app DEPENDS ${_iconos} ${_manifiesto})
add_dependencies(quimbala sonidos_ogg pagina_app)

# Asyncify rewrites the functions that may be on the stack while the game
# waits, so that the wait can return to the browser. Left to itself it takes
# every indirect call for one that may wait, which is nearly the whole
# program: a quarter more code to download. Only these ever are: the game's
# loop (main, with the two windowed loops inlined or not, emscripten's
# helpers that call through a pointer for it), the frame presented and the
# two places where SDL waits, in SDL_Delay and, through the renderer's
# function pointers, for the browser to show the frame (WebGL's or the
# software one's; what lies between is inlined into them). The record never
# syncs its file in a browser, which would wait too. Anything missed here
# stops the page at its first frame, which every browser test shows. A file,
# because the names hold what the command line splits.
set(_asyncify_solo
  main "dynCall_*" "*juegaEnVentana*" "*::corre*" "plataforma::Ventana::presenta*"
  SDL_Delay SDL_RenderPresent GLES2_RenderPresent SW_RenderPresent
  Emscripten_GLES_SwapWindow Emscripten_UpdateWindowFramebuffer)
list(JOIN _asyncify_solo "\n" _asyncify_solo)
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/asyncify_solo.txt CONTENT "${_asyncify_solo}\n")

# The code that builds the scenes, the record and the scripted driver never
# run in a player's frame: built for size they take 160 KB off the wasm (20
# under brotli). The frame's own code (the stage, the platform, the
# machine) built so would save 25 more but cost SDL's software renderer,
# the page's fallback without WebGL, a sixth more time per frame.
file(GLOB _solo_al_empezar CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/escenas/*.cpp
  ${CMAKE_SOURCE_DIR}/src/record/*.cpp ${CMAKE_SOURCE_DIR}/src/driver/*.cpp)
set_source_files_properties(${_solo_al_empezar} PROPERTIES COMPILE_OPTIONS -Oz)

set_target_properties(quimbala PROPERTIES SUFFIX ".html")
target_link_options(quimbala PRIVATE
  # Only ever a browser's page: no code for node or a shell.
  -sENVIRONMENT=web
  # The game's loop waits in SDL_Delay; asyncify turns each wait into a
  # return to the browser, so the page draws and takes touches meanwhile.
  -sASYNCIFY -sASYNCIFY_ONLY=@${CMAKE_BINARY_DIR}/asyncify_solo.txt
  # Debian's emscripten has no html-minifier.
  -sMINIFY_HTML=0
  # SDL's sound calls emscripten's functions named in this file from its
  # inline JavaScript, which cannot ask for them (emscripten's own SDL2 port
  # adds the same); a file, because their names begin with "$".
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/web/funciones_sdl.txt"
  # The save lives in the browser's IndexedDB, through emscripten's IDBFS;
  # the page's tests read the file system.
  -lidbfs.js -sEXPORTED_RUNTIME_METHODS=FS
  "SHELL:--shell-file ${CMAKE_SOURCE_DIR}/web/pagina.html"
  "SHELL:--preload-file ${QUIMBALA_ASSETS_DIR}/imagenes@/assets/imagenes"
  "SHELL:--preload-file ${QUIMBALA_ASSETS_DIR}/fuentes@/assets/fuentes"
  "SHELL:--preload-file ${QUIMBALA_OGG_DIR}@/assets/sonidos")

# The page is linked again when the shell or any asset changes.
set_property(TARGET quimbala APPEND PROPERTY LINK_DEPENDS
  ${CMAKE_SOURCE_DIR}/web/pagina.html ${CMAKE_SOURCE_DIR}/web/funciones_sdl.txt
  ${CMAKE_BINARY_DIR}/asyncify_solo.txt ${_salidas_fuentes} ${_salidas_svg} ${_oggs})

# The service worker's cache is named after what the page is made of, so
# that a new build replaces the old one on every phone that had it.
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/sw.js
  COMMAND ${CMAKE_COMMAND} -DDIR=${CMAKE_BINARY_DIR}
    -DPLANTILLA=${CMAKE_SOURCE_DIR}/web/sw.js -P ${CMAKE_SOURCE_DIR}/web/version_sw.cmake
  DEPENDS quimbala ${_iconos} ${_manifiesto} ${CMAKE_SOURCE_DIR}/web/sw.js
    ${CMAKE_SOURCE_DIR}/web/version_sw.cmake
  VERBATIM)
add_custom_target(trabajador_web ALL DEPENDS ${CMAKE_BINARY_DIR}/sw.js)

# The sound synthesiser runs at build time under node (the toolchain's
# emulator), writing its WAV files straight to disk; a failure fails the
# build. This emscripten would fetch() its .wasm by a file path, which node's
# fetch refuses: it is read synchronously instead.
target_link_options(sintetiza PRIVATE
  -sNODERAWFS=1 -sEXIT_RUNTIME=1 -sENVIRONMENT=node -sWASM_ASYNC_COMPILATION=0)

# ---- the page compressed, once, at build time ----
# Most of a phone's wait is the download: beside each file of the page that
# compresses, its Brotli (.br) and gzip (.gz) forms, for a server to send
# the one the browser takes (scripts/sirve_web.py does; the README says
# what another host needs). The icons are PNG and stay as they are. Brotli
# at its best takes seconds on the .data, but only when that changes.
find_program(BROTLI brotli REQUIRED)
find_program(GZIP gzip REQUIRED)
set(_comprimidos)
foreach(_f quimbala.html quimbala.js quimbala.wasm quimbala.data sw.js quimbala.webmanifest)
  set(_origen ${CMAKE_BINARY_DIR}/${_f})
  if(_f STREQUAL "sw.js")
    set(_de ${_origen})
  elseif(_f STREQUAL "quimbala.webmanifest")
    set(_de ${_manifiesto})
  else()
    # The link writes them all; its target stands for them.
    set(_de quimbala)
  endif()
  add_custom_command(OUTPUT ${_origen}.br
    COMMAND ${BROTLI} --force --quality=11 --lgwin=24 -o ${_origen}.br ${_origen}
    # Both tools give the copy its file's time; the build wants it newer.
    COMMAND ${CMAKE_COMMAND} -E touch ${_origen}.br
    DEPENDS ${_de} VERBATIM)
  # -n: no name nor time inside, so the same file compresses the same.
  add_custom_command(OUTPUT ${_origen}.gz
    COMMAND ${GZIP} -9 -n -k -f ${_origen}
    COMMAND ${CMAKE_COMMAND} -E touch ${_origen}.gz
    DEPENDS ${_de} VERBATIM)
  list(APPEND _comprimidos ${_origen}.br ${_origen}.gz)
endforeach()
add_custom_target(pagina_comprimida ALL DEPENDS ${_comprimidos})
