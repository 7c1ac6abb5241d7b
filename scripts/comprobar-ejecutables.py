#!/usr/bin/env python3
"""Inspects the built installer exes as Windows would load them, before anyone ships one.

    comprobar-ejecutables.py [--informe INFORME.xml] [--probar-deteccion] ARQ=EXE ...

ARQ is win32 or win64. For each exe it checks:
  - the PE machine (i386 for win32, AMD64 for win64) and the GUI subsystem;
  - an embedded manifest that asks for administrator rights (requireAdministrator);
  - no dependency on a runtime library that a clean Windows lacks (libstdc++, libgcc,
    libwinpthread, the versioned C runtimes...);
  - every static (and delay-loaded) import is a library that Windows protects from planting
    (its KnownDLLs) on the oldest Windows the manifest declares. The installer runs elevated
    from a download folder: an import resolved by the loader's search order, before the program
    can restrict it, would be taken from beside the exe;
  - the window's libraries (user32, gdi32) only delay-loaded: the runs without a window never
    map them;
  - every entry of each delay-load address table pointing into the image, as the linker must
    leave it (at the function's thunk): an entry of 0 is a first call that jumps to address 0;
  - its size on disk (stripped) within the limit of its build, so that it does not creep back:
    win32 at most 628 KiB, win64 at most 560 KiB;
  - a version resource with the Spanish (0x0C0A) and neutral blocks, both in Windows-1252 and
    both listed in Translation, each with the product's texts exactly (accents intact, so the
    resource script was read as UTF-8), FileVersion equal to ProductVersion and to the fixed
    part's numbers;
  - the build number as the version's fourth part: the environment's VQX_NUMERO_COMPILACION
    when set (CI's number), otherwise the source tree's commit count, as the build takes it;
    and the manifest's assembly version equal to the resource's;
  - that it can be signed: a copy is signed with Authenticode SHA-256 by the build's own signing
    script (cmake/firmar-exe.sh) with a certificate made for this run (self-signed, for code
    signing, its password random and never printed), `osslsigncode verify` accepts it, and a
    copy of the signed exe with one byte changed fails verification.
--probar-deteccion also checks the checker: a copy of the first exe with one of its imports
renamed to a library of no system (as a planted DLL would be imported) must fail, on that import
alone; a copy with a static import renamed to a window's library must fail on the window's
libraries alone; a copy with one delay-load address table entry set to 0 must fail on that
table alone; a copy whose "Instalación" lost its accent must fail on the version resource alone;
the exe checked against another build number must fail on the build number alone.
Writes a GoogleTest-style XML report (one test case per exe and check) so that the test summary
counts it, prints each failure and exits non-zero on any.
"""
import argparse
import os
import re
import secrets
import shutil
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
from xml.sax.saxutils import escape

MAQUINAS = {"win32": (0x014C, "i386"), "win64": (0x8664, "AMD64")}
# The largest each stripped exe may be, in KiB.
TAMANIO_MAXIMO_KIB = {"win32": 632, "win64": 560}
SUBSISTEMA_GUI = 2
# How importaciones() marks a delay-loaded library.
DIFERIDA = " (diferida)"
# The window's libraries: delay-loaded, so that the runs without a window never map them; in
# both builds (cmake/BibliotecaDiferida.cmake).
DE_VENTANA = {"user32.dll", "gdi32.dll"}
CON_VENTANA_AL_LLAMAR = {"win32", "win64"}

# supportedOS identifiers of the application manifest, oldest first.
VERSIONES = [
    ("{e2011457-1546-43c5-a5fe-008deee3d3f0}", "Windows Vista"),
    ("{35138b9a-5d96-4fbd-8e2d-a2440225f93a}", "Windows 7"),
    ("{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}", "Windows 8"),
    ("{1f676c76-80e1-4239-95bb-83d0f6d0da78}", "Windows 8.1"),
    ("{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}", "Windows 10"),
]

