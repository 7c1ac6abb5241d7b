#!/usr/bin/env python3
"""Checks that the product's includes point down the layers only.

    platform/ <- firebird/ <- installer/ <- ui/ <- entrada/ (the program entry)

A file may include its own layer and the layers below it; nothing of the product includes
tests/. Prints every include that points up and exits non-zero when there is one. With
--informe FILE it also writes the result as a GoogleTest-style XML report (one case per layer),
so the closing summary of the test run counts it.

    python3 scripts/comprobar-capas.py [--raiz DIR] [--informe FILE]
"""
import argparse
import os
import re
import sys
from xml.sax.saxutils import escape, quoteattr

CAPAS = ["platform", "firebird", "installer", "ui", "entrada"]
# Folders the product may never include, whatever its layer.
AJENAS = ["tests", "scripts"]
EXTENSIONES = (".cpp", ".hpp", ".h", ".cc", ".inl")
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^">]+)[">]')


def revisar(raiz):
    """Returns {layer: (files checked, [upward includes as text])}."""
    resultado = {}
    for nivel, capa in enumerate(CAPAS):
        archivos, arriba = 0, []
        carpeta = os.path.join(raiz, capa)
        for actual, _, nombres in os.walk(carpeta):
            for nombre in sorted(nombres):
                if not nombre.endswith(EXTENSIONES):
                    continue
                ruta = os.path.join(actual, nombre)
                relativa = os.path.relpath(ruta, raiz)
                archivos += 1
                with open(ruta, encoding="utf-8", errors="replace") as f:
                    for n, linea in enumerate(f, 1):
                        m = INCLUDE.match(linea)
                        if not m:
                            continue
                        if "/" not in m.group(1):
                            continue  # system or generated header
                        destino = m.group(1).split("/")[0]
                        if destino in AJENAS or (
                                destino in CAPAS and CAPAS.index(destino) > nivel):
                            arriba.append(f"{relativa}:{n}: {capa}/ includes {m.group(1)}")
        resultado[capa] = (archivos, arriba)
    return resultado


def escribir_informe(resultado, ruta):
    os.makedirs(os.path.dirname(os.path.abspath(ruta)), exist_ok=True)
    fallos = sum(1 for _, arriba in resultado.values() if arriba)
    casos = []
    for capa, (archivos, arriba) in resultado.items():
        caso = f'    <testcase name={quoteattr(capa)} status="run" classname="Capas">\n'
        if arriba:
            texto = "\n".join(arriba)
            caso += (f'      <failure message={quoteattr(f"{len(arriba)} upward includes")}>'
                     f"{escape(texto)}</failure>\n")
        caso += "    </testcase>\n"
        casos.append(caso)
    with open(ruta, "w", encoding="utf-8") as f:
        f.write('<?xml version="1.0" encoding="UTF-8"?>\n')
        f.write(f'<testsuites tests="{len(casos)}" failures="{fallos}" name="capas">\n')
        f.write(f'  <testsuite name="Capas" tests="{len(casos)}" failures="{fallos}">\n')
        f.write("".join(casos))
        f.write("  </testsuite>\n</testsuites>\n")


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--raiz", default=os.path.join(os.path.dirname(__file__), ".."))
    p.add_argument("--informe")
    args = p.parse_args()
    resultado = revisar(os.path.abspath(args.raiz))
    total = 0
    for capa, (archivos, arriba) in resultado.items():
        for linea in arriba:
            print(linea)
        total += len(arriba)
        print(f"{capa}/: {archivos} files, {len(arriba)} upward includes")
    if args.informe:
        escribir_informe(resultado, args.informe)
    if total:
        print(f"Layer check failed: {total} includes point up "
              f"(order: {' <- '.join(c + '/' for c in CAPAS)})")
        return 1
    print("Layer check passed: every include points down")
    return 0


if __name__ == "__main__":
    sys.exit(main())
