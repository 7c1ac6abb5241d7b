#!/usr/bin/env bash
# Sets up Wine's 32-bit side under build/wine32/, for running the 32-bit exes on a kernel that
# runs no 32-bit code (no IA32 emulation): Wine's own 32-bit loader runs under user-mode qemu.
# Idempotent and cached: a second run sets nothing up again. Nothing is installed into the
# system. Needs the Debian mirror of the system's apt sources the first time (about 200 MB of
# downloads) and about 2.3 GB of disk with the prefix.
#
#   build/wine32/raiz/      the i386 packages of wine32 at the host's wine64 version, unpacked
#   build/wine32/bin/qemu-i386   static qemu-user from bookworm-backports (bookworm's own 7.2
#                           ignores MAP_FIXED_NOREPLACE: each 32-bit start then takes a minute)
#   build/wine32/cargador/usr/lib/wine/wine64   a copy of the host's 64-bit loader: Wine starts
#                           the 32-bit loader found beside the real path of the 64-bit one (it
#                           ignores WINELOADER), and there "wine" runs the i386 loader under qemu
#   build/wine32/apt-i386/, apt-bpo/   private apt state (the system's architectures stay as
#                           they are; installing wine32:i386 would upgrade dozens of packages)
# The prefix is made by scripts/preparar-wine.sh 32 through that loader copy.
set -euo pipefail

RAIZ_PROYECTO=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
B=${VQX_WINE32:-$RAIZ_PROYECTO/build/wine32}
R=$B/raiz
C=$B/cargador
QEMU=$B/bin/qemu-i386
log() { echo "wine32: $*" >&2; }

