#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the demo use. Idempotent.
#   instalar-dependencias.sh [64|32]   (or VQX_ARQUITECTURA=32)
# With 32 it also sets up the 32-bit Windows side under build/wine32/ (see wine32.sh there):
# nothing of it is installed into the system, and a second run sets nothing up again.
set -euo pipefail

ARQUITECTURA=${1:-${VQX_ARQUITECTURA:-64}}
case "$ARQUITECTURA" in 32|64) ;; *) echo "uso: $0 [64|32]" >&2; exit 2 ;; esac

PAQUETES=(
  cmake ninja-build g++ pkg-config python3
  mingw-w64 g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix
  gcc-mingw-w64-x86-64-posix gcc-mingw-w64-i686-posix
  googletest
  wine wine64
  firebird3.0-server firebird3.0-utils libfbclient2
  xvfb xauth xdotool x11-utils imagemagick
  fonts-roboto-unhinted fonttools
  git osslsigncode openssl
)

faltan=()
for p in "${PAQUETES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || faltan+=("$p")
done
if ((${#faltan[@]})); then
  echo "Instalando: ${faltan[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${faltan[@]}"
fi

if [[ $ARQUITECTURA == 32 ]]; then
  bash "$(dirname "${BASH_SOURCE[0]}")/wine32.sh"
fi
