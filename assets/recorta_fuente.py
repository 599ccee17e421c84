#!/usr/bin/python3
"""Cuts a face down to the given characters: pyftsubset, and one repair.

  recorta_fuente.py ORIGEN CARACTERES DESTINO

Hinting, every layout feature and the old 'kern' table stay, and all the
names (the licence among them), so that the cut face draws as the full one
both where SDL_ttf shapes with HarfBuzz (the desktop) and where it kerns
through FreeType, which reads only the 'kern' table (the page).

The repair: the subsetter drops a script's 'kern' feature once no glyph it
kept is left in its lookups. HarfBuzz applies the 'kern' table only where
the script it shapes with has no 'kern' feature, so the cut face would kern
pairs the full one leaves alone. Each such feature comes back, empty.
"""
import logging
import sys

from fontTools import subset
from fontTools.ttLib import TTFont
from fontTools.ttLib.tables import otTables


def con_kern(gpos):
    """(script, language) pairs whose features include 'kern'."""
    pares = set()
    if not gpos or not gpos.ScriptList or not gpos.FeatureList:
        return pares
    rasgos = gpos.FeatureList.FeatureRecord
    for s in gpos.ScriptList.ScriptRecord:
        sistemas = [(None, s.Script.DefaultLangSys)]
        sistemas += [(l.LangSysTag, l.LangSys) for l in s.Script.LangSysRecord]
        for tag, ls in sistemas:
            if ls and any(rasgos[i].FeatureTag == "kern" for i in ls.FeatureIndex):
                pares.add((s.ScriptTag, tag))
    return pares


def devuelve_kern(original, cortada):
    if "GPOS" not in original or "GPOS" not in cortada or "kern" not in cortada:
        return
    gpos = cortada["GPOS"].table
    if not gpos.ScriptList or not gpos.FeatureList:
        return
    faltan = con_kern(original["GPOS"].table) - con_kern(gpos)
    scripts = {s.ScriptTag: s.Script for s in gpos.ScriptList.ScriptRecord}
    vacio = None
    for script, idioma in sorted(faltan, key=str):
        if script not in scripts:
            continue  # a script none of the characters is written in
        destino = scripts[script]
        ls = destino.DefaultLangSys if idioma is None else next(
            (l.LangSys for l in destino.LangSysRecord if l.LangSysTag == idioma), None)
        if ls is None:
            continue
        if vacio is None:
            rasgo = otTables.Feature()
            rasgo.FeatureParams = None
            rasgo.LookupListIndex = []
            rasgo.LookupCount = 0
            registro = otTables.FeatureRecord()
            registro.FeatureTag = "kern"
            registro.Feature = rasgo
            gpos.FeatureList.FeatureRecord.append(registro)
            gpos.FeatureList.FeatureCount = len(gpos.FeatureList.FeatureRecord)
            vacio = gpos.FeatureList.FeatureCount - 1
        ls.FeatureIndex.append(vacio)
        ls.FeatureCount = len(ls.FeatureIndex)


def main():
    # Tables it cannot cut it drops, as it says each time: nothing draws from them.
    logging.getLogger("fontTools.subset").setLevel(logging.ERROR)
    origen, caracteres, destino = sys.argv[1:4]
    opciones = subset.Options()
    opciones.layout_features = ["*"]
    opciones.legacy_kern = True
    opciones.name_IDs = ["*"]
    opciones.name_languages = ["*"]
    opciones.name_legacy = True
    opciones.notdef_outline = True
    with open(caracteres, encoding="utf-8") as f:
        texto = f.read()
    original = TTFont(origen)
    cortada = TTFont(origen)
    cortador = subset.Subsetter(opciones)
    cortador.populate(text=texto)
    cortador.subset(cortada)
    devuelve_kern(original, cortada)
    cortada.save(destino)


if __name__ == "__main__":
    main()
