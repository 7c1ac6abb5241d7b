#!/usr/bin/env bash
# Benchmark, run by hand (not a test, not CI): the whole jobs without a window, from the process
# start to its exit, side by side with a floor and a peer, in one run and one Wine prefix:
#   instalar     the silent install (/S /LOG=...)
#   comprobar    the check (/COMPROBAR /S)
#   desinstalar  the uninstall (/DESINSTALAR /S)
# against
#   piso  scripts/medicion/piso_trabajo.c: the same registry reads and writes, folder, file copy
#         and cipher calls, made with plain Win32 calls and no checks (a log file too)
#   par   scripts/medicion/par_silencioso.nsi: an NSIS installer that makes the same install
#         silently (the install only: the peer has no check and its uninstall is another program)
# The machine: the accounting host registered (a server installation, its SYSDBA password in the
# cipher library's form), Firebird registered in the 64-bit view with its server program and the
# server files in place, the client library stand-in in the system folder answering as that server, and a
# listener on the server's port (named gds_db in the prefix's services database).
# Launches are interleaved (one of each per round, the machine put back between jobs by the
# floor's /REINICIAR, not timed) and timed inside Wine by scripts/medicion/cronometro.c. Prints
# the load average, the medians with their quartiles, and the ratios of each repetition.
#   VQX_RONDAS        rounds per repetition (default 21), after one warm-up round
#   VQX_REPETICIONES  repetitions (default 3)
#   VQX_PREFIJO       the Wine prefix to use (default build/prefijo-corridas; recreated)
#   VQX_VARIANTES     other builds of the win64 exe, timed in the same rounds: "name=path ..."
#   VQX_COMPILAR      0: time the win64 build as it is, without building it first
set -euo pipefail
RAIZ=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$RAIZ"
export VQX_RAIZ=$RAIZ
RONDAS=${VQX_RONDAS:-21}
REPETICIONES=${VQX_REPETICIONES:-3}

# The peer is built with NSIS: a package for this benchmark only.
if ! command -v makensis >/dev/null; then
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends nsis >/dev/null
fi

if [[ ${VQX_COMPILAR:-1} != 0 ]]; then
  cmake --preset win64 >/dev/null
  cmake --build --preset win64 -j 2 --target InstalarTributa gds32 vqxencripta sembrar_demo >/dev/null
fi
B=build/win64
EXE=$B/bin/InstalarTributa.exe
OBRA=build/medicion
mkdir -p "$OBRA"
x86_64-w64-mingw32-gcc -O2 -municode -o "$OBRA/cronometro.exe" scripts/medicion/cronometro.c
x86_64-w64-mingw32-gcc -O2 -municode -mwindows -o "$OBRA/piso_trabajo.exe" \
  scripts/medicion/piso_trabajo.c
cp scripts/medicion/par_silencioso.nsi "$OBRA/"  # its OutFile lands beside the script
makensis -V1 "$OBRA/par_silencioso.nsi" >/dev/null

export VQX_PREFIJO=${VQX_PREFIJO:-$RAIZ/build/prefijo-corridas}
unset DISPLAY  # a display of our own (nothing here opens a window, but Wine may ask for one)
# shellcheck source=preparar-wine.sh
source scripts/preparar-wine.sh 64
ESCUCHA_PID=
terminar() {
  wineserver -k 2>/dev/null || true
  [[ -n "${VQX_XVFB_PID:-}" ]] && kill "$VQX_XVFB_PID" 2>/dev/null || true
  [[ -n "$ESCUCHA_PID" ]] && kill "$ESCUCHA_PID" 2>/dev/null || true
}
trap terminar EXIT

C=$WINEPREFIX/drive_c
SISTEMA=$C/windows/system32
CARPETA=$C/medicion
FIREBIRD='C:\Program Files\Firebird\Firebird_2_5'
FB=$C/Program\ Files/Firebird/Firebird_2_5
SYSDBA=medicion-sysdba
mkdir -p "$CARPETA/registros" "$FB/udf" "$C/Vantra/Cobalto"
cp "$OBRA/cronometro.exe" "$OBRA/piso_trabajo.exe" "$OBRA/par_silencioso.exe" "$EXE" \
  "$B/tests/fakes/vqxencripta/VqxEncripta.dll" "$CARPETA/"
