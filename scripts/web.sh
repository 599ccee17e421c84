#!/usr/bin/env bash
# The game in a browser: installs what is missing from Debian, builds SDL2,
# its image, font and sound libraries, FreeType and SQLite from Debian's own
# source packages with Debian's emscripten (once; each is kept in the cache
# with a stamp), builds the game into build-web/ and serves it on this machine.
#
#   scripts/web.sh               build, then serve build-web/ on localhost
#   scripts/web.sh --build-only  build and stop
#   scripts/web.sh --test        build, then the browser tests in headless Chromium
#                                (tests/web/prueba_web.mjs)
#
# QUIMBALA_WEB_CACHE   where the libraries are kept
#                      (default ${XDG_CACHE_HOME:-$HOME/.cache}/quimbala-web)
# QUIMBALA_WEB_PUERTO  the port to serve on (default 8080)
set -euo pipefail
cd "$(dirname "$0")/.."
raiz=$PWD

uso() {
    cat <<'FIN'
uso: scripts/web.sh [--build-only | --test]
  sin opciones   construye el juego para el navegador y lo sirve en localhost
  --build-only   solo lo construye, en build-web/
  --test         lo construye y lo prueba en Chromium, sin ventana: el menú, una tirada,
                 la partida tras recargar, sin red, sin almacén, página oculta,
                 dos pestañas, el toque, la página comprimida (br, gzip), la barra de
                 carga, sin WebAssembly, sin IndexedDB y el teléfono en vertical
Variables: QUIMBALA_WEB_CACHE (dónde se guardan las bibliotecas),
           QUIMBALA_WEB_PUERTO (el puerto; 8080 si no se dice)
FIN
}

modo=sirve
for a in "$@"; do
    case "$a" in
        --build-only) modo=construye ;;
        --test) modo=prueba ;;
        -h | --help) uso; exit 0 ;;
        *) echo "Opción desconocida: $a" >&2; uso >&2; exit 2 ;;
    esac
done

cache=${QUIMBALA_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/quimbala-web}
prefijo=$cache/prefijo
# The web preset reads the cache from here, so it finds the same libraries.
export QUIMBALA_WEB_CACHE=$cache
# Emscripten's JavaScript tools need acorn, which Debian keeps here.
export NODE_PATH=/usr/share/nodejs

# ---- Debian packages, only those missing ----

como_root() {
    if [ "$(id -u)" -eq 0 ]; then
        "$@"
    elif command -v sudo >/dev/null 2>&1 && { sudo -n true 2>/dev/null || [ -t 0 ]; }; then
        sudo "$@"
    else
        echo "Hace falta ser root o tener sudo para: $*" >&2
        exit 1
    fi
}

apt_actualizado=no
actualiza_apt() {
    [ "$apt_actualizado" = si ] && return
    como_root apt-get update -qq
    apt_actualizado=si
}

