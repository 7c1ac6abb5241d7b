#!/usr/bin/env bash
# Benchmark, run by hand (not a test, not CI): how soon the installer's window is painted, side
# by side with a bare window and with a peer installer, in one run and one Wine prefix on a
# virtual display. Times from the process start until the window is visible, and for the
# installer until a point of its header picture has the picture's colour:
#   piso             scripts/medicion/floor.c: a bare Win32 window, same toolchain
#   piso pintado     scripts/medicion/piso_pintado.c: the same window painting itself one colour,
#                    timed until painted as the installer is (a reference, not a goal)
#   par              scripts/medicion/peer.nsi: a one-page installer with the same prompt and choices
#   instalador       our win64 exe, no Firebird client library
#   con puerta       our win64 exe, client library present, nothing listening on the server's port
#   instalador 32    our win32 exe (the one that ships), no client library: Wine's 32-bit loader
#                    runs under qemu here (scripts/wine32.sh), so this line is not comparable
#                    with the others; the prefix is made through that loader's copy of wine64,
#                    which runs the 64-bit programs exactly as the system's does
# Launches are interleaved (one of each per round) and timed inside Wine by
# scripts/medicion/startup.c. Prints the medians, both ratios (against the floor and the peer),
# the sizes of both stripped exes and what the installer loads before its window shows.
#   VQX_MEDICIONES  launches per program (default 15), after two warm-up rounds
#   VQX_PREFIJO     the Wine prefix to use (default build/prefijo-medicion; recreated)
#   VQX_VARIANTES   other builds of the win64 exe to interleave with the rest, to weigh a change
#                   in the same run: "name=path name=path" (each timed as "instalador")
set -euo pipefail
RAIZ=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$RAIZ"
export VQX_RAIZ=$RAIZ
N=${VQX_MEDICIONES:-15}
TITULO='Orvendal S.A. - Tributa 2023'
# A client point of the header picture (teal), and one of the peer's dialog.
PUNTO_INSTALADOR=(362 129)
PUNTO_PAR=(20 40)

# The peer is built with NSIS: a package for this benchmark only.
if ! command -v makensis >/dev/null; then
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends nsis >/dev/null
fi

for preset in win64 win32; do
  cmake --preset "$preset" >/dev/null
done
cmake --build --preset win64 -j 2 --target InstalarTributa gds32 vqxencripta >/dev/null
cmake --build --preset win32 -j 2 --target InstalarTributa vqxencripta >/dev/null
EXE=build/win64/bin/InstalarTributa.exe
DLL=build/win64/tests/fakes/gds32/gds32.dll
# The cipher library beside every installer copy (the stand-in: the maker's in a package).
CIFRADO=build/win64/tests/fakes/vqxencripta/VqxEncripta.dll

OBRA=build/medicion
mkdir -p "$OBRA"
x86_64-w64-mingw32-gcc -O2 -municode -o "$OBRA/startup.exe" scripts/medicion/startup.c -lgdi32
x86_64-w64-mingw32-gcc -O2 -municode -mwindows -o "$OBRA/floor.exe" scripts/medicion/floor.c
x86_64-w64-mingw32-gcc -O2 -municode -mwindows -o "$OBRA/piso_pintado.exe" \
  scripts/medicion/piso_pintado.c
cp scripts/medicion/peer.nsi "$OBRA/"  # its OutFile lands beside the script
makensis -V1 "$OBRA/peer.nsi" >/dev/null

export VQX_PREFIJO=${VQX_PREFIJO:-$RAIZ/build/prefijo-medicion}
unset DISPLAY  # always a display of our own: nothing else may steal focus or time
# shellcheck source=preparar-wine.sh
source scripts/preparar-wine.sh 32
terminar() {
  wineserver -k 2>/dev/null || true
  [[ -n "${VQX_XVFB_PID:-}" ]] && kill "$VQX_XVFB_PID" 2>/dev/null || true
}
trap terminar EXIT

C=$WINEPREFIX/drive_c
SISTEMA=$C/windows/system32
REGISTRO=$SISTEMA/gds32_falso.log
CARPETA=$C/medicion
mkdir -p "$CARPETA"
cp "$OBRA/startup.exe" "$OBRA/floor.exe" "$OBRA/piso_pintado.exe" "$OBRA/peer.exe" "$EXE" \
  "$CIFRADO" "$CARPETA/"
