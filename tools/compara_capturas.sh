#!/bin/sh
# Holds two folders of screenshots side by side, picture by picture (the same
# names in both), and says for each the share of its pixels that differ by
# more than a small tolerance:
#  - "todos": every pixel against the same pixel of the other picture
#    (ImageMagick's compare -metric AE -fuzz 8%);
#  - "sin bordes": a pixel only counts when it lies outside every value that
#    the other picture has within one pixel of it, channel by channel, by more
#    than the tolerance, both ways. An edge that the rasteriser puts a
#    fraction of a pixel elsewhere moves every edge of the screen by a shade,
#    a few per cent of the pixels; what is really drawn otherwise (a picture
#    missing, moved, another colour) still counts, all but its outline.
# Fails if any picture differs by more than MAX per cent ("sin bordes", or
# "todos" with --estricto), is missing from one folder or has another size.
#
#   tools/compara_capturas.sh [--estricto] ANTES DESPUES [MAX%]      (MAX: 0.5)
#
# Needs ImageMagick (Debian: apt-get install imagemagick). QUIMBALA_FUZZ
# changes the tolerance (default 8%).
set -u
estricto=no
if [ "${1:-}" = --estricto ]; then
    estricto=si
    shift
fi
[ $# -ge 2 ] || { echo "uso: $0 [--estricto] ANTES DESPUES [MAX%]" >&2; exit 2; }
antes=$1 despues=$2 max=${3:-0.5} fuzz=${QUIMBALA_FUZZ:-8%}
for programa in compare convert identify; do
    command -v $programa >/dev/null 2>&1 || {
        echo "falta $programa de ImageMagick (apt-get install imagemagick)" >&2
        exit 2
    }
done
[ -d "$antes" ] && [ -d "$despues" ] || { echo "$antes o $despues no es una carpeta" >&2; exit 2; }
tmp=$(mktemp -d "${TMPDIR:-/tmp}/compara-capturas.XXXXXX")
trap 'rm -rf "$tmp"' EXIT

# Pixels of $1 outside the range of $2's 3 x 3 neighbourhood by more than
# the tolerance, in any channel, as a white mask in $3.
fuera() {
    convert "$2" -morphology Erode Square:1 "$tmp/min.png" &&
    convert "$2" -morphology Dilate Square:1 "$tmp/max.png" &&
    convert "$tmp/min.png" "$1" -compose Minus_Src -composite "$tmp/bajo.png" &&
    convert "$1" "$tmp/max.png" -compose Minus_Src -composite "$tmp/sobre.png" &&
    convert "$tmp/bajo.png" "$tmp/sobre.png" -compose Lighten -composite \
        -separate -evaluate-sequence max -threshold "$fuzz" "$3"
}

printf '%-32s %22s %22s\n' "" "todos" "sin bordes"
fallos=0 vistas=0 vistos=" "
for a in "$antes"/*.png "$despues"/*.png; do
    [ -e "$a" ] || continue
    nombre=$(basename "$a")
    # each name once, from whichever folder lists it first
    case "$vistos" in *" $nombre "*) continue ;; esac
    vistos="$vistos$nombre "
    vistas=$((vistas + 1))
    if [ ! -e "$antes/$nombre" ] || [ ! -e "$despues/$nombre" ]; then
        printf '%-32s falta en %s\n' "$nombre" "$([ -e "$antes/$nombre" ] && echo "$despues" || echo "$antes")"
        fallos=$((fallos + 1))
        continue
    fi
    tam_a=$(identify -format '%w %h' "$antes/$nombre" 2>/dev/null)
    tam_d=$(identify -format '%w %h' "$despues/$nombre" 2>/dev/null)
    if [ -z "$tam_a" ] || [ "$tam_a" != "$tam_d" ]; then
        printf '%-32s tamaños distintos: %s / %s\n' "$nombre" "${tam_a:-ilegible}" "${tam_d:-ilegible}"
        fallos=$((fallos + 1))
        continue
    fi
    # compare writes the count on standard error and exits 1 when there is
    # any difference: only 2 is a failure of the tool itself.
    todos=$(compare -metric AE -fuzz "$fuzz" "$antes/$nombre" "$despues/$nombre" null: 2>&1)
    case $? in 0 | 1) ;; *)
        printf '%-32s compare falló: %s\n' "$nombre" "$todos"
        fallos=$((fallos + 1))
        continue ;;
    esac
    if ! fuera "$antes/$nombre" "$despues/$nombre" "$tmp/ida.png" ||
       ! fuera "$despues/$nombre" "$antes/$nombre" "$tmp/vuelta.png" ||
       ! bordes=$(convert "$tmp/ida.png" "$tmp/vuelta.png" -compose Lighten -composite \
                      -format '%[fx:round(mean*w*h)]' info:); then
        printf '%-32s convert falló\n' "$nombre"
        fallos=$((fallos + 1))
        continue
    fi
    set -- $tam_a
    linea=$(awk -v t="$todos" -v b="$bordes" -v n=$(($1 * $2)) -v max="$max" -v estricto=$estricto 'BEGIN {
        pt = 100 * t / n; pb = 100 * b / n
        juzgada = (estricto == "si") ? pt : pb
        marca = (juzgada > max) ? "  DISTINTA" : ""
        printf("%7.3f %% (%7d px) %7.3f %% (%7d px)%s", pt, t, pb, b, marca)
        exit (juzgada > max) ? 1 : 0 }')
    [ $? -eq 0 ] || fallos=$((fallos + 1))
    printf '%-32s %s\n' "$nombre" "$linea"
done
[ "$vistas" -gt 0 ] || { echo "no hay PNG en $antes ni en $despues" >&2; exit 2; }
cual=$([ $estricto = si ] && echo "en todos los píxeles" || echo "sin contar los bordes")
if [ "$fallos" -gt 0 ]; then
    echo "$fallos de $vistas capturas difieren en más del $max % ($cual, tolerancia $fuzz)"
    exit 1
fi
echo "las $vistas capturas coinciden: ninguna difiere en más del $max % ($cual, tolerancia $fuzz)"