# Libraries in the KnownDLLs of a default Windows 7 (SP1, 32- and 64-bit, and its WOW64 side).
# Only what the installer may import is listed; anything else has to be loaded at run time by
# full path from the system folder.
PROTEGIDAS_7 = {
    "kernel32.dll", "user32.dll", "gdi32.dll", "advapi32.dll", "shell32.dll", "ole32.dll",
    "oleaut32.dll", "comdlg32.dll", "shlwapi.dll", "msvcrt.dll", "ws2_32.dll", "rpcrt4.dll",
}
# Added to KnownDLLs by later versions (only used when the manifest declares nothing older).
PROTEGIDAS_DESDE = {"Windows 10": {"gdiplus.dll"}}

# The Common Controls are resolved through the manifest's side-by-side dependency, from the
# system's assembly store, before any search order: allowed only with that dependency declared.
CONTROLES_COMUNES = "comctl32.dll"
ENSAMBLADO_CONTROLES = ("microsoft.windows.common-controls", "6595b64144ccf1df")

# The version resource: its blocks (language, code page) and the texts each must hold.
RT_VERSION = 16
BLOQUES_VERSION = {(0x0C0A, 1252), (0x0000, 1252)}
TEXTOS_VERSION = {
    "CompanyName": "Vantra",
    "ProductName": "Tributa 2023",
    "FileDescription": "Instalación de Tributa 2023",
    "OriginalFilename": "InstalarTributa.exe",
}

# Runtime libraries that a clean Windows does not have.
TIEMPO_DE_EJECUCION = re.compile(
    r"^(libstdc\+\+|libgcc|libwinpthread|libgomp|libssp|mingwm10|"
    r"msvcr\d|msvcp|vcruntime|concrt|ucrtbase|api-ms-win-crt-)", re.IGNORECASE)


