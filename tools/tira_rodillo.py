#!/usr/bin/env python3
"""Draws the strips a reel shows while it turns, the symbols smeared
downwards as a fast drum smears them: assets/imagenes/tira_rodillo.svg for
the credit game and tira_rodillo_bonos.svg for the bonus game, each with the
symbols its own game can land, so that a turning reel never shows one the
spin cannot bring.

    python3 tools/tira_rodillo.py [DIR]      (DIR: assets/imagenes)

Needs rsvg-convert and ImageMagick's convert to read the symbols' pictures.

Our SVG rasteriser (nanosvg, inside SDL2_image) knows no filters, and a
shape's opacity is its own, not its group's: stacked see-through copies of a
symbol show every outline. So the blur is worked out here, on the symbols'
pixels, and written as plain shapes: rectangles a unit wide down the strip,
each filled with a vertical gradient that holds its column's smeared colours
(three see-through layers of them, see escribe). The strip stays see-through
between symbols, so the drum's own shading shows behind it.

Each strip repeats every PERIODO units (ten places of 64: all ten symbols of
the credit game, the four of the bonus game two or three times each). The
picture is one turn of it with MARGEN more at either end, carried on round
the loop: the reel shows it twice, one copy under the other, each clipped to
its own turn, so that the copies meet inside the margins, where both hold
the same rows, and no seam between them can show. One turn rasterised
rather than a turn and a drum: the first spin does not wait for the rest.
Both strips share the period, so that the reel turns either the same way.
No symbol stands next to itself, round the loop too: two in a row would
smear into one long one.
"""

import math
import os
import subprocess
import sys
import tempfile

ANCHO = 78           # a reel's width
LUGAR = 64           # one place
FIGURA = 60          # a symbol, centred in its place
# cherries, bell, blue diamond, watermelon, orange, bag, lemon, red diamond,
# green diamond, bananas: told apart by colour from each neighbour
CREDITOS = [9, 4, 1, 5, 8, 10, 7, 2, 3, 6]
# strawberry, grapes, kiwi, bell
BONOS = [11, 12, 13, 4, 11, 13, 12, 4, 13, 12]
TIRAS = {"tira_rodillo.svg": CREDITOS, "tira_rodillo_bonos.svg": BONOS}
PLAZAS = 10
PERIODO = LUGAR * PLAZAS
MARGEN = 3           # rows beyond each end of the turn, a few pixels at any scale
ALTO = PERIODO + 2 * MARGEN
SUB = 6              # pixels a unit while the symbols are read
PASO = 3             # samples a unit across the strip
CAPAS = 3            # the strip is drawn three times over, a third of a column apart
ESTELA = 26          # length of the smear, in units: a little under a frame's travel
SIGMA = 3.5          # softening of the smear's ends
# Gradients span at most TRAMO units. The rasteriser keeps 256 shades a
# gradient: over 198 units that is a shade every two pixels at a phone's
# scale, finer than the smear ever changes, in half the shapes 99 would take,
# and the strip rasterises that much sooner on the first spin.
TRAMO = 198
TOLERANCIA = 1.6 / 255


def lee_figura(ruta, lado):
    """The picture at lado x lado pixels, as rows of premultiplied RGBA floats."""
    with tempfile.TemporaryDirectory() as d:
        png = os.path.join(d, "f.png")
        subprocess.run(["rsvg-convert", "-w", str(lado), "-h", str(lado), "-o", png, ruta],
                       check=True)
        crudo = subprocess.run(["convert", png, "-depth", "8", "rgba:-"], check=True,
                               capture_output=True).stdout
    px = []
    for j in range(lado):
        fila = []
        for i in range(lado):
            r, g, b, a = crudo[4 * (j * lado + i):4 * (j * lado + i) + 4]
            a /= 255
            fila.append((r / 255 * a, g / 255 * a, b / 255 * a, a))
        px.append(fila)
    return px


def nucleo():
    """A box the length of the smear with softened ends, in units, centred."""
    radio = int(ESTELA / 2 + 3 * SIGMA) + 1
    pesos = []
    for k in range(-radio, radio + 1):
        # a box of ESTELA convolved with a gaussian: the difference of two erfs
        a = (k + ESTELA / 2) / (SIGMA * math.sqrt(2))
        b = (k - ESTELA / 2) / (SIGMA * math.sqrt(2))
        pesos.append(0.5 * (math.erf(a) - math.erf(b)))
    s = sum(pesos)
    return radio, [p / s for p in pesos]