instala() {
    local faltan=() p
    for p in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
            faltan+=("$p")
        fi
    done
    [ ${#faltan[@]} -eq 0 ] && return
    echo "Instalando: ${faltan[*]}"
    actualiza_apt
    como_root env DEBIAN_FRONTEND=noninteractive \
        apt-get install -y -qq --no-install-recommends "${faltan[@]}" >/dev/null
}

# emscripten and the tools the libraries' builds use; tcl and a host C
# compiler make SQLite's single-file source; the fonts are copied into the
# game's assets as on the desktop, cut down with python3-fonttools; the
# page's sounds are encoded with oggenc and its icons drawn with
# rsvg-convert; brotli and gzip compress the page for the download.
instala emscripten cmake ninja-build make gcc tcl dpkg-dev xz-utils python3 \
    fonts-dseg fonts-lobster fonts-dejavu-core python3-fonttools vorbis-tools \
    librsvg2-bin brotli gzip
if [ "$modo" = prueba ]; then
    instala chromium
    # Some machines have a node that carries its own npm.
    command -v npm >/dev/null 2>&1 || instala npm
fi

# ---- the libraries, from Debian's source packages ----

# apt-get source needs deb-src lines; a stock Debian 12 has only deb ones.
activa_fuentes_deb() {
    apt-get source --print-uris -qq libsdl2 >/dev/null 2>&1 && return
    if ! grep -rqsE '^[[:space:]]*(deb-src[[:space:]]|Types:.*deb-src)' \
        /etc/apt/sources.list /etc/apt/sources.list.d/; then
        local nuevo=/etc/apt/sources.list.d/quimbala-fuentes
        echo "Activando los paquetes fuente de Debian ($nuevo.*)"
        if [ -f /etc/apt/sources.list.d/debian.sources ]; then
            sed 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
                como_root tee "$nuevo.sources" >/dev/null
        elif [ -f /etc/apt/sources.list ]; then
            sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' /etc/apt/sources.list |
                como_root tee "$nuevo.list" >/dev/null
        fi
    fi
    apt_actualizado=no
    actualiza_apt
    apt-get source --print-uris -qq libsdl2 >/dev/null 2>&1 || {
        echo "apt-get source no encuentra los paquetes fuente de Debian." >&2
        exit 1
    }
}

# Each library: its configure-and-install recipe, run in an empty build folder
# with the unpacked (and patched) Debian source as $1.

cmake_web() {
    local fuente=$1
    shift
    emcmake cmake -S "$fuente" -B . -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefijo" -DCMAKE_PREFIX_PATH="$prefijo" \
        -DCMAKE_FIND_ROOT_PATH="$prefijo" -DBUILD_SHARED_LIBS=OFF "$@"
    cmake --build .
    cmake --install .
}

receta_sdl2() {
    cmake_web "$1" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
}

receta_freetype() {
    # The game draws plain TrueType and OpenType faces: no compressed or
    # colour fonts, no shaping.
    cmake_web "$1" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
        -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
}

receta_sdl2_image() {
    # Every picture of the game is an SVG.
    local f formatos=()
    for f in AVIF BMP GIF JPG JXL LBM PCX PNG PNM QOI TGA TIF WEBP XCF XPM XV; do
        formatos+=("-DSDL2IMAGE_$f=OFF")
    done
    cmake_web "$1" -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
        -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_TESTS=OFF -DSDL2IMAGE_SVG=ON "${formatos[@]}"
}

receta_sdl2_ttf() {
    cmake_web "$1" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF
}

receta_sdl2_mixer() {
    # The page's sounds and music are Ogg Vorbis, decoded by the stb_vorbis
    # that SDL2_mixer's own source carries; WAV stays for anything else.
    cmake_web "$1" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
        -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF \
        -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF \
        -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_WAVE=ON
}

receta_sqlite() {
    # Debian's source is SQLite's full tree: its own host tools write the
    # single-file source, which emscripten then compiles. The browser page
    # runs no threads and loads no extensions; the record is two small tables
    # read by plain statements, so what SQLite's own notes list as safe to
    # leave out of the single file goes too, and it is built for size.
    "$1/configure" --disable-tcl --disable-readline >/dev/null
    make -j"$(nproc)" sqlite3.c sqlite3.h
    emcc -Oz -c sqlite3.c -o sqlite3.o \
        -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_OMIT_JSON \
        -DSQLITE_OMIT_DEPRECATED -DSQLITE_OMIT_SHARED_CACHE \
        -DSQLITE_OMIT_PROGRESS_CALLBACK -DSQLITE_OMIT_DECLTYPE \
        -DSQLITE_DEFAULT_MEMSTATUS=0 -DSQLITE_DQS=0 -DSQLITE_MAX_EXPR_DEPTH=0 \
        -DSQLITE_LIKE_DOESNT_MATCH_BLOBS
    emar rcs libsqlite3.a sqlite3.o
    mkdir -p "$prefijo/include" "$prefijo/lib"
    cp sqlite3.h "$1/src/sqlite3ext.h" "$prefijo/include/"
    cp libsqlite3.a "$prefijo/lib/"
}

# The stamp of a library says the Debian version it was built from and a
# fingerprint of its recipe, the compiler and the libraries it was built on:
# a change to any of them builds it again.
huella() {
    local receta=$1
    shift
    {
        declare -f cmake_web "$receta"
        emcc --version | head -1
        local d
        for d in "$@"; do cat "$cache/sellos/$d"; done
    } | sha256sum | cut -c1-16
}

construye_biblioteca() {
    local nombre=$1 paquete=$2
    shift 2
    local receta=receta_$nombre sello=$cache/sellos/$nombre
    local firma
    firma=$(huella "$receta" "$@")
    if [ -f "$sello" ] && [ "$(sed -n 2p "$sello")" = "$firma" ]; then return; fi

    activa_fuentes_deb
    local fuentes=$cache/fuentes/$paquete obra=$cache/obra/$nombre
    local registro=$cache/registro/$nombre.txt
    rm -rf "$fuentes" "$obra" "$sello"
    mkdir -p "$fuentes" "$obra" "$cache/sellos" "$cache/registro"
    local t0=$SECONDS
    (cd "$fuentes" && apt-get source -qq "$paquete") >"$registro" 2>&1 || {
        cat "$registro" >&2
        exit 1
    }
    local dsc version fuente
    dsc=$(ls "$fuentes"/*.dsc)
    version=$(sed -n 's/^Version: //p' "$dsc")
    fuente=$(find "$fuentes" -mindepth 1 -maxdepth 1 -type d)
    echo "Construyendo $nombre $version (de $paquete) en $cache"
    if ! (cd "$obra" && "$receta" "$fuente") >>"$registro" 2>&1; then
        tail -40 "$registro" >&2
        echo "Falló la construcción de $nombre; el registro completo: $registro" >&2
        exit 1
    fi
    printf '%s %s\n%s\n' "$paquete" "$version" "$firma" >"$sello"
    rm -rf "$fuentes" "$obra"
    echo "  $nombre listo en $((SECONDS - t0)) s"
}

t_bibliotecas=$SECONDS
construye_biblioteca sdl2 libsdl2
construye_biblioteca freetype freetype
construye_biblioteca sdl2_image libsdl2-image sdl2
construye_biblioteca sdl2_ttf libsdl2-ttf sdl2 freetype
construye_biblioteca sdl2_mixer libsdl2-mixer sdl2
construye_biblioteca sqlite sqlite3
t_bibliotecas=$((SECONDS - t_bibliotecas))
[ "$t_bibliotecas" -gt 1 ] && echo "Bibliotecas listas en $t_bibliotecas s"

# ---- the game ----

t_juego=$SECONDS
cmake --preset web >/dev/null
cmake --build --preset web
echo "Juego construido en $((SECONDS - t_juego)) s: $raiz/build-web/quimbala.html"

case "$modo" in
    construye) ;;
    prueba)
        cd tests/web
        # The test's one dependency, at the version its lock file pins;
        # Lighthouse, a development dependency, is for mide_lighthouse.mjs
        # on demand and never holds the tests up.
        if [ ! -d node_modules/playwright-core ] || [ package-lock.json -nt node_modules ]; then
            npm ci --omit=dev --no-audit --no-fund --loglevel=error
            touch node_modules
        fi
        exec node prueba_web.mjs "$raiz/build-web"
        ;;
    sirve)
        puerto=${QUIMBALA_WEB_PUERTO:-8080}
        echo "Sirviendo build-web/ en http://localhost:$puerto/quimbala.html (Ctrl+C para parar)"
        # The page's own server: each file compressed as the browser takes it.
        exec python3 scripts/sirve_web.py --puerto "$puerto" "$raiz/build-web"
        ;;
esac