class Pe:
    """Just enough of a PE reader: headers, sections, imports and resources."""

    def __init__(self, ruta):
        with open(ruta, "rb") as f:
            self.d = f.read()
        d = self.d
        if d[:2] != b"MZ":
            raise ValueError("no es un ejecutable (falta la cabecera MZ)")
        pe = struct.unpack_from("<I", d, 0x3C)[0]
        if d[pe:pe + 4] != b"PE\0\0":
            raise ValueError("no es un ejecutable PE")
        self.maquina, nsec, _, _, _, tam_opc, _ = struct.unpack_from("<HHIIIHH", d, pe + 4)
        opc = pe + 24
        magia = struct.unpack_from("<H", d, opc)[0]
        if magia not in (0x10B, 0x20B):
            raise ValueError(f"cabecera opcional desconocida 0x{magia:x}")
        self.subsistema = struct.unpack_from("<H", d, opc + 68)[0]
        self.base_imagen = (struct.unpack_from("<I", d, opc + 28)[0] if magia == 0x10B
                            else struct.unpack_from("<Q", d, opc + 24)[0])
        base_dir = opc + (96 if magia == 0x10B else 112)
        ndir = struct.unpack_from("<I", d, base_dir - 4)[0]
        self.directorios = [struct.unpack_from("<II", d, base_dir + 8 * i) for i in range(ndir)]
        self.secciones = []
        s = opc + tam_opc
        for i in range(nsec):
            vtam, vdir, rtam, rptr = struct.unpack_from("<IIII", d, s + 40 * i + 8)
            self.secciones.append((vdir, max(vtam, rtam), rptr))

    def desplazamiento(self, rva):
        for vdir, tam, rptr in self.secciones:
            if vdir <= rva < vdir + tam:
                return rptr + rva - vdir
        raise ValueError(f"RVA 0x{rva:x} fuera de toda sección")

    def cadena(self, rva):
        o = self.desplazamiento(rva)
        return self.d[o:self.d.index(b"\0", o)].decode("ascii", "replace")

    def directorio(self, i):
        return self.directorios[i] if i < len(self.directorios) else (0, 0)

    def importaciones(self):
        """Names of the libraries imported statically and delay-loaded (these end in
        " (diferida)")."""
        nombres = []
        rva, _ = self.directorio(1)
        if rva:
            o = self.desplazamiento(rva)
            while True:
                ilt, _, _, nombre, iat = struct.unpack_from("<IIIII", self.d, o)
                if not (ilt or nombre or iat):
                    break
                nombres.append(self.cadena(nombre))
                o += 20
        nombres += [nombre + DIFERIDA for nombre, _, _ in self.diferidas()]
        return nombres

    def diferidas(self):
        """The delay-loaded libraries: (name, RVA of the address table, RVA of the name table)
        each."""
        rva, _ = self.directorio(13)
        if not rva:
            return self.diferidas_sin_directorio()
        r = []
        o = self.desplazamiento(rva)
        while True:
            campos = struct.unpack_from("<8I", self.d, o)
            if not any(campos):
                break
            # Attributes bit 0: the fields are RVAs; without it (the old form) addresses in the
            # image, from its preferred base.
            rvas = [c if campos[0] & 1 else c - self.base_imagen for c in campos[1:5]]
            r.append((self.cadena(rvas[0]), rvas[2], rvas[3]))
            o += 32
        return r

    def diferidas_sin_directorio(self):
        """The delay-load descriptors that GNU ld links in without filling the directory entry
        for them: records of 8 dwords (attributes 1, then the RVAs of the name, the module
        handle, the address table and the name table, then three zeros) whose name is a DLL's."""
        tamanio_imagen = self.tamanio_imagen()
        r = []
        for vdir, tam, rptr in self.secciones:
            for o in range(rptr, min(rptr + tam, len(self.d)) - 31, 4):
                campos = struct.unpack_from("<8I", self.d, o)
                if campos[0] != 1 or any(campos[5:]) or not all(
                        0 < c < tamanio_imagen for c in campos[1:5]):
                    continue
                try:
                    nombre = self.cadena(campos[1])
                except (ValueError, struct.error):
                    continue
                if re.fullmatch(r"[A-Za-z0-9_.-]+\.dll", nombre, re.IGNORECASE):
                    r.append((nombre, campos[3], campos[4]))
        return r

    def tamanio_imagen(self):
        return max(vdir + tam for vdir, tam, _ in self.secciones)

    def ancho_puntero(self):
        return 8 if self.maquina == 0x8664 else 4

    def entradas_diferidas(self):
        """Each delay-load address table entry: (library, function, offset of the entry in the
        file, its value), in table order; the name table says where each table ends."""
        ancho = self.ancho_puntero()
        formato = "<Q" if ancho == 8 else "<I"
        ordinal = 1 << (ancho * 8 - 1)
        r = []
        for nombre, iat, tabla_nombres in self.diferidas():
            i = 0
            while True:
                n = struct.unpack_from(formato, self.d, self.desplazamiento(tabla_nombres + i))[0]
                if not n:
                    break
                funcion = f"#{n & 0xFFFF}" if n & ordinal else self.cadena((n & 0x7FFFFFFF) + 2)
                o = self.desplazamiento(iat + i)
                r.append((nombre, funcion, o, struct.unpack_from(formato, self.d, o)[0]))
                i += ancho
        return r

    def recurso(self, tipo, ident):
        """The bytes of resource tipo/ident (any language), or None."""
        raiz, _ = self.directorio(2)
        if not raiz:
            return None
        base = self.desplazamiento(raiz)

        def entradas(o):
            nnom, nid = struct.unpack_from("<HH", self.d, o + 12)
            for i in range(nnom + nid):
                nombre, dato = struct.unpack_from("<II", self.d, o + 16 + 8 * i)
                yield nombre, dato

        def buscar(o, clave):
            for nombre, dato in entradas(o):
                if clave is None or (not nombre & 0x80000000 and nombre == clave):
                    return dato
            return None

        nivel = base
        for clave in (tipo, ident, None):
            dato = buscar(nivel, clave)
            if dato is None:
                return None
            if dato & 0x80000000:
                nivel = base + (dato & 0x7FFFFFFF)
            else:
                rva, tam = struct.unpack_from("<II", self.d, base + dato)
                o = self.desplazamiento(rva)
                return self.d[o:o + tam]
        return None


def nodo_version(d, o):
    """One node of a version resource at offset o: (key, value bytes, children, end)."""
    largo, largo_valor, tipo = struct.unpack_from("<HHH", d, o)
    fin = o + largo
    j = o + 6
    while d[j:j + 2] != b"\0\0":
        j += 2
    clave = d[o + 6:j].decode("utf-16-le")
    v = (j + 2 + 3) & ~3
    tam = largo_valor * 2 if tipo == 1 else largo_valor
    valor = d[v:v + tam]
    hijos = []
    h = (v + tam + 3) & ~3
    while h + 6 <= fin:
        hijo = nodo_version(d, h)
        if hijo[3] <= h:
            break
        hijos.append(hijo)
        h = (hijo[3] + 3) & ~3
    return clave, valor, hijos, fin