# The server files beside the installer, and the same already in the server's folder.
for f in vqxudfs.dll vqxudfsC.dll security2.fdb; do
  printf 'medicion: %s\r\n' "$f" >"$CARPETA/$f"
done
cp "$CARPETA/vqxudfs.dll" "$CARPETA/vqxudfsC.dll" "$FB/udf/"
cp "$CARPETA/security2.fdb" "$FB/"
# A registered server's folder holds its server program: the installer puts files only there.
mkdir -p "$FB/bin"
printf 'medicion: fbserver.exe\r\n' >"$FB/bin/fbserver.exe"
VARIANTES=()
for v in ${VQX_VARIANTES:-}; do
  [[ $v == *=* && -f ${v#*=} ]] || { echo "medir-corridas: variante inválida: $v" >&2; exit 2; }
  mkdir -p "$CARPETA/${v%%=*}"
  cp "${v#*=}" "$CARPETA/${v%%=*}/InstalarTributa.exe"
  cp "$CARPETA/VqxEncripta.dll" "$CARPETA/vqxudfs.dll" "$CARPETA/vqxudfsC.dll" \
    "$CARPETA/security2.fdb" "$CARPETA/${v%%=*}/"
  VARIANTES+=("${v%%=*}")
done

# A listener of ours on a free port, named gds_db in the services database. It takes each
# connection and closes it: one that only listened would fill its backlog after some rounds,
# and the client library's connections would then hang until the installer's deadline.
PUERTO_FB=$(mktemp)
python3 -c 'import socket
s = socket.socket(); s.bind(("127.0.0.1", 0)); s.listen(64)
print(s.getsockname()[1], flush=True)
while True: s.accept()[0].close()' >"$PUERTO_FB" &
ESCUCHA_PID=$!
for _ in $(seq 50); do [[ -s $PUERTO_FB ]] && break; sleep 0.1; done
PUERTO=$(cat "$PUERTO_FB")
rm -f "$PUERTO_FB"
SERVICIOS=$SISTEMA/drivers/etc/services
mkdir -p "$(dirname "$SERVICIOS")"
touch "$SERVICIOS"
sed -i '/^[[:space:]]*gds_db[[:space:]]/d' "$SERVICIOS"
printf 'gds_db %s/tcp\r\n' "$PUERTO" >>"$SERVICIOS"
# The client library answers as the registered server, and accepts the host's password.
cp "$B/tests/fakes/gds32/gds32.dll" "$SISTEMA/gds32.dll"
printf 'version=WI-V2.5.9.27139 Firebird 2.5\r\nubicacion=%s/\r\nclave=%s\r\npuerto=%s\r\n' \
  "$FIREBIRD" "$SYSDBA" "$PUERTO" >"$SISTEMA/gds32_falso.ini"
# The host (a server installation) and the module's program folder; Firebird registered.
"$VQX_WINE" "$B/tests/demo/sembrar_demo.exe" "$SYSDBA" 'C:\medicion' >/dev/null
printf 'Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Firebird Project\\Firebird Server\\Instances]\r\n"DefaultInstance"="%s\\\\"\r\n' \
  "${FIREBIRD//\\/\\\\}" >"$C/firebird.reg"
"$VQX_WINE" regedit /S 'C:\firebird.reg' >/dev/null 2>&1

# One round: each job of the floor, the peer's install, our three jobs (and each variant's),
# the machine put back before every install.
PLAN=$CARPETA/plan.txt
PISO='C:\medicion\piso_trabajo.exe'
REINICIAR="P $PISO /REINICIAR"
{
  echo "$REINICIAR"
  echo "T piso-instalar $PISO /INSTALAR C:\\medicion\\registros\\piso.log"
  echo "T piso-comprobar $PISO /COMPROBAR C:\\medicion\\registros\\piso.log"
  echo "T piso-desinstalar $PISO /DESINSTALAR C:\\medicion\\registros\\piso.log"
  echo "$REINICIAR"
  echo "T par-instalar C:\\medicion\\par_silencioso.exe"
  for v in "" "${VARIANTES[@]}"; do
    exe="C:\\medicion\\${v:+$v\\}InstalarTributa.exe"
    nombre=${v:-instalador}
    echo "$REINICIAR"
    echo "T $nombre-instalar $exe /S /LOG=C:\\medicion\\registros\\$nombre.log"
    echo "T $nombre-comprobar $exe /COMPROBAR /S"
    echo "T $nombre-desinstalar $exe /DESINSTALAR /S"
  done
} | sed 's/$/\r/' >"$PLAN"

correr() { (cd "$CARPETA" && "$VQX_WINE" 'C:\medicion\cronometro.exe' "$1" 'C:\medicion\plan.txt' 2>/dev/null | tr -d '\r'); }
echo "Calentando..."
correr 1 >/dev/null
carga_antes=$(cut -d' ' -f1-3 /proc/loadavg)
SALIDAS=()
for ((r = 1; r <= REPETICIONES; r++)); do
  SALIDAS+=("$(correr "$RONDAS")")
done
carga_despues=$(cut -d' ' -f1-3 /proc/loadavg)
# What our last install wrote, to show that the runs did the job.
ultimo_log=$(tr -d '\r' <"$CARPETA/registros/instalador.log" | tail -1 | cut -c26-)

python3 - "$RONDAS" "$REPETICIONES" "$carga_antes" "$carga_despues" "$ultimo_log" \
  "$(nproc)" "${SALIDAS[@]}" <<'EOF'
import statistics, sys
rondas, reps, antes, despues, ultimo, cpus = sys.argv[1:7]
salidas = sys.argv[7:]
def leer(texto):
    t, codigos = {}, {}
    for linea in texto.splitlines():
        nombre, ms, codigo = linea.split()
        t.setdefault(nombre, []).append(float(ms))
        codigos.setdefault(nombre, []).append(int(codigo))
    return t, codigos
corridas = [leer(s) for s in salidas]
todos, codigos = {}, {}
for t, c in corridas:
    for k, v in t.items(): todos.setdefault(k, []).extend(v)
    for k, v in c.items(): codigos.setdefault(k, []).extend(v)
def cuartiles(v):
    q = statistics.quantiles(v, n=4)
    return q[0], q[2]
print(f"Corridas enteras (del inicio del proceso a su fin), {reps} repeticiones de {rondas} rondas "
      f"intercaladas, en milisegundos; carga media {antes} al empezar, {despues} al terminar "
      f"({cpus} núcleos):")
trabajos = [("instalar", "instalación silenciosa /S /LOG"), ("comprobar", "/COMPROBAR /S"),
            ("desinstalar", "/DESINSTALAR /S")]
programas = [p[: -len("-instalar")] for p in todos if p.endswith("-instalar")]
for clave, titulo in trabajos:
    print(f"  {titulo}:")
    for p in programas:
        v = todos.get(f"{p}-{clave}")
        if not v: continue
        a, b = cuartiles(v)
        cs = codigos[f"{p}-{clave}"]
        cod = ", ".join(f"{c} ×{cs.count(c)}" for c in sorted(set(cs)))
        print(f"    {p:16} mediana {statistics.median(v):7.1f}  (cuartiles {a:.1f}-{b:.1f}, "
              f"mín {min(v):.1f}, máx {max(v):.1f}; códigos {cod})")
    def razones(p, q):
        r = []
        for t, _ in corridas:
            if f"{p}-{clave}" in t and f"{q}-{clave}" in t:
                r.append(statistics.median(t[f"{p}-{clave}"]) / statistics.median(t[f"{q}-{clave}"]))
        return r
    for p in programas:
        if p in ("piso", "par"): continue
        for q in ("piso", "par"):
            r = razones(p, q)
            if not r: continue
            cada = " ".join(f"{x:.2f}" for x in r)
            print(f"    {p} / {q}: {statistics.median(r):.2f} ({min(r):.2f}-{max(r):.2f}; cada repetición: {cada})")
print(f"Última línea de la bitácora de la última instalación: {ultimo}")
EOF