def tira(dir_imagenes, orden):
    """The smeared strip of the symbols in `orden`, top down: PERIODO rows of
    one unit, ANCHO * PASO columns, premultiplied RGBA."""
    lado = FIGURA * SUB
    cols = ANCHO * PASO
    cuadro = [[(0.0, 0.0, 0.0, 0.0)] * cols for _ in range(PERIODO)]
    x0 = (ANCHO - FIGURA) // 2 * PASO
    y0 = (LUGAR - FIGURA) // 2
    ancho_px = SUB // PASO
    for k, fig in enumerate(orden):
        px = lee_figura(os.path.join(dir_imagenes, f"fig{fig}.svg"), lado)
        for v in range(FIGURA):
            for u in range(FIGURA * PASO):
                acc = [0.0, 0.0, 0.0, 0.0]
                for j in range(SUB):
                    for i in range(ancho_px):
                        p = px[v * SUB + j][u * ancho_px + i]
                        for c in range(4):
                            acc[c] += p[c]
                cuadro[k * LUGAR + y0 + v][x0 + u] = tuple(a / (SUB * ancho_px) for a in acc)

    # smeared down the strip, round its loop, so that its two ends meet
    radio, pesos = nucleo()
    borrosa = [[None] * cols for _ in range(PERIODO)]
    for x in range(cols):
        columna = [cuadro[y][x] for y in range(PERIODO)]
        if not any(p[3] for p in columna):
            for y in range(PERIODO):
                borrosa[y][x] = (0.0, 0.0, 0.0, 0.0)
            continue
        for y in range(PERIODO):
            r = g = b = a = 0.0
            for k, w in enumerate(pesos):
                p = columna[(y + k - radio) % PERIODO]
                r += w * p[0]
                g += w * p[1]
                b += w * p[2]
                a += w * p[3]
            borrosa[y][x] = (r, g, b, a)
    # and softened a touch across, about a column's width, so that
    # neighbouring columns do not step
    across = [1, 2, 3, 2, 1]
    suave = [[None] * cols for _ in range(PERIODO)]
    for y in range(PERIODO):
        for x in range(cols):
            acc = [0.0, 0.0, 0.0, 0.0]
            for dx, w in enumerate(across):
                p = borrosa[y][min(max(x + dx - 2, 0), cols - 1)]
                for c in range(4):
                    acc[c] += w / 9 * p[c]
            suave[y][x] = acc
    return suave


def recta(col):
    """A column's samples as straight colours; where nothing is drawn, the
    colour of the nearest sample that is, so gradients fade without a fringe."""
    n = len(col)
    rectos = [None] * n
    for y, (r, g, b, a) in enumerate(col):
        if a > 1e-4:
            rectos[y] = (r / a, g / a, b / a, a)
    validos = [y for y in range(n) if rectos[y]]
    if not validos:
        return None
    for y in range(n):
        if rectos[y] is None:
            cerca = min(validos, key=lambda v: abs(v - y))
            rectos[y] = rectos[cerca][:3] + (0.0,)
    return rectos


def simplifica(puntos):
    """The fewest stops whose straight-colour interpolation (as the rasteriser
    does it) keeps every sample within TOLERANCIA, premultiplied."""
    def premul(c):
        return (c[0] * c[3], c[1] * c[3], c[2] * c[3], c[3])

    def cabe(i, j):
        for k in range(i + 1, j):
            t = (k - i) / (j - i)
            mezcla = tuple(puntos[i][c] + (puntos[j][c] - puntos[i][c]) * t for c in range(4))
            a, b = premul(mezcla), premul(puntos[k])
            if max(abs(a[c] - b[c]) for c in range(4)) > TOLERANCIA:
                return False
        return True

    guardados = [0]
    i, n = 0, len(puntos)
    while i < n - 1:
        j = i + 1
        while j + 1 < n and cabe(i, j + 1):
            j += 1
        guardados.append(j)
        i = j
    return guardados


