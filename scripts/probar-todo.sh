#!/usr/bin/env bash
# Every test tier, from a fresh Debian 12 machine (run as root):
#   native unit tests (ASan/UBSan), native integration tests against a real Firebird server,
#   Windows tests and end-to-end tests of the real installer under Wine on a virtual display, for
#   the 64-bit build and for the 32-bit build (the one that ships; Wine's 32-bit loader under
#   qemu, set up under build/wine32/ on the first run), and both installer exes inspected as
#   Windows loads them (machine, subsystem, manifest, imports).
# First checks that the product's includes point down its layers (scripts/comprobar-capas.py).
# Ends with one line "N passed, N failed" over all tiers; exits non-zero on any failure.
set -uo pipefail
RAIZ=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$RAIZ"
export VQX_RAIZ=$RAIZ

paso() { printf '\n==== %s\n' "$*"; }
fallos=0

paso "Dependencias"
bash scripts/instalar-dependencias.sh 32 || exit 1

paso "Capas: las inclusiones apuntan hacia abajo"
rm -rf build/capas
python3 scripts/comprobar-capas.py --informe build/capas/informe.xml || fallos=1

JOBS=${VQX_JOBS:-2}
for preset in native win64 win32; do
  paso "Compilación $preset"
  cmake --preset "$preset" >/dev/null || exit 1
  cmake --build --preset "$preset" -j "$JOBS" || exit 1
done
rm -rf build/*/informes
mkdir -p build/native/informes build/win64/informes build/win32/informes build/capturas

paso "Comprobación de los ejecutables"
python3 scripts/comprobar-ejecutables.py --probar-deteccion \
  --informe build/win32/informes/ejecutables.xml \
  win32=build/win32/bin/InstalarTributa.exe win64=build/win64/bin/InstalarTributa.exe || fallos=1

paso "Servidor Firebird"
bash scripts/firebird-servidor.sh || exit 1

paso "Pruebas nativas (unitarias e integración)"
ctest --test-dir build/native --output-on-failure --timeout 900 || fallos=1

export VQX_CAPTURAS=$RAIZ/build/capturas
limpiar() {
  local p
  for p in "$RAIZ/build/prefijo" "$RAIZ/build/prefijo32"; do
    WINEPREFIX=$p wineserver -k 2>/dev/null || true
  done
  [[ -n "${VQX_XVFB_PID:-}" ]] && kill "$VQX_XVFB_PID" 2>/dev/null || true
}
trap limpiar EXIT

# A Wine tier. A test program that wrote no report never ran to its end: under load Wine now
# and then fails to start a program at all. Such a program runs once more, and says so; a
# program whose tests failed wrote its report and is not repeated. The summary counts what
# the reports say, and a report still missing as a failure.
tier_wine() {
  local dir=$1 limite=$2 faltan=() t
  ctest --test-dir "$dir" --output-on-failure --timeout "$limite" && return 0
  for t in windows e2e; do [[ -s $dir/informes/$t.xml ]] || faltan+=("pruebas_$t"); done
  ((${#faltan[@]})) || return 1
  echo "Sin informe, se repite una vez: ${faltan[*]}"
  ctest --test-dir "$dir" --output-on-failure --timeout "$limite" \
    -R "^($(IFS='|'; echo "${faltan[*]}"))\$"
  # What passed in the first run stays passed; what failed there is in its report.
  for t in windows e2e; do
    [[ -s $dir/informes/$t.xml ]] || return 1
  done
  python3 scripts/resumen-pruebas.py "$dir"/informes/{windows,e2e}.xml >/dev/null
}

paso "Pruebas de Windows y de extremo a extremo (Wine, 64 bits)"
export VQX_PREFIJO=$RAIZ/build/prefijo
# shellcheck source=preparar-wine.sh
source scripts/preparar-wine.sh 64 || exit 1
tier_wine build/win64 1200 || fallos=1
WINEPREFIX=$VQX_PREFIJO wineserver -k 2>/dev/null || true

paso "Pruebas de Windows y de extremo a extremo (Wine, 32 bits: el cargador de 32 bits bajo qemu)"
export VQX_PREFIJO=$RAIZ/build/prefijo32
# shellcheck source=preparar-wine.sh
source scripts/preparar-wine.sh 32 || exit 1
tier_wine build/win32 2400 || fallos=1

paso "Resumen"
python3 scripts/resumen-pruebas.py build/capas/informe.xml \
  build/native/informes/{unitarias,integracion}.xml build/win64/informes/{windows,e2e}.xml \
  build/win32/informes/{windows,e2e}.xml build/win32/informes/ejecutables.xml || fallos=1
exit $fallos
