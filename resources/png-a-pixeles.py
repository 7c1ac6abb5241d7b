#!/usr/bin/env python3
"""Turns a PNG (8-bit RGB or RGBA, not interlaced) into the window's picture resource: the
pixels ready for drawing, so that nothing has to decode an image format before the window's
first paint. Layout (little-endian): "VQXP", width and height (uint32), then runs of
(count: uint8, pixel: B, G, R, A) that fill the picture row by row from the top.

    png-a-pixeles.py ENTRADA.png SALIDA.bin
"""
import struct
import sys
import zlib


def leer_png(ruta):
    with open(ruta, "rb") as f:
        datos = f.read()
    if datos[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit(f"{ruta}: no es un PNG")
    o, idat = 8, b""
    while o < len(datos):
        n, tipo = struct.unpack_from(">I4s", datos, o)
        cuerpo = datos[o + 8:o + 8 + n]
        if tipo == b"IHDR":
            ancho, alto, bits, color, _, _, entrelazado = struct.unpack(">IIBBBBB", cuerpo)
        elif tipo == b"IDAT":
            idat += cuerpo
        o += 12 + n
    if bits != 8 or color not in (2, 6) or entrelazado:
        sys.exit(f"{ruta}: solo PNG de 8 bits RGB o RGBA sin entrelazar")
    canales = 3 if color == 2 else 4
    crudo = zlib.decompress(idat)
    paso = ancho * canales
    filas, previa, o = [], bytearray(paso), 0
    for _ in range(alto):
        filtro, fila = crudo[o], bytearray(crudo[o + 1:o + 1 + paso])
        o += 1 + paso
        for i in range(paso):
            a = fila[i - canales] if i >= canales else 0
            b = previa[i]
            c = previa[i - canales] if i >= canales else 0
            if filtro == 1:
                fila[i] = (fila[i] + a) & 0xFF
            elif filtro == 2:
                fila[i] = (fila[i] + b) & 0xFF
            elif filtro == 3:
                fila[i] = (fila[i] + (a + b) // 2) & 0xFF
            elif filtro == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pr = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                fila[i] = (fila[i] + pr) & 0xFF
        filas.append(fila)
        previa = fila
    pixeles = []
    for fila in filas:
        for x in range(ancho):
            r, g, b = fila[x * canales:x * canales + 3]
            a = fila[x * canales + 3] if canales == 4 else 255
            pixeles.append(bytes((b, g, r, a)))
    return ancho, alto, pixeles


def main():
    ancho, alto, pixeles = leer_png(sys.argv[1])
    salida = bytearray(b"VQXP" + struct.pack("<II", ancho, alto))
    i = 0
    while i < len(pixeles):
        n = 1
        while i + n < len(pixeles) and n < 255 and pixeles[i + n] == pixeles[i]:
            n += 1
        salida += bytes((n,)) + pixeles[i]
        i += n
    with open(sys.argv[2], "wb") as f:
        f.write(salida)


if __name__ == "__main__":
    main()
