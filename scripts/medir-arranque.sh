#!/usr/bin/env bash
# Benchmark, not a test: what the start-up version gate costs when no Firebird server listens.
# Times the real installer from launch until its window is visible, in two cases, alternating:
#   sin servidor    the client library is there and tries the server's port, where nothing
#                   listens (the test client library, making a real TCP connection under Wine)
#   sin biblioteca  no client library at all: the gate gives up before any network
# Prints both medians and their ratio. Under Wine, in its own prefix, on a virtual display.
#   VQX_MEDICIONES  launches per case (default 15), after two warm-up launches each
#   VQX_PREFIJO     the Wine prefix to use (default build/prefijo-medicion; recreated)
set -euo pipefail
RAIZ=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$RAIZ"
export VQX_RAIZ=$RAIZ
N=${VQX_MEDICIONES:-15}
LIMITE_S=30
TITULO='^Orvendal S\.A\. - Tributa 2023$'

EXE=build/win64/bin/InstalarTributa.exe
DLL=build/win64/tests/fakes/gds32/gds32.dll
if [[ ! -f $EXE || ! -f $DLL ]]; then
  cmake --preset win64 >/dev/null
  cmake --build --preset win64 -j 2 --target InstalarTributa gds32 >/dev/null
fi

export VQX_PREFIJO=${VQX_PREFIJO:-$RAIZ/build/prefijo-medicion}
unset DISPLAY  # always a display of our own: nothing else may steal focus or time
# shellcheck source=preparar-wine.sh
source scripts/preparar-wine.sh
terminar() {
  wineserver -k 2>/dev/null || true
  [[ -n "${VQX_XVFB_PID:-}" ]] && kill "$VQX_XVFB_PID" 2>/dev/null || true
}
trap terminar EXIT

SISTEMA=$WINEPREFIX/drive_c/windows/system32
REGISTRO=$SISTEMA/gds32_falso.log
# A port on this machine where nothing listens.
PUERTO=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')

con_biblioteca() {
  cp "$DLL" "$SISTEMA/gds32.dll"
  printf 'version=WI-V2.5.9.27139 Firebird 2.5\r\npuerto=%s\r\n' "$PUERTO" >"$SISTEMA/gds32_falso.ini"
}
sin_biblioteca() { rm -f "$SISTEMA/gds32.dll" "$SISTEMA/gds32_falso.ini"; }

# Milliseconds from launch until the window is visible; the installer is ended afterwards.
medir() {
  local t0 t1 pid
  t0=$(date +%s%N)
  "$VQX_WINE" "$EXE" >/dev/null 2>&1 &
  pid=$!
  # Polled gently: the machine's cores are shared with the installer being timed.
  until xdotool search --onlyvisible --name "$TITULO" >/dev/null 2>&1; do
    sleep 0.005
    if ! kill -0 "$pid" 2>/dev/null || (( ($(date +%s%N) - t0) / 1000000000 >= LIMITE_S )); then
      kill "$pid" 2>/dev/null || true
      echo "medir-arranque: la ventana del instalador no apareció" >&2
      return 1
    fi
  done
  t1=$(date +%s%N)
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  # Until the window is gone, so that the next launch is not found by this one's window.
  while xdotool search --name "$TITULO" >/dev/null 2>&1; do sleep 0.05; done
  awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.1f\n", (b - a) / 1e6 }'
}

mediana() { python3 -c 'import statistics, sys; print(f"{statistics.median(float(x) for x in sys.argv[1:]):.1f}")' "$@"; }
extremos() { python3 -c 'import sys; v = [float(x) for x in sys.argv[1:]]; print(f"mín {min(v):.1f}, máx {max(v):.1f}")' "$@"; }

echo "Calentando..."
for _ in 1 2; do
  con_biblioteca; medir >/dev/null
  sin_biblioteca; medir >/dev/null
done

rm -f "$REGISTRO"
sin_servidor=()
sin_cliente=()
for ((i = 1; i <= N; i++)); do
  con_biblioteca; sin_servidor+=("$(medir)")
  sin_biblioteca; sin_cliente+=("$(medir)")
done

# Every "sin servidor" launch must really have gone to the network and been refused.
intentos=$(grep -c 'attach LocalHost:service_mgr sin servidor' "$REGISTRO" 2>/dev/null || true)
if [[ "$intentos" != "$N" ]]; then
  echo "medir-arranque: se esperaban $N intentos rechazados y hubo ${intentos:-0}" >&2
  exit 1
fi

m1=$(mediana "${sin_servidor[@]}")
m2=$(mediana "${sin_cliente[@]}")
echo "Arranque del instalador hasta su ventana, mediana de $N lanzamientos:"
echo "  sin servidor escuchando (biblioteca cliente presente, puerto $PUERTO): $m1 ms ($(extremos "${sin_servidor[@]}"))"
echo "  sin biblioteca cliente:                                             $m2 ms ($(extremos "${sin_cliente[@]}"))"
awk -v a="$m1" -v b="$m2" 'BEGIN { printf "  razón: %.3f (diferencia %.1f ms)\n", a / b, a - b }'
