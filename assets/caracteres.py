#!/usr/bin/python3
"""The characters the game can write, for cutting its faces down to them.

  caracteres.py SALIDA FICHERO...

Every text the game shows is written in its sources: the scenes' texts and
the messages are string literals, the numbers are printed with ASCII digits
and signs. So the set is all printable ASCII plus every other character the
given files hold, written out or as a \\u / \\U escape. Comments add a few
characters no text uses; a face a few glyphs larger is cheaper than a text
with a hole in it.
"""
import re
import sys

ESCAPE = re.compile(r"\\u([0-9a-fA-F]{4})|\\U([0-9a-fA-F]{8})")


def caracteres(textos):
    juego = {chr(c) for c in range(0x20, 0x7F)}
    for t in textos:
        juego.update(c for c in t if ord(c) > 0x7E)
        for corto, largo in ESCAPE.findall(t):
            juego.add(chr(int(corto or largo, 16)))
    # Control characters are never drawn.
    return sorted(c for c in juego if ord(c) >= 0x20 and not 0x7F <= ord(c) < 0xA0)


def main():
    salida, ficheros = sys.argv[1], sys.argv[2:]
    textos = []
    for f in ficheros:
        with open(f, encoding="utf-8") as e:
            textos.append(e.read())
    nuevo = "".join(caracteres(textos)) + "\n"
    try:
        with open(salida, encoding="utf-8") as e:
            if e.read() == nuevo:
                return  # untouched, so the faces are not cut again
    except FileNotFoundError:
        pass
    with open(salida, "w", encoding="utf-8") as s:
        s.write(nuevo)


if __name__ == "__main__":
    main()