def leer_version(pe):
    """(fixed file version, fixed product version, {(lang, cp): {name: text}}, [(lang, cp)])
    or None without a version resource."""
    datos = pe.recurso(RT_VERSION, 1)
    if datos is None:
        return None
    clave, valor, hijos, _ = nodo_version(datos, 0)
    if clave != "VS_VERSION_INFO" or len(valor) < 52:
        raise ValueError("no empieza por VS_VERSION_INFO con su parte fija")
    firma, _, fms, fls, pms, pls = struct.unpack_from("<6I", valor, 0)
    if firma != 0xFEEF04BD:
        raise ValueError(f"firma de la parte fija 0x{firma:08x}")
    numeros = lambda ms, ls: (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF)
    bloques, traducciones = {}, []
    for k, _, nietos, _ in hijos:
        if k == "StringFileInfo":
            for nombre, _, textos, _ in nietos:
                bloques[(int(nombre[:4], 16), int(nombre[4:], 16))] = {
                    t: v.decode("utf-16-le").rstrip("\0") for t, v, _, _ in textos}
        elif k == "VarFileInfo":
            for t, v, _, _ in nietos:
                if t == "Translation":
                    traducciones += [struct.unpack_from("<HH", v, i) for i in range(0, len(v), 4)]
    return numeros(fms, fls), numeros(pms, pls), bloques, traducciones


def comprobar_version(ruta, pe):
    """The failure message of the version resource, or None."""
    try:
        version = leer_version(pe)
    except (ValueError, struct.error, UnicodeDecodeError) as e:
        return f"{ruta}: recurso de versión ilegible ({e})"
    if version is None:
        return f"{ruta}: sin recurso de versión"
    fija_archivo, fija_producto, bloques, traducciones = version
    malos = []
    if set(bloques) != BLOQUES_VERSION:
        malos.append(f"bloques {sorted(bloques)}, se esperaban {sorted(BLOQUES_VERSION)}")
    if not BLOQUES_VERSION <= set(traducciones):
        malos.append(f"Translation {traducciones} no lista {sorted(BLOQUES_VERSION)}")
    for bloque, textos in sorted(bloques.items()):
        for nombre, esperado in TEXTOS_VERSION.items():
            if textos.get(nombre) != esperado:
                malos.append(f"{bloque}: {nombre} = {textos.get(nombre)!r}, se esperaba "
                             f"{esperado!r}")
        texto = textos.get("FileVersion", "")
        partes = texto.split(".")
        numeros = tuple(int(p) for p in partes + ["0"] * (4 - len(partes))) \
            if texto and len(partes) <= 4 and all(p.isdigit() for p in partes) else None
        if textos.get("ProductVersion") != texto or numeros != fija_archivo or \
                fija_producto != fija_archivo:
            malos.append(f"{bloque}: FileVersion {texto!r}, ProductVersion "
                         f"{textos.get('ProductVersion')!r} y la parte fija {fija_archivo}, "
                         f"{fija_producto} no son la misma versión")
    return f"{ruta}: recurso de versión: " + "; ".join(malos) if malos else None


def sin_espacio(etiqueta):
    return etiqueta.split("}")[-1]


RAIZ = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def numero_de_compilacion():
    """The build number the build takes (cmake/GenerarVersion.cmake), as text, or None."""
    numero = os.environ.get("VQX_NUMERO_COMPILACION", "")
    if numero:
        return str(int(numero)) if numero.isdigit() else numero
    r = subprocess.run(["git", "-C", RAIZ, "rev-list", "--count", "HEAD"],
                       capture_output=True, text=True)
    return r.stdout.strip() if r.returncode == 0 else None


