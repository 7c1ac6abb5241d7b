#!/usr/bin/env python3
"""Adds up the GoogleTest XML reports of every tier into one closing line."""
import glob
import os
import sys
import xml.etree.ElementTree as ET

aprobadas = fallidas = omitidas = 0
for carpeta in sys.argv[1:]:
    for informe in sorted(glob.glob(os.path.join(carpeta, "*.xml"))):
        raiz = ET.parse(informe).getroot()
        a = f = o = 0
        for caso in raiz.iter("testcase"):
            if caso.get("status") == "notrun" or caso.find("skipped") is not None:
                o += 1
            elif caso.find("failure") is not None or caso.find("error") is not None:
                f += 1
            else:
                a += 1
        print(f"{os.path.basename(carpeta.rstrip('/'))}/{os.path.basename(informe)}: "
              f"{a} passed, {f} failed, {o} skipped")
        aprobadas, fallidas, omitidas = aprobadas + a, fallidas + f, omitidas + o
if aprobadas + fallidas == 0:
    print("0 passed, 1 failed")
    sys.exit(1)
print(f"{aprobadas} passed, {fallidas} failed, {omitidas} skipped")
sys.exit(1 if fallidas else 0)