def hex2(v):
    return "%02x" % max(0, min(255, round(v * 255)))


def columna(suave, desde, hasta):
    """The strip's samples between desde and hasta (in units across), averaged,
    down its whole length: one premultiplied RGBA per unit row."""
    i0, i1 = round(desde * PASO), round(hasta * PASO)
    col = []
    for y in range(ALTO + 1):
        fila = suave[(y - MARGEN) % PERIODO]
        acc = [0.0, 0.0, 0.0, 0.0]
        for i in range(i0, i1):
            for c in range(4):
                acc[c] += fila[i][c]
        col.append(tuple(v / (i1 - i0) for v in acc))
    return col


def capa(t):
    """One of three equal layers that drawn over each other give t."""
    r, g, b, a = t
    if a <= 0:
        return t
    a3 = 1 - (1 - min(a, 1.0)) ** (1 / CAPAS)
    return (r / a * a3, g / a * a3, b / a * a3, a3)


def escribe(suave, orden, salida):
    # The rasteriser blends every shape on its own, so where two columns meet
    # inside a pixel, each covering part of it, the drum shows through a
    # little: a hairline at every column. Three layers of see-through columns,
    # a third of a column apart, keep each seam under the other two, where it
    # no longer shows; the segments down the strip are staggered the same way.
    partes = []
    defs = []
    n = 0
    for k in range(CAPAS):
        desplaza = k / CAPAS
        bordes = sorted({0.0, float(ANCHO)} | {c + desplaza for c in range(ANCHO) if 0 < c + desplaza < ANCHO})
        cortes = sorted({0, ALTO} | {round(k * TRAMO / CAPAS) + j * TRAMO for j in range(ALTO // TRAMO + 1)
                                     if 0 < round(k * TRAMO / CAPAS) + j * TRAMO < ALTO})
        for x0, x1 in zip(bordes, bordes[1:]):
            col = [capa(t) for t in columna(suave, x0, x1)]
            for desde, hasta in zip(cortes, cortes[1:]):
                tramo = col[desde:hasta + 1]
                if max(p[3] for p in tramo) < 0.5 / 255:
                    continue
                rectos = recta(tramo)
                paradas = []
                for j in simplifica(rectos):
                    r, g, b, a = rectos[j]
                    o = j / (hasta - desde)
                    paradas.append(f'<stop offset="{o:.4g}" stop-color="#{hex2(r)}{hex2(g)}{hex2(b)}"'
                                   + ("" if a >= 0.998 else f' stop-opacity="{a:.3f}"') + "/>")
                ident = f"g{n}"
                n += 1
                defs.append(f'<linearGradient id="{ident}" gradientUnits="userSpaceOnUse" x1="0" '
                            f'y1="{desde}" x2="0" y2="{hasta}">' + "".join(paradas) + "</linearGradient>")
                partes.append(f'<rect x="{x0:.4g}" y="{desde}" width="{x1 - x0:.4g}" '
                              f'height="{hasta - desde}" fill="url(#{ident})"/>')
    with open(salida, "w") as f:
        f.write(f'<svg xmlns="http://www.w3.org/2000/svg" width="{ANCHO}" height="{ALTO}" '
                f'viewBox="0 0 {ANCHO} {ALTO}">\n')
        f.write("<!-- drawn by tools/tira_rodillo.py: edit that, not this -->\n")
        # the symbols down the strip, which the reels' tests hold against the game's draws
        f.write("<!-- figuras: " + " ".join(f"Fig{k}" for k in orden) + " -->\n<defs>\n")
        f.write("\n".join(defs))
        f.write("\n</defs>\n")
        f.write("\n".join(partes))
        f.write("\n</svg>\n")


def main():
    raiz = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    imagenes = os.path.join(raiz, "assets", "imagenes")
    destino = sys.argv[1] if len(sys.argv) > 1 else imagenes
    for nombre, orden in TIRAS.items():
        assert len(orden) == PLAZAS
        assert all(a != b for a, b in zip(orden, orden[1:] + orden[:1])), nombre
        escribe(tira(imagenes, orden), orden, os.path.join(destino, nombre))


if __name__ == "__main__":
    main()
