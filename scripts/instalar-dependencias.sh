#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the demo use. Idempotent.
set -euo pipefail

PAQUETES=(
  cmake ninja-build g++ pkg-config python3
  mingw-w64 g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix
  gcc-mingw-w64-x86-64-posix gcc-mingw-w64-i686-posix
  googletest
  wine wine64
  firebird3.0-server firebird3.0-utils libfbclient2
  xvfb xauth xdotool x11-utils imagemagick
  fonts-roboto-unhinted fonttools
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