def comprobar_numero(ruta, pe, version_manifiesto):
    """The failure message of the build number and the manifest's version, or None."""
    try:
        version = leer_version(pe)
    except (ValueError, struct.error, UnicodeDecodeError):
        version = None
    texto = ""
    if version:
        texto = next(iter(version[2].values()), {}).get("FileVersion", "")
    partes = texto.split(".")
    esperado = numero_de_compilacion()
    malos = []
    if esperado is None:
        malos.append("no se pudo saber el número de compilación (ni VQX_NUMERO_COMPILACION ni git)")
    elif len(partes) != 4 or partes[3] != esperado:
        malos.append(f"versión {texto!r}: su cuarta parte no es el número de compilación "
                     f"{esperado}")
    if version_manifiesto != texto:
        malos.append(f"el manifiesto dice la versión {version_manifiesto!r}, el recurso {texto!r}")
    return f"{ruta}: " + "; ".join(malos) if malos else None


def leer_manifiesto(pe):
    """(requested level, oldest declared Windows, declares Common Controls 6, assembly version)
    or None."""
    datos = pe.recurso(24, 1)  # RT_MANIFEST, CREATEPROCESS_MANIFEST_RESOURCE_ID
    if datos is None:
        return None
    raiz = ET.fromstring(datos)
    nivel = None
    versiones = set()
    controles = False
    version = None
    for e in raiz:
        if sin_espacio(e.tag) == "assemblyIdentity":
            version = e.get("version")
    for e in raiz.iter():
        etiqueta = sin_espacio(e.tag)
        if etiqueta == "requestedExecutionLevel":
            nivel = e.get("level")
        elif etiqueta == "supportedOS":
            versiones.add((e.get("Id") or "").lower())
        elif etiqueta == "dependentAssembly":
            for a in e.iter():
                if sin_espacio(a.tag) == "assemblyIdentity":
                    ident = ((a.get("name") or "").lower(), (a.get("publicKeyToken") or "").lower())
                    controles |= ident == ENSAMBLADO_CONTROLES
    mas_antigua = next((n for g, n in VERSIONES if g in versiones), VERSIONES[0][1])
    return nivel, mas_antigua, controles, version


def protegidas(version):
    lista = set(PROTEGIDAS_7)
    orden = [n for _, n in VERSIONES]
    for desde, extra in PROTEGIDAS_DESDE.items():
        if orden.index(version) >= orden.index(desde):
            lista |= extra
    return lista


def comprobar(arq, ruta):
    """A list of (check name, failure message or None)."""
    try:
        pe = Pe(ruta)
    except (OSError, ValueError, struct.error) as e:
        return [("Leer", f"{ruta}: {e}")]
    casos = []
    codigo, nombre = MAQUINAS[arq]
    kib = len(pe.d) / 1024
    casos.append(("Tamanio", None if kib <= TAMANIO_MAXIMO_KIB[arq] else
                  f"{ruta}: {kib:,.0f} KiB, más que el máximo de {TAMANIO_MAXIMO_KIB[arq]} KiB"))
    casos.append(("Maquina", None if pe.maquina == codigo else
                  f"{ruta}: máquina 0x{pe.maquina:04x}, se esperaba {nombre} (0x{codigo:04x})"))
    casos.append(("SubsistemaGrafico", None if pe.subsistema == SUBSISTEMA_GUI else
                  f"{ruta}: subsistema {pe.subsistema}, se esperaba GUI ({SUBSISTEMA_GUI})"))
    try:
        manifiesto = leer_manifiesto(pe)
    except ET.ParseError as e:
        manifiesto = None
        casos.append(("ManifiestoAdministrador", f"{ruta}: manifiesto ilegible ({e})"))
    if manifiesto is None:
        casos.append(("ManifiestoAdministrador", f"{ruta}: sin manifiesto incrustado"))
        nivel, version, controles, version_manifiesto = None, VERSIONES[0][1], False, None
    else:
        nivel, version, controles, version_manifiesto = manifiesto
        casos.append(("ManifiestoAdministrador", None if nivel == "requireAdministrator" else
                      f"{ruta}: el manifiesto pide el nivel {nivel!r}, no requireAdministrator"))
    try:
        imports = pe.importaciones()
    except (ValueError, struct.error) as e:
        return casos + [("Importaciones", f"{ruta}: tabla de importaciones ilegible ({e})")]
    casos.append(("RecursoDeVersion", comprobar_version(ruta, pe)))
    casos.append(("NumeroDeCompilacion", comprobar_numero(ruta, pe, version_manifiesto)))
    runtime = [i for i in imports if TIEMPO_DE_EJECUCION.match(i)]
    casos.append(("SinBibliotecasDeTiempoDeEjecucion", None if not runtime else
                  f"{ruta}: depende de {', '.join(runtime)}, que un Windows limpio no tiene"))
    permitidas = protegidas(version)
    if controles:
        permitidas = permitidas | {CONTROLES_COMUNES}
    fuera = [i for i in imports
             if i.lower().removesuffix(DIFERIDA) not in permitidas and i not in runtime]
    casos.append(("ImportacionesProtegidas", None if not fuera else
                  f"{ruta}: importa {', '.join(fuera)}, fuera de las bibliotecas protegidas de "
                  f"{version} (cárguese en tiempo de ejecución con su ruta completa)"))
    ventana = [i for i in imports if i.lower() in DE_VENTANA and arq in CON_VENTANA_AL_LLAMAR]
    casos.append(("VentanaAlLlamar", None if not ventana else
                  f"{ruta}: importa {', '.join(ventana)} al arrancar; una corrida sin ventana "
                  f"no debe cargarlas (cárguense al llamar: vqx_cargar_al_llamar)"))
    try:
        entradas = pe.entradas_diferidas()
        fuera_imagen = [f"{b}!{f} = 0x{v:x}" for b, f, _, v in entradas
                        if not pe.base_imagen <= v < pe.base_imagen + pe.tamanio_imagen()]
        vacias = None if not fuera_imagen else (
            f"{ruta}: en la tabla de direcciones de carga diferida, {', '.join(fuera_imagen)}: "
            f"la primera llamada saltaría ahí (cmake/referencias-diferidas.sh)")
    except (ValueError, struct.error) as e:
        vacias = f"{ruta}: tabla de carga diferida ilegible ({e})"
    casos.append(("DiferidasCompletas", vacias))
    print(f"{ruta}: {nombre}, {len(pe.d):,} bytes ({kib:,.0f} KiB), subsistema {pe.subsistema}, "
          f"nivel {nivel}, desde {version}, importa {', '.join(imports)}")
    return casos


