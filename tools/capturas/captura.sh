#!/bin/sh
# Takes the screenshots of tools/capturas/todas.guion into DIR with a build
# of the game, on a fresh data folder and the scenario tests' seed, so that
# two builds (before and after a change) can be held side by side with
# tools/compara_capturas.sh.
#
#   tools/capturas/captura.sh DIR [QUIMBALA]     (QUIMBALA: build/quimbala)
set -eu
[ $# -ge 1 ] || { echo "uso: $0 DIR [QUIMBALA]" >&2; exit 2; }
aqui=$(cd "$(dirname "$0")" && pwd)
guion="$aqui/todas.guion"
juego=${2:-"$aqui/../../build/quimbala"}
juego=$(cd "$(dirname "$juego")" && pwd)/$(basename "$juego")
mkdir -p "$1"
datos=$(mktemp -d "${TMPDIR:-/tmp}/quimbala-capturas.XXXXXX")
trap 'rm -rf "$datos"' EXIT
# The script names its pictures without a folder: they land where it runs.
cd "$1"
"$juego" --headless --data "$datos" --seed 1 --script "$guion"
echo "$(ls -1 ./*.png | wc -l) capturas en $(pwd)"
