# The browser's SDL2, SDL2_image, SDL2_ttf, SDL2_mixer, FreeType and SQLite
# are not the system's: scripts/web.sh builds them from Debian's source
# packages into a cache outside the tree, and only there are they looked for.

set(QUIMBALA_WEB_CACHE "" CACHE PATH
  "Where scripts/web.sh keeps the browser's libraries (empty: the user's cache)")
if(QUIMBALA_WEB_CACHE)
  set(_cache_web "${QUIMBALA_WEB_CACHE}")
elseif(NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
  set(_cache_web "$ENV{XDG_CACHE_HOME}/quimbala-web")
else()
  set(_cache_web "$ENV{HOME}/.cache/quimbala-web")
endif()
set(QUIMBALA_WEB_PREFIJO "${_cache_web}/prefijo")
if(NOT EXISTS "${QUIMBALA_WEB_PREFIJO}/lib/libSDL2.a")
  message(FATAL_ERROR
    "Faltan las bibliotecas del navegador en ${QUIMBALA_WEB_PREFIJO}: "
    "ejecuta scripts/web.sh --build-only")
endif()
# Emscripten's toolchain searches only below its roots; the cache comes first,
# before the sysroot and its own SDL2 (a download-only port).
list(PREPEND CMAKE_FIND_ROOT_PATH "${QUIMBALA_WEB_PREFIJO}")
list(PREPEND CMAKE_PREFIX_PATH "${QUIMBALA_WEB_PREFIJO}")

# Without -fexceptions emscripten aborts at the first throw, and the game
# catches its own (a damaged save, a malformed script).
add_compile_options(-fexceptions)
add_link_options(-fexceptions -sALLOW_MEMORY_GROWTH=1)

# Built static, SDL2_image, SDL2_ttf and SDL2_mixer name their targets
# "...-static"; the game links to the names the desktop's packages give.
find_package(SDL2 REQUIRED)
foreach(_b SDL2_image SDL2_ttf SDL2_mixer)
  find_package(${_b} REQUIRED)
  if(NOT TARGET ${_b}::${_b})
    add_library(${_b}::${_b} INTERFACE IMPORTED)
    target_link_libraries(${_b}::${_b} INTERFACE ${_b}::${_b}-static)
  endif()
endforeach()

# Emscripten's linker runs JavaScript tools that need acorn, which Debian
# keeps out of node's default path; so a plain "cmake --build build-web"
# links too, not only the preset.
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
