#!/bin/sh
# What the real game costs in a window, as a player reaches it: under Xvfb, its
# window made as large as a screen of 1280 x 930 and then of 2400 x 1080 (what
# full screen gives), it plays the intro, sits on the menu, enters a machine,
# leaves it at rest and spins a few times. For each size it prints the peak
# resident memory (VmHWM), the share of one core the game took over 10 s on
# the idle menu and on the machine at rest (the X server's beside it, since it
# composes what the game presents), the start-up's time to the menu and the
# threads left once there. Figures from one run, no verdict: the machine is
# shared and noisy.
#
#   tools/mide_app.sh [QUIMBALA]      (QUIMBALA: build/quimbala)
#
# Needs Xvfb and xdotool (Debian: apt-get install xvfb xdotool). QUIMBALA_MIDE
# sets the seconds of each CPU look (default 10).
set -eu
aqui=$(cd "$(dirname "$0")" && pwd)
juego=${1:-"$aqui/../build/quimbala"}
segundos=${QUIMBALA_MIDE:-10}
for programa in Xvfb xdotool; do
    command -v $programa >/dev/null 2>&1 || {
        echo "falta $programa (apt-get install xvfb xdotool)" >&2
        exit 2
    }
done
trabajo=$(mktemp -d "${TMPDIR:-/tmp}/quimbala-mide.XXXXXX")
xvfb=
app=
limpia() {
    [ -n "$app" ] && kill "$app" 2>/dev/null || true
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
    rm -rf "$trabajo"
}
trap limpia EXIT
trap 'exit 130' INT TERM

# The tour: each "print scene" is a mark the measurer waits for on standard
# output (the driver flushes it), and the wait after it leaves time to look.
espera=$((segundos * 1000 + 3000))
cat >"$trabajo/tour.guion" <<EOF
wait 5500
expect scene MenuPrincipal
print scene
wait $espera
tap btnJugar
tap btnmaquina1
wait 3500
expect scene Juego
print scene
wait $espera
tap BottonStart
wait 4000
tap btncobrar
wait 2500
tap BottonStart
wait 4000
tap btncobrar
wait 2500
tap BottonStart
wait 4000
tap btncobrar
wait 2500
tap BottonStart
wait 4000
tap btncobrar
wait 2500
print scene
wait 2000
EOF

# Ticks of CPU (user + system) a process has used so far.
ticks() {
    awk '{ print $14 + $15 }' "/proc/$1/stat" 2>/dev/null || echo 0
}

# A free display number for a server of our own.
pantalla() {
    n=77
    while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
    echo $n
}

# Waits for line N of the game's output, or for the game to end.
esperaMarca() {
    while [ "$(grep -c '^línea' "$trabajo/salida" 2>/dev/null || true)" -lt "$1" ]; do
        kill -0 "$app" 2>/dev/null || return 1
        sleep 0.1
    done
}

# The share of a core (per cent) the game and the server took over the look.
miraCpu() {
    hz=$(getconf CLK_TCK)
    a0=$(ticks "$app") x0=$(ticks "$xvfb") t0=$(date +%s.%N)
    sleep "$segundos"
    a1=$(ticks "$app") x1=$(ticks "$xvfb") t1=$(date +%s.%N)
    awk -v a="$((a1 - a0))" -v x="$((x1 - x0))" -v t0="$t0" -v t1="$t1" -v hz="$hz" \
        'BEGIN { s = t1 - t0; printf "%.1f %% (Xvfb %.1f %%)", 100 * a / hz / s, 100 * x / hz / s }'
}

mide() {
    ancho=$1 alto=$2
    n=$(pantalla)
    Xvfb ":$n" -screen 0 "${ancho}x${alto}x24" -nolisten tcp >/dev/null 2>&1 &
    xvfb=$!
    while [ ! -e "/tmp/.X11-unix/X$n" ]; do sleep 0.05; done
    rm -rf "$trabajo/datos" "$trabajo/salida"
    mkdir -p "$trabajo/datos"
    inicio=$(date +%s.%N)
    DISPLAY=":$n" SDL_AUDIODRIVER=dummy "$juego" --data "$trabajo/datos" --seed 1 \
        --script "$trabajo/tour.guion" >"$trabajo/salida" 2>"$trabajo/errores" &
    app=$!
    # The whole screen, once the window is there: with no window manager
    # under Xvfb, F11 has nobody to ask, so the window is made that size.
    ventana=$(DISPLAY=":$n" xdotool search --sync --name '^Quimbala$' | head -n 1)
    DISPLAY=":$n" xdotool windowmove --sync "$ventana" 0 0 windowsize --sync "$ventana" "$ancho" "$alto"
    if ! esperaMarca 1; then
        echo "${ancho}x${alto}: el juego terminó antes del menú: $(tail -n 2 "$trabajo/errores")"
        app=
        kill "$xvfb" 2>/dev/null || true
        xvfb=
        return
    fi
    enMenu=$(date +%s.%N)
    hilos=$(awk '/^Threads/ { print $2 }' "/proc/$app/status" 2>/dev/null || echo "?")
    menu=$(miraCpu)
    esperaMarca 2 || true
    reposo=$(miraCpu)
    esperaMarca 3 || true
    pico=$(awk '/^VmHWM/ { printf "%.0f", $2 / 1024 }' "/proc/$app/status" 2>/dev/null || echo "?")
    salida=0
    wait "$app" || salida=$?
    app=
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
    xvfb=
    # The tour waits 5.5 s on the intro and the menu coming in: what is left is the start-up's.
    arranque=$(awk -v a="$inicio" -v b="$enMenu" 'BEGIN { printf "%.0f", 1000 * (b - a) - 5500 }')
    echo "${ancho}x${alto}:"
    echo "  pico de memoria (VmHWM):  ${pico} MiB"
    echo "  CPU, menú en reposo:      $menu"
    echo "  CPU, máquina en reposo:   $reposo"
    echo "  arranque (sin la intro):  ${arranque} ms; hilos en el menú: $hilos"
    [ "$salida" = 0 ] || echo "  (el guion terminó con $salida: $(tail -n 2 "$trabajo/errores"))"
}

mide 1280 930
mide 2400 1080