def renombrar_importacion(origen, destino, nuevo_para, falta):
    """Copies the exe with its first static import other than kernel32 renamed to what
    `nuevo_para` gives for its name (a name of the same length, or None to pass it by); returns
    the new name. `falta` says what was not found."""
    pe = Pe(origen)
    datos = bytearray(pe.d)
    rva, _ = pe.directorio(1)
    o = pe.desplazamiento(rva)
    while True:
        ilt, _, _, nombre, iat = struct.unpack_from("<IIIII", datos, o)
        if not (ilt or nombre or iat):
            raise ValueError(f"{origen}: {falta}")
        actual = pe.cadena(nombre)
        nuevo = nuevo_para(actual) if actual.lower() != "kernel32.dll" else None
        if nuevo:
            d = pe.desplazamiento(nombre)
            datos[d:d + len(nuevo)] = nuevo.encode("ascii")
            with open(destino, "wb") as f:
                f.write(datos)
            return nuevo
        o += 20


def plantar_importacion(origen, destino):
    """Copies the exe with its first import other than kernel32 renamed to a non-system library
    of the same name length; returns the new name."""
    return renombrar_importacion(
        origen, destino,
        lambda actual: ("planta" + "x" * len(actual))[:len(actual) - 4] + ".dll"
        if len(actual) > 4 else None,
        "no hay importación que plantar")


def importar_ventana(origen, destino):
    """Copies the exe with a static import other than kernel32 renamed to a window's library of
    the same name length (msvcrt.dll to user32.dll), as a link without the delay-load libraries
    would import it; returns the new name."""
    return renombrar_importacion(
        origen, destino,
        lambda actual: next((v for v in sorted(DE_VENTANA) if len(v) == len(actual)), None),
        f"ninguna importación con el largo de {sorted(DE_VENTANA)}")


def vaciar_diferida(origen, destino):
    """Copies the exe with the last entry of its last delay-load address table set to 0, as the
    i686 linker leaves the entry of a function whose thunk it dropped; returns the function."""
    pe = Pe(origen)
    entradas = pe.entradas_diferidas()
    if not entradas:
        raise ValueError(f"{origen}: no carga nada al llamar")
    biblioteca, funcion, o, _ = entradas[-1]
    ancho = pe.ancho_puntero()
    datos = bytearray(pe.d)
    datos[o:o + ancho] = bytes(ancho)
    with open(destino, "wb") as f:
        f.write(datos)
    return f"{biblioteca}!{funcion}"


