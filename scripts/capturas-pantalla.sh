#!/usr/bin/env bash
# Screenshots of the installer window on a laptop screen of 1366 x 768 at 96, 120, 144 and
# 192 dpi, for a person to look at: the end-to-end cases
# VentanaEnPantalla.* run on a virtual display of that size in a prefix of their own, and leave
# build/capturas/ventana-1366x768-<dpi>dpi.png and pantalla-1366x768-<dpi>dpi.png (the whole
# screen). The cases check the window there too: inside the work area, centred, caption shown.
#   scripts/capturas-pantalla.sh [64|32]   (the build whose installer runs; 64 by default)
set -euo pipefail
RAIZ=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$RAIZ"
export VQX_RAIZ=$RAIZ
ARQ=${1:-64}
B=build/win$ARQ
[[ -x build/win64/tests/e2e/pruebas_e2e.exe && -f $B/bin/InstalarTributa.exe ]] || {
  echo "capturas-pantalla: compile win64 (y win$ARQ) primero" >&2
  exit 1
}
ANCHO=1366 ALTO=768
# A display of our own, free among :80 to :89.
for n in $(seq 80 89); do
  if [[ ! -e /tmp/.X11-unix/X$n && ! -e /tmp/.X$n-lock ]]; then
    Xvfb ":$n" -screen 0 "${ANCHO}x${ALTO}x24" -nolisten tcp >/dev/null 2>&1 &
    XVFB=$!
    export DISPLAY=":$n"
    for _ in $(seq 50); do [[ -e /tmp/.X11-unix/X$n ]] && break; sleep 0.1; done
    break
  fi
done
[[ -n "${XVFB:-}" ]] || { echo "capturas-pantalla: no hay un display libre" >&2; exit 1; }
export VQX_PREFIJO=$RAIZ/build/prefijo-pantalla$([[ $ARQ == 32 ]] && echo 32)
trap 'WINEPREFIX=$VQX_PREFIJO wineserver -k 2>/dev/null || true; kill "$XVFB" 2>/dev/null || true' EXIT
# shellcheck source=preparar-wine.sh
source scripts/preparar-wine.sh "$ARQ"
export VQX_CAPTURAS=$RAIZ/build/capturas
mkdir -p "$VQX_CAPTURAS"
VQX_E2E_INSTALADOR=$RAIZ/$B/bin/InstalarTributa.exe \
  "$VQX_WINE" build/win64/tests/e2e/pruebas_e2e.exe --gtest_filter='*VentanaEnPantalla.*'
ls "$VQX_CAPTURAS"/*-${ANCHO}x${ALTO}-*dpi.png
