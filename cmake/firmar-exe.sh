#!/usr/bin/env bash
# Signs an exe in place with Authenticode, SHA-256, through osslsigncode:
#   firmar-exe.sh CERTIFICADO.p12 EXE [URL_SELLO_DE_TIEMPO]
# The certificate's password is the environment variable VQX_CLAVE_CERTIFICADO (it may be
# empty, but must be set). It reaches osslsigncode on its standard input, from the shell's own
# printf: never on a command line that other users can list, in a file, or in the output. The
# description (the program name that the elevation prompt shows) is ASCII: osslsigncode stores it
# as 8-bit text, which Windows would not read as UTF-8.
set -euo pipefail
set +x
if (($# < 2)); then
  echo "uso: $0 CERTIFICADO.p12 EXE [URL_SELLO_DE_TIEMPO]" >&2
  exit 2
fi
certificado=$1 exe=$2 sello=${3:-}
if [[ -z ${VQX_CLAVE_CERTIFICADO+x} ]]; then
  echo "firmar-exe: falta la variable de entorno VQX_CLAVE_CERTIFICADO (la clave de $certificado)" >&2
  exit 1
fi
firmado=$(mktemp "$exe.XXXXXX")
trap 'rm -f "$firmado"' EXIT
argumentos=(sign -pkcs12 "$certificado" -readpass - -h sha256 -n "Tributa 2023"
            -in "$exe" -out "$firmado")
if [[ -n $sello ]]; then argumentos+=(-ts "$sello"); fi
rm -f "$firmado"  # osslsigncode writes its output itself
if ! printf '%s' "$VQX_CLAVE_CERTIFICADO" | osslsigncode "${argumentos[@]}" >/dev/null; then
  echo "firmar-exe: no se pudo firmar $exe con $certificado" >&2
  exit 1
fi
mv -f "$firmado" "$exe"
trap - EXIT
echo "Firmado: $exe"