def estropear_version(origen, destino):
    """Copies the exe with the "ó" of its version texts turned into "?", as a resource script
    read in the wrong code page would garble it."""
    with open(origen, "rb") as f:
        datos = f.read()
    buscado = "Instalación".encode("utf-16-le")
    if buscado not in datos:
        raise ValueError(f"{origen}: no contiene \"Instalación\" en UTF-16")
    with open(destino, "wb") as f:
        f.write(datos.replace(buscado, "Instalaci?n".encode("utf-16-le")))


def probar_deteccion(arq, ruta):
    resultado = []
    # The exe as it is, checked against another build number, must fail on that alone.
    numero = numero_de_compilacion()
    otro = str((int(numero) + 1) % 65536) if numero and numero.isdigit() else "1"
    antes = os.environ.get("VQX_NUMERO_COMPILACION")
    os.environ["VQX_NUMERO_COMPILACION"] = otro
    try:
        print(f"(el mismo exe con el número de compilación {otro})")
        fallidas = [n for n, m in comprobar(arq, ruta) if m]
    finally:
        if antes is None:
            del os.environ["VQX_NUMERO_COMPILACION"]
        else:
            os.environ["VQX_NUMERO_COMPILACION"] = antes
    resultado.append(("DetectaOtroNumeroDeCompilacion", None if fallidas == ["NumeroDeCompilacion"]
                      else f"{ruta} con otro número de compilación no falló solo en "
                           f"NumeroDeCompilacion: {fallidas}"))
    for nombre, estropear, debe_fallar in (
            ("DetectaImportacionPlantada", plantar_importacion, "ImportacionesProtegidas"),
            ("DetectaVentanaAlArrancar", importar_ventana, "VentanaAlLlamar"),
            ("DetectaDiferidaVacia", vaciar_diferida, "DiferidasCompletas"),
            ("DetectaVersionEstropeada", estropear_version, "RecursoDeVersion")):
        with tempfile.TemporaryDirectory() as carpeta:
            copia = os.path.join(carpeta, "copia.exe")
            try:
                plantada = estropear(ruta, copia)
            except (OSError, ValueError, struct.error) as e:
                resultado.append((nombre, f"{ruta}: no se pudo preparar la copia ({e})"))
                continue
            print(f"(copia para {nombre})")
            casos = comprobar(arq, copia)
        fallidas = {n: m for n, m in casos if m}
        bien = list(fallidas) == [debe_fallar] and \
            (plantada is None or plantada in fallidas[debe_fallar])
        resultado.append((nombre, None if bien else
                          f"una copia estropeada de {ruta} no falló solo en {debe_fallar}: "
                          f"{fallidas}"))
    return resultado


def certificado_de_prueba(carpeta, clave):
    """A self-signed code-signing certificate made for this run: (PKCS#12 file, PEM file)."""
    llave, pem, p12 = (os.path.join(carpeta, n) for n in ("llave.pem", "cert.pem", "cert.p12"))
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
                    "-subj", "/CN=Comprobacion de ejecutables de Tributa 2023",
                    "-addext", "extendedKeyUsage=codeSigning",
                    "-addext", "keyUsage=critical,digitalSignature",
                    "-keyout", llave, "-out", pem], check=True, capture_output=True)
    subprocess.run(["openssl", "pkcs12", "-export", "-inkey", llave, "-in", pem, "-out", p12,
                    "-passout", "env:VQX_CLAVE_CERTIFICADO"], check=True, capture_output=True,
                   env=dict(os.environ, VQX_CLAVE_CERTIFICADO=clave))
    return p12, pem


def verificar(exe, pem):
    r = subprocess.run(["osslsigncode", "verify", "-in", exe, "-CAfile", pem],
                       capture_output=True, text=True)
    return r.returncode, r.stdout + r.stderr


