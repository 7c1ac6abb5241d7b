#!/usr/bin/env bash
# Source this file: sets up a fresh Wine prefix and an X display for the Windows tiers.
#   VQX_PREFIJO  the prefix to (re)create (default: build/prefijo)
# Exports WINEPREFIX, WINEDEBUG, DISPLAY and VQX_WINE; keeps wineserver alive for the run.
VQX_RAIZ=${VQX_RAIZ:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
export VQX_WINE=/usr/lib/wine/wine64
export WINEPREFIX=${VQX_PREFIJO:-$VQX_RAIZ/build/prefijo}
export WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko downloads: there is no network and the installer needs neither.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

if [[ -z "${DISPLAY:-}" ]]; then
  for n in $(seq 90 99); do
    if [[ ! -e /tmp/.X11-unix/X$n && ! -e /tmp/.X$n-lock ]]; then
      Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
      export VQX_XVFB_PID=$!
      export DISPLAY=":$n"
      for _ in $(seq 50); do [[ -e /tmp/.X11-unix/X$n ]] && break; sleep 0.1; done
      break
    fi
  done
fi

if [[ "${VQX_PREFIJO_CONSERVAR:-0}" != 1 ]]; then
  wineserver -k 2>/dev/null || true
  rm -rf "$WINEPREFIX"
fi
mkdir -p "$(dirname "$WINEPREFIX")"
if [[ ! -f "$WINEPREFIX/system.reg" ]]; then
  "$VQX_WINE" wineboot -i >/dev/null 2>&1
fi
# Without a window manager on the virtual display, Wine waits for one each time a window goes
# away; unmanaged windows close at once.
"$VQX_WINE" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1 || true
# Keep the server up for the whole run: each test program then starts in milliseconds.
(wineserver -p >/dev/null 2>&1 &)
"$VQX_WINE" cmd /c exit >/dev/null 2>&1 || true
