#!/usr/bin/env python3
"""Adds up the GoogleTest XML reports of every tier into one closing line.

Each argument is a report that must exist: a tier that wrote none (it crashed, or never ran)
counts as a failure.
"""
import os
import sys
import xml.etree.ElementTree as ET

aprobadas = fallidas = omitidas = 0
for informe in sys.argv[1:]:
    nombre = os.path.relpath(informe)
    if not os.path.isfile(informe):
        print(f"{nombre}: no report (the tier did not run to its end)")
        fallidas += 1
        continue
    a = f = o = 0
    for caso in ET.parse(informe).getroot().iter("testcase"):
        if caso.get("status") == "notrun" or caso.find("skipped") is not None:
            o += 1
        elif caso.find("failure") is not None or caso.find("error") is not None:
            f += 1
        else:
            a += 1
    print(f"{nombre}: {a} passed, {f} failed, {o} skipped")
    aprobadas, fallidas, omitidas = aprobadas + a, fallidas + f, omitidas + o
if aprobadas + fallidas == 0:
    fallidas = 1
print(f"{aprobadas} passed, {fallidas} failed, {omitidas} skipped")
sys.exit(1 if fallidas else 0)
