#!/usr/bin/env bash
# Source this file: sets up a fresh Wine prefix and an X display for the Windows tiers.
#   source scripts/preparar-wine.sh [64|32]   (or VQX_ARQUITECTURA=32; 64 by default)
#   VQX_PREFIJO  the prefix to (re)create (default: build/prefijo, build/prefijo32 for 32)
# With 32 the prefix runs 32-bit exes: it is made through the loader copy of build/wine32/ (see
# scripts/wine32.sh, set up here if missing) so that syswow64 gets its 32-bit DLLs, and every
# program of the run starts through that copy. VQX_E2E_FACTOR_ESPERA (4 by default there) then
# scales the end-to-end harness's waits: each 32-bit start runs under qemu.
# Exports WINEPREFIX, WINEDEBUG, DISPLAY, VQX_WINE and VQX_ARQUITECTURA; keeps wineserver alive.
VQX_RAIZ=${VQX_RAIZ:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
if [[ ${1:-} == 32 || ${1:-} == 64 ]]; then VQX_ARQUITECTURA=$1; fi
export VQX_ARQUITECTURA=${VQX_ARQUITECTURA:-64}
if [[ $VQX_ARQUITECTURA == 32 ]]; then
  bash "$VQX_RAIZ/scripts/wine32.sh" || return 1
  export VQX_WINE=$VQX_RAIZ/build/wine32/cargador/usr/lib/wine/wine64
  export WINEPREFIX=${VQX_PREFIJO:-$VQX_RAIZ/build/prefijo32}
  export VQX_E2E_FACTOR_ESPERA=${VQX_E2E_FACTOR_ESPERA:-4}
else
  export VQX_WINE=/usr/lib/wine/wine64
  export WINEPREFIX=${VQX_PREFIJO:-$VQX_RAIZ/build/prefijo}
fi
export WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko downloads: there is no network and the installer needs neither.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

if [[ -z "${DISPLAY:-}" ]]; then
  # A display left by a server that is gone (a killed run) would otherwise stay taken.
  for n in $(seq 90 99); do
    if [[ -e /tmp/.X$n-lock ]] && ! kill -0 "$(tr -d ' ' </tmp/.X$n-lock)" 2>/dev/null; then
      rm -f "/tmp/.X$n-lock" "/tmp/.X11-unix/X$n"
    fi
  done
  for n in $(seq 90 99); do
    if [[ ! -e /tmp/.X11-unix/X$n && ! -e /tmp/.X$n-lock ]]; then
      Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
      export VQX_XVFB_PID=$!
      export DISPLAY=":$n"
      for _ in $(seq 50); do [[ -e /tmp/.X11-unix/X$n ]] && break; sleep 0.1; done
      break
    fi
  done
  if [[ -z "${DISPLAY:-}" ]]; then
    echo "preparar-wine: no free X display among :90 to :99 (each sourcing starts one)" >&2
    return 1
  fi
fi

if [[ "${VQX_PREFIJO_CONSERVAR:-0}" != 1 ]]; then
  wineserver -k 2>/dev/null || true
  rm -rf "$WINEPREFIX"
fi
mkdir -p "$(dirname "$WINEPREFIX")"
if [[ ! -f "$WINEPREFIX/system.reg" ]]; then
  "$VQX_WINE" wineboot -i >/dev/null 2>&1
fi
if [[ $VQX_ARQUITECTURA == 32 && ! -f $WINEPREFIX/drive_c/windows/syswow64/kernel32.dll ]]; then
  echo "preparar-wine: $WINEPREFIX no tiene las DLL de 32 bits (syswow64): bórrelo y repita" >&2
  return 1
fi
# Without a window manager on the virtual display, Wine waits for one each time a window goes
# away; unmanaged windows close at once.
"$VQX_WINE" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1 || true
# Keep the server up for the whole run: each test program then starts in milliseconds.
(wineserver -p >/dev/null 2>&1 &)
"$VQX_WINE" cmd /c exit >/dev/null 2>&1 || true
