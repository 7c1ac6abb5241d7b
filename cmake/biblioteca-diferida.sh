#!/usr/bin/env bash
# Makes a delay-load import library from the toolchain's own import library of a system DLL:
# every function it exports, named in the exe's delay-import table instead of its import table,
# so that the loader maps the DLL only on the first call into it.
#   biblioteca-diferida.sh NM DLLTOOL IMPORTACION DLL SALIDA BITS
# On 32-bit the functions are stdcall: their decorated names ("MessageBoxW@16") go into the
# definitions and the import names lose the "@n" (-k), as the DLL exports them.
set -euo pipefail
nm=$1 dlltool=$2 importacion=$3 dll=$4 salida=$5 bits=$6
definiciones=$salida.def
es32=0
[[ $bits == 32 ]] && es32=1
{
  echo "LIBRARY $dll"
  echo "EXPORTS"
  # The code thunks: one per exported function ("T name"); on 32-bit with the leading "_".
  "$nm" "$importacion" | awk '$2 == "T" { print $3 }' |
    { if ((es32)); then sed -n 's/^_//p'; else cat; fi; } | sort -u
} >"$definiciones"
opciones=()
((es32)) && opciones+=(-k)
"$dlltool" --input-def "$definiciones" --output-delaylib "$salida" --dllname "$dll" "${opciones[@]}"
