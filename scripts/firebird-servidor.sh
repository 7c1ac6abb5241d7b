#!/usr/bin/env bash
# Starts Debian's Firebird 3 server on 127.0.0.1:3050 for the integration tests and gives SYSDBA
# the build's factory-default password. Idempotent: a server that is up and accepts that password
# is left as it is. Run as root.
#   VQX_CLAVE_FABRICA  the password; else the native build's setting (build/native), else the
#                      setting's default in cmake/Ajustes.cmake. It is never printed nor put on a command line.
set -euo pipefail
RAIZ=${VQX_RAIZ:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}

CONF=/etc/firebird/3.0/firebird.conf
PUERTO=3050
ESPERA_S=30

falla() { echo "firebird-servidor: $*" >&2; exit 1; }

[[ $(id -u) == 0 ]] || falla "hay que ejecutarlo como root"
command -v isql-fb >/dev/null && [[ -x /usr/sbin/fbguard ]] ||
  falla "falta Firebird 3: bash scripts/instalar-dependencias.sh"
id firebird >/dev/null 2>&1 || falla "falta el usuario firebird"

# ---- The password: from the environment, the build's setting or the setting's default.
if [[ -z "${VQX_CLAVE_FABRICA:-}" ]]; then
  cache="$RAIZ/build/native/CMakeCache.txt"
  if [[ -f "$cache" ]] && grep -q '^VQX_CLAVE_FABRICA:' "$cache"; then
    VQX_CLAVE_FABRICA=$(sed -n 's/^VQX_CLAVE_FABRICA:[A-Z]*=//p' "$cache" | head -n 1)
  else
    # No build yet: the setting's default, read where it is declared.
    VQX_CLAVE_FABRICA=$(sed -n 's/^set(VQX_CLAVE_FABRICA "\([^"]*\)".*/\1/p' "$RAIZ/cmake/Ajustes.cmake")
  fi
  [[ -n "$VQX_CLAVE_FABRICA" ]] || falla "no se encontró el ajuste VQX_CLAVE_FABRICA"
fi

# ---- The security database, as the server's configuration names it.
seguridad=$(sed -n 's/^[[:space:]]*SecurityDatabase[[:space:]]*=[[:space:]]*//p' "$CONF" | tail -n 1)
if [[ -z "$seguridad" || "$seguridad" == *'$('* ]]; then
  seguridad=/var/lib/firebird/3.0/system/security3.fdb
fi
[[ -f "$seguridad" ]] || falla "no existe la base de seguridad $seguridad"

escuchando() { (exec 3<>"/dev/tcp/127.0.0.1/$PUERTO") 2>/dev/null; }

# Whether SYSDBA logs in over TCP with the password (the client reads it from the environment).
acepta_clave() {
  ISC_USER=SYSDBA ISC_PASSWORD="$VQX_CLAVE_FABRICA" \
    fbsvcmgr "localhost/$PUERTO:service_mgr" info_server_version >/dev/null 2>&1
}

# SYSDBA's password straight into the security database (embedded: no server, no login), as
# the user the server runs as, so that lock files and the database keep their owner.
fijar_clave_embebida() {
  local literal=${VQX_CLAVE_FABRICA//\'/\'\'}
  runuser -u firebird -- isql-fb -q -b -user SYSDBA "$seguridad" >/dev/null <<SQL
create or alter user SYSDBA password '$literal' using plugin Srp;
commit;
quit;
SQL
}

if escuchando; then
  acepta_clave && { echo "Firebird ya escucha en 127.0.0.1:$PUERTO con la clave de SYSDBA del build."; exit 0; }
  # Debian's own start after the package install leaves a server with another password: this
  # machine's test server is ours to restart. Anything else on the port is not.
  pgrep -x fbguard >/dev/null || pgrep -x firebird >/dev/null ||
    falla "otro programa escucha en 127.0.0.1:$PUERTO; deténgalo y vuelva a ejecutar este script"
  echo "Firebird escucha con otra clave de SYSDBA: se reinicia con la del build."
  for ((i = 0; i < ESPERA_S * 10; i++)); do
    # The guard first, or it starts the server again.
    pkill -x fbguard || true
    pkill -x firebird || true
    escuchando || break
    sleep 0.1
  done
  escuchando && falla "el servidor de 127.0.0.1:$PUERTO no se detuvo"
fi

# ---- Not running: set the password while nobody holds the security database, then start it.
install -d -o firebird -g firebird -m 0770 /run/firebird3.0 /tmp/firebird
fijar_clave_embebida || falla "no se pudo fijar la clave de SYSDBA en $seguridad"

runuser -u firebird -- /usr/sbin/fbguard -daemon -forever
for ((i = 0; i < ESPERA_S * 10; i++)); do
  escuchando && break
  sleep 0.1
done
escuchando || falla "el servidor no escucha en 127.0.0.1:$PUERTO tras ${ESPERA_S} s"
acepta_clave || falla "el servidor arrancó pero no acepta la clave de SYSDBA del build"
echo "Firebird escucha en 127.0.0.1:$PUERTO; SYSDBA tiene la clave del build."
