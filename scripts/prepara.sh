#!/usr/bin/env bash
# Installs what building, playing and testing quimbala need on Debian 12,
# only what is missing. Quiet when everything is there already. The icons are
# rasterised with rsvg-convert; appstreamcli and desktop-file-validate check
# the installed metadata; dpkg-dev and file let cpack make the .deb, oggenc
# (vorbis-tools) its sounds and help2man its manual page, lintian check it;
# python3-fonttools cuts the fonts down to the characters the game writes;
# libgmp-dev gives the odds tool its exact fractions.
set -euo pipefail

paquetes=(
  g++ cmake ninja-build pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libsqlite3-dev libgtest-dev
  fonts-dseg fonts-lobster fonts-dejavu-core python3-fonttools
  librsvg2-bin appstream desktop-file-utils dpkg-dev file
  vorbis-tools help2man lintian libgmp-dev
)

faltan=()
for p in "${paquetes[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    faltan+=("$p")
  fi
done
[ ${#faltan[@]} -eq 0 ] && exit 0

echo "Instalando: ${faltan[*]}"
if [ "$(id -u)" -eq 0 ]; then
  como=()
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
  como=(sudo)
elif command -v sudo >/dev/null 2>&1 && [ -t 0 ]; then
  como=(sudo)  # sudo will ask for the password
else
  echo "No se pueden instalar los paquetes: hace falta ser root o tener sudo." >&2
  echo "Instálalos a mano con: apt-get install ${faltan[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${como[@]}" apt-get update -qq
"${como[@]}" apt-get install -y -qq --no-install-recommends "${faltan[@]}" >/dev/null