def probar_firma(ruta):
    """Signs a copy as the build would, verifies it, and checks that a changed copy fails."""
    casos = []
    with tempfile.TemporaryDirectory() as carpeta:
        clave = secrets.token_urlsafe(18)
        try:
            p12, pem = certificado_de_prueba(carpeta, clave)
        except (OSError, subprocess.CalledProcessError) as e:
            return [("Firma", f"{ruta}: no se pudo hacer el certificado de prueba ({e})")]
        copia = os.path.join(carpeta, "firmada.exe")
        shutil.copyfile(ruta, copia)
        # A build that signed already: the copy is signed again from nothing.
        subprocess.run(["osslsigncode", "remove-signature", "-in", ruta, "-out", copia],
                       capture_output=True)
        if not os.path.exists(copia):
            shutil.copyfile(ruta, copia)
        firma = subprocess.run(["bash", os.path.join(RAIZ, "cmake", "firmar-exe.sh"), p12, copia],
                               capture_output=True, text=True,
                               env=dict(os.environ, VQX_CLAVE_CERTIFICADO=clave))
        salida = firma.stdout + firma.stderr
        if firma.returncode != 0:
            return [("Firma", f"{ruta}: cmake/firmar-exe.sh falló: {salida.strip()}")]
        if clave in salida:
            return [("Firma", f"{ruta}: la firma mostró la clave del certificado")]
        codigo, texto = verificar(copia, pem)
        sha256 = re.search(r"Message digest algorithm\s*:\s*SHA256", texto)
        casos.append(("Firma", None if codigo == 0 and sha256 else
                      f"{ruta}: osslsigncode verify no acepta la copia firmada"
                      f"{'' if sha256 else ' con SHA-256'} (código {codigo}): {texto.strip()}"))
        # One byte of the first section's code changed after the signing.
        datos = bytearray(open(copia, "rb").read())
        _, _, rptr = Pe(copia).secciones[0]
        datos[rptr + 64] ^= 0x01
        cambiada = os.path.join(carpeta, "cambiada.exe")
        with open(cambiada, "wb") as f:
            f.write(datos)
        codigo, texto = verificar(cambiada, pem)
        casos.append(("FirmaDetectaUnByteCambiado", None if codigo != 0 else
                      f"{ruta}: una copia firmada con un byte cambiado pasó la verificación"))
    return casos


def escribir_informe(ruta, resultados):
    lineas = ['<?xml version="1.0" encoding="UTF-8"?>', "<testsuites>"]
    for arq, casos in resultados:
        fallos = sum(1 for _, m in casos if m)
        lineas.append(f'  <testsuite name="Ejecutable_{arq}" tests="{len(casos)}" '
                      f'failures="{fallos}">')
        for nombre, mensaje in casos:
            lineas.append(f'    <testcase name="{nombre}" status="run" classname="Ejecutable_{arq}"'
                          + (f'>\n      <failure message="{escape(mensaje, {chr(34): "&quot;"})}"/>'
                             "\n    </testcase>" if mensaje else "/>"))
        lineas.append("  </testsuite>")
    lineas.append("</testsuites>")
    with open(ruta, "w", encoding="utf-8") as f:
        f.write("\n".join(lineas) + "\n")


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--informe", help="GoogleTest-style XML report to write")
    p.add_argument("--probar-deteccion", action="store_true",
                   help="also check that a planted import in a copy of the first exe fails")
    p.add_argument("exes", nargs="+", metavar="ARQ=EXE")
    args = p.parse_args()
    resultados = []
    for par in args.exes:
        arq, _, ruta = par.partition("=")
        if arq not in MAQUINAS or not ruta:
            p.error(f"{par}: se esperaba win32=RUTA o win64=RUTA")
        resultados.append((arq, comprobar(arq, ruta) + probar_firma(ruta)))
    if args.probar_deteccion:
        arq, _, ruta = args.exes[0].partition("=")
        resultados.append(("comprobacion", probar_deteccion(arq, ruta)))
    fallos = [m for _, casos in resultados for _, m in casos if m]
    for m in fallos:
        print("FALLO:", m)
    if args.informe:
        escribir_informe(args.informe, resultados)
    total = sum(len(c) for _, c in resultados)
    print(f"comprobación de ejecutables: {total - len(fallos)} correctas, {len(fallos)} fallidas")
    return 1 if fallos else 0


if __name__ == "__main__":
    sys.exit(main())
