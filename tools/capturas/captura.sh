#!/bin/sh
# Takes the screenshots of every tour in tools/capturas (*.guion) into DIR
# with a build of the game, each on a fresh data folder and the scenario
# tests' seed, so that two builds (before and after a change) can be held
# side by side with tools/compara_capturas.sh. The tours are written at
# 1280 x 930; W H takes them at another window size (2400 1080 for a wide
# phone, 1024 768 for a 4:3 tablet).
#
#   tools/capturas/captura.sh DIR [QUIMBALA [W H]]     (QUIMBALA: build/quimbala)
set -eu
[ $# -ge 1 ] || { echo "uso: $0 DIR [QUIMBALA [W H]]" >&2; exit 2; }
aqui=$(cd "$(dirname "$0")" && pwd)
juego=${2:-"$aqui/../../build/quimbala"}
juego=$(cd "$(dirname "$juego")" && pwd)/$(basename "$juego")
ancho=${3:-1280}
alto=${4:-930}
mkdir -p "$1"
trabajo=$(mktemp -d "${TMPDIR:-/tmp}/quimbala-capturas.XXXXXX")
trap 'rm -rf "$trabajo"' EXIT
# The scripts name their pictures without a folder: they land where they run.
cd "$1"
for guion in "$aqui"/*.guion; do
    nombre=$(basename "$guion")
    sed "s/^screenshot \(.*\) 1280 930\$/screenshot \1 $ancho $alto/" "$guion" >"$trabajo/$nombre"
    mkdir -p "$trabajo/datos-$nombre"
    "$juego" --headless --data "$trabajo/datos-$nombre" --seed 1 --script "$trabajo/$nombre"
done
echo "$(ls -1 ./*.png | wc -l) capturas en $(pwd)"
