#!/usr/bin/env bash
# Runs a Windows test program under Wine in the prepared prefix; its exit code is kept.
set -euo pipefail
: "${WINEPREFIX:?prepare the prefix first: source scripts/preparar-wine.sh}"
exec "${VQX_WINE:-/usr/lib/wine/wine64}" "$@"