# The system's Debian mirror (main archive and security), from its apt sources.
espejos() {
  local f
  for f in /etc/apt/sources.list.d/*.sources; do
    [[ -f $f ]] && awk '/^URIs:/ {for (i = 2; i <= NF; i++) print $i}' "$f"
  done
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [[ -f $f ]] && awk '$1 == "deb" {for (i = 2; i <= NF; i++) if ($i ~ /^[a-z]+:\/\//) {print $i; break}}' "$f"
  done
}

# A private apt state under $1 for architecture $2 and suites $3 (and security if $4 is 1).
apt_privado() {
  local d=$1 arq=$2 suites=$3 seguridad=${4:-0} principal segur
  principal=$(espejos | grep -v security | grep -m1 debian || true)
  segur=$(espejos | grep -m1 security || true)
  [[ -n $principal ]] || { log "no Debian mirror in the system's apt sources"; return 1; }
  mkdir -p "$d"/{lists/partial,cache/archives/partial,sources,prefs,conf}
  touch "$d/status"
  printf 'Types: deb\nURIs: %s\nSuites: %s\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
    "$principal" "$suites" >"$d/sources/debian.sources"
  if [[ $seguridad == 1 && -n $segur ]]; then
    printf '\nTypes: deb\nURIs: %s\nSuites: bookworm-security\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
      "$segur" >>"$d/sources/debian.sources"
  fi
  cat >"$d/apt.conf" <<FIN
APT::Architecture "$arq";
APT::Architectures { "$arq"; };
APT::Install-Recommends "false";
APT::Sandbox::User "root";
Dir::State "$d";
Dir::State::Lists "$d/lists";
Dir::State::status "$d/status";
Dir::Cache "$d/cache";
Dir::Etc::SourceList "/dev/null";
Dir::Etc::SourceParts "$d/sources";
Dir::Etc::Preferences "/dev/null";
Dir::Etc::PreferencesParts "$d/prefs";
Dir::Etc::Parts "$d/conf";
FIN
  APT_CONFIG=$d/apt.conf apt-get update -q >/dev/null
}

# wine32 and libwine of exactly the host's wine64 version, with every i386 library they need.
raiz_i386() {
  local version
  version=$(dpkg-query -W -f='${Version}' wine64)
  [[ -f $R/.listo && $(cat "$R/.listo") == "$version" ]] && return 0
  log "raíz i386: wine32 $version (descarga de unos 200 MB)"
  apt_privado "$B/apt-i386" i386 "bookworm bookworm-updates" 1
  APT_CONFIG=$B/apt-i386/apt.conf apt-get install -y -q --download-only \
    "wine32=$version" "libwine=$version" libxrender1 libxrandr2 libxi6 libxcursor1 \
    libxinerama1 libxcomposite1 libxfixes3 libxxf86vm1 >/dev/null
  rm -rf "$R"
  mkdir -p "$R"
  local d a m
  for d in "$B"/apt-i386/cache/archives/*.deb; do dpkg-deb -x "$d" "$R"; done
  # What libwine's maintainer script does: Wine's builtin zlib1.dll from the mingw zlib.
  for a in i686:i386 x86_64:x86_64; do
    m=$R/usr/${a%%:*}-w64-mingw32/lib/zlib1.dll
    [[ -f $m ]] || continue
    { head -c 64 "$m"; printf 'Wine builtin DLL'; head -c 16 /dev/zero; tail -c +97 "$m"; } \
      >"$R/usr/lib/i386-linux-gnu/wine/${a##*:}-windows/zlib1.dll"
  done
  # The i386 ld.so must not read the host's cache (it may name a foreign libc): an empty one
  # inside the root; its built-in multiarch folders find the rest.
  : >"$R/etc/ld.so.cache"
  : >"$R/etc/ld.so.preload"
  # Fonts are the host's (qemu -L falls back to host paths); the 32-bit font cache stays inside.
  rm -rf "$R/usr/share/fonts"
  mkdir -p "$R/var/cache/fontconfig"
  sed -i -e "s|<cachedir>/var/cache/fontconfig</cachedir>|<cachedir>$R/var/cache/fontconfig</cachedir>|" \
    -e '/<cachedir prefix="xdg">fontconfig<\/cachedir>/d' -e '/<cachedir>~\/.fontconfig<\/cachedir>/d' \
    "$R/etc/fonts/fonts.conf"
  # The i386 loader runs through the qemu wrapper; a 32-bit process starts its 32- and 64-bit
  # children through these names.
  mv "$R/usr/lib/wine/wine" "$R/usr/lib/wine/wine.elf"
  ln -s "$C/usr/lib/wine/wine" "$R/usr/lib/wine/wine"
  ln -s "$C/usr/lib/wine/wine64" "$R/usr/lib/wine/wine64"
  rm -f "$B"/apt-i386/cache/archives/*.deb
  echo "$version" >"$R/.listo"
}

# Only qemu-i386 (static, one file) from qemu-user of bookworm-backports.
qemu() {
  [[ -x $QEMU ]] && return 0
  log "qemu-i386 de bookworm-backports"
  apt_privado "$B/apt-bpo" amd64 "bookworm-backports"
  (cd "$B/apt-bpo/cache/archives" && APT_CONFIG=$B/apt-bpo/apt.conf apt-get download -q qemu-user >/dev/null)
  mkdir -p "$B/bin"
  dpkg-deb --fsys-tarfile "$B"/apt-bpo/cache/archives/qemu-user_*.deb |
    tar -x -O ./usr/bin/qemu-i386 >"$QEMU.tmp"
  chmod +x "$QEMU.tmp"
  mv "$QEMU.tmp" "$QEMU"
  rm -f "$B"/apt-bpo/cache/archives/*.deb
}

# The 64-bit loader's copy and, beside it, the 32-bit one (the qemu wrapper).
cargadores() {
  mkdir -p "$C/usr/lib/wine" "$C/usr/lib/x86_64-linux-gnu" "$C/usr/share"
  cmp -s /usr/lib/wine/wine64 "$C/usr/lib/wine/wine64" || cp /usr/lib/wine/wine64 "$C/usr/lib/wine/wine64"
  ln -sfn /usr/lib/wine/wineserver "$C/usr/lib/wine/wineserver"
  ln -sfn /usr/lib/x86_64-linux-gnu/wine "$C/usr/lib/x86_64-linux-gnu/wine"
  ln -sfn /usr/share/wine "$C/usr/share/wine"
  local envoltorio
  envoltorio=$(printf '#!/bin/sh\n# Wine'"'"'s 32-bit loader under qemu-user: this kernel runs no i386 code.\nexec "%s" -L "%s" -0 "%s" "%s" "$@"\n' \
    "$QEMU" "$R" "$R/usr/lib/wine/wine" "$R/usr/lib/wine/wine.elf")
  if [[ ! -x $C/usr/lib/wine/wine || $(cat "$C/usr/lib/wine/wine") != "$envoltorio" ]]; then
    printf '%s\n' "$envoltorio" >"$C/usr/lib/wine/wine"
    chmod +x "$C/usr/lib/wine/wine"
  fi
}

mkdir -p "$B"
raiz_i386
qemu
cargadores
