# The game as a page: build-web/quimbala.html with its .js, .wasm, and the
# assets folder packed into quimbala.data, mounted at /assets/ where
# SDL_GetBasePath() ("/") leads the game.

set_target_properties(quimbala PROPERTIES SUFFIX ".html")
target_link_options(quimbala PRIVATE
  # The game's loop waits in SDL_Delay; asyncify turns each wait into a
  # return to the browser, so the page draws and takes touches meanwhile.
  -sASYNCIFY
  # Debian's emscripten has no html-minifier.
  -sMINIFY_HTML=0
  # SDL's sound calls emscripten's functions named in this file from its
  # inline JavaScript, which cannot ask for them (emscripten's own SDL2 port
  # adds the same); a file, because their names begin with "$".
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/web/funciones_sdl.txt"
  # The file system, for the page's test now and for keeping the save later.
  -sEXPORTED_RUNTIME_METHODS=FS
  "SHELL:--shell-file ${CMAKE_SOURCE_DIR}/web/pagina.html"
  "SHELL:--preload-file ${QUIMBALA_ASSETS_DIR}@/assets")

# The page is linked again when the shell or any asset changes.
get_directory_property(_wavs_web DIRECTORY ${CMAKE_SOURCE_DIR}/assets/sonidos DEFINITION _wavs)
set_property(TARGET quimbala APPEND PROPERTY LINK_DEPENDS
  ${CMAKE_SOURCE_DIR}/web/pagina.html ${CMAKE_SOURCE_DIR}/web/funciones_sdl.txt
  ${_salidas_fuentes} ${_salidas_svg} ${_wavs_web})

# The sound synthesiser runs at build time under node (the toolchain's
# emulator), writing its WAV files straight to disk; a failure fails the
# build. This emscripten would fetch() its .wasm by a file path, which node's
# fetch refuses: it is read synchronously instead.
target_link_options(sintetiza PRIVATE
  -sNODERAWFS=1 -sEXIT_RUNTIME=1 -sENVIRONMENT=node -sWASM_ASYNC_COMPILATION=0)