mkdir -p "$CARPETA/win32"
cp build/win32/bin/InstalarTributa.exe build/win32/tests/fakes/vqxencripta/VqxEncripta.dll \
  "$CARPETA/win32/"
VARIANTES=()
for v in ${VQX_VARIANTES:-}; do
  [[ $v == *=* && -f ${v#*=} ]] || { echo "medir-arranque: variante inválida: $v" >&2; exit 2; }
  mkdir -p "$CARPETA/${v%%=*}"
  cp "${v#*=}" "$CARPETA/${v%%=*}/InstalarTributa.exe"
  cp "$CIFRADO" "$CARPETA/${v%%=*}/"
  VARIANTES+=("${v%%=*}")
done
# A port on this machine where nothing listens, named gds_db in the prefix's services database:
# the server's port as the installer finds it.
PUERTO=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
SERVICIOS=$SISTEMA/drivers/etc/services
mkdir -p "$(dirname "$SERVICIOS")"
touch "$SERVICIOS"
sed -i '/^[[:space:]]*gds_db[[:space:]]/d' "$SERVICIOS"
printf 'gds_db %s/tcp\r\n' "$PUERTO" >>"$SERVICIOS"

con_biblioteca() {
  cp "$DLL" "$SISTEMA/gds32.dll"
  printf 'version=WI-V2.5.9.27139 Firebird 2.5\r\npuerto=%s\r\n' "$PUERTO" >"$SISTEMA/gds32_falso.ini"
}
sin_biblioteca() { rm -f "$SISTEMA/gds32.dll" "$SISTEMA/gds32_falso.ini"; }

# One launch of a program, timed inside Wine; prints the milliseconds.
una() {
  local salida
  salida=$(cd "$CARPETA" && "$VQX_WINE" 'C:\medicion\startup.exe' 1 "$TITULO" "$@" 2>/dev/null | tr -d '\r')
  [[ $salida =~ median\ ([0-9.]+) ]] || { echo "medir-arranque: sin medida ($*): $salida" >&2; return 1; }
  echo "${BASH_REMATCH[1]}"
}
piso() { sin_biblioteca; una 'C:\medicion\floor.exe'; }
piso_pintado() { sin_biblioteca; una --painted "${PUNTO_INSTALADOR[@]}" 'C:\medicion\piso_pintado.exe'; }
par() { sin_biblioteca; una --painted "${PUNTO_PAR[@]}" 'C:\medicion\peer.exe'; }
instalador() { sin_biblioteca; una --painted "${PUNTO_INSTALADOR[@]}" 'C:\medicion\InstalarTributa.exe'; }
con_puerta() { con_biblioteca; una --painted "${PUNTO_INSTALADOR[@]}" 'C:\medicion\InstalarTributa.exe'; }
instalador32() { sin_biblioteca; una --painted "${PUNTO_INSTALADOR[@]}" 'C:\medicion\win32\InstalarTributa.exe'; }
variante() { sin_biblioteca; una --painted "${PUNTO_INSTALADOR[@]}" "C:\\medicion\\$1\\InstalarTributa.exe"; }
medir() { if [[ $1 == v:* ]]; then variante "${1#v:}"; else "$1"; fi; }

PROGRAMAS=(piso piso_pintado par instalador con_puerta instalador32)
for v in "${VARIANTES[@]}"; do PROGRAMAS+=("v:$v"); done
echo "Calentando..."
for _ in 1 2; do for p in "${PROGRAMAS[@]}"; do medir "$p" >/dev/null; done; done

rm -f "$REGISTRO"
declare -A tiempos
for ((i = 1; i <= N; i++)); do
  for p in "${PROGRAMAS[@]}"; do tiempos[$p]+="$(medir "$p") "; done
done

# Every launch with the library really went through the gate (attach refused, or not tried at
# all when the installer first finds nothing listening).
intentos=$(grep -c 'attach' "$REGISTRO" 2>/dev/null || true)
echo "Intentos de conexión con nada escuchando en el puerto $PUERTO: ${intentos:-0} de $N lanzamientos"

# What a program loads from its start until its window shows (one traced launch each): the
# installer's list, and what it loads beyond the bare window's (Wine loads some libraries for
# any window).
cargadas() {
  local traza
  traza=$(cd "$CARPETA" && WINEDEBUG=+loaddll "$VQX_WINE" 'C:\medicion\startup.exe' 1 "$TITULO" "$@" \
    2>&1 >/dev/null | tr -d '\r')
  awk '/startup: launch/ { dentro = 1; next } /startup: shown/ { exit }
    dentro && /Loaded/ { if (match($0, /L"[^"]*"/)) { n = substr($0, RSTART + 2, RLENGTH - 3);
      sub(/.*\\/, "", n); print tolower(n) } }' <<<"$traza" | sort -u
}
sin_biblioteca
cargadas_instalador=$(cargadas --painted "${PUNTO_INSTALADOR[@]}" 'C:\medicion\InstalarTributa.exe')
cargadas_piso=$(cargadas 'C:\medicion\floor.exe')
cargadas=$(tr '\n' ' ' <<<"$cargadas_instalador")
de_mas=$(comm -23 <(echo "$cargadas_instalador") <(echo "$cargadas_piso") | { grep -v '^instalartributa.exe$' || true; } | tr '\n' ' ')

otras=()
for v in "${VARIANTES[@]}"; do otras+=("$v" "${tiempos[v:$v]}"); done
python3 - "$N" "${tiempos[piso]}" "${tiempos[piso_pintado]}" "${tiempos[par]}" "${tiempos[instalador]}" \
  "${tiempos[con_puerta]}" "${tiempos[instalador32]}" build/win32/bin/InstalarTributa.exe "$EXE" "$cargadas" \
  "$de_mas" "${otras[@]}" <<'EOF'
import os, statistics, sys
n = sys.argv[1]
def cuartil(v):
    # Under load the lower quartile shows a program's own cost better than the median.
    return statistics.quantiles(v, n=4)[0] if len(v) > 1 else v[0]
nombres = ["piso (ventana desnuda)", "piso pintado (referencia)", "par (instalador NSIS)",
           "instalador", "instalador con puerta", "instalador 32 bits"]
med = []
print(f"Hasta la ventana pintada, mediana de {n} lanzamientos intercalados:")
for nombre, v in zip(nombres, sys.argv[2:8]):
    v = [float(x) for x in v.split()]
    m = statistics.median(v)
    med.append(m)
    print(f"  {nombre:24} {m:7.1f} ms  (cuartil inferior {cuartil(v):.1f}, mín {min(v):.1f}, máx {max(v):.1f})")
piso, pintado, par, inst, puerta, _ = med
print("  (el de 32 bits corre con el cargador de 32 bits de Wine bajo qemu: no es comparable)")
print(f"  instalador / piso:      {inst / piso:.2f}   (con puerta: {puerta / piso:.2f})")
print(f"  instalador / par:       {inst / par:.2f}   (con puerta: {puerta / par:.2f})")
print(f"  piso pintado / piso:    {pintado / piso:.2f}   (lo que cuesta pintar bajo esta pantalla)")
print(f"  con la biblioteca cliente y nada escuchando: {puerta - inst:+.1f} ms")
otras = sys.argv[12:]
for nombre, v in zip(otras[::2], otras[1::2]):
    v = [float(x) for x in v.split()]
    m = statistics.median(v)
    print(f"  variante {nombre:15} {m:7.1f} ms  (cuartil inferior {cuartil(v):.1f}, mín {min(v):.1f})"
          f"  / piso {m / piso:.2f}  / par {m / par:.2f}  / instalador {m / inst:.2f}")
for arq, ruta in (("win32", sys.argv[8]), ("win64", sys.argv[9])):
    print(f"Tamaño del exe {arq} (sin símbolos): {os.path.getsize(ruta) / 1024:,.0f} KiB")
print("Bibliotecas que el instalador carga antes de mostrar su ventana:")
print("  " + sys.argv[10])
print("De ellas, las que la ventana desnuda no carga:")
print("  " + (sys.argv[11] or "ninguna"))
EOF
