#!/usr/bin/env bash
# Runs the installer under Wine on a demo machine that holds the accounting host application.
# With a DISPLAY the window opens there for you to use; without one it runs on a virtual
# display, is driven through its whole job and leaves screenshots in build/capturas/demo-*.png.
# The demo's Firebird setup program, client library and cipher library (VqxEncripta.dll, which a
# real package carries from the maker) are the test stand-ins of tests/fakes.
# It runs the exe that ships, the 32-bit build (win32), through Wine's 32-bit loader under qemu
# (set up under build/wine32/ on the first run); VQX_ARQUITECTURA=64 runs the 64-bit build.
set -euo pipefail
RAIZ=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$RAIZ"
export VQX_RAIZ=$RAIZ
export VQX_ARQUITECTURA=${VQX_ARQUITECTURA:-32}
case "$VQX_ARQUITECTURA" in 32|64) ;; *) echo "VQX_ARQUITECTURA: 32 o 64" >&2; exit 2 ;; esac
B=build/win$VQX_ARQUITECTURA

bash scripts/instalar-dependencias.sh "$VQX_ARQUITECTURA"
echo "Demo con la compilación de $VQX_ARQUITECTURA bits (win$VQX_ARQUITECTURA)."
cmake --preset "win$VQX_ARQUITECTURA" >/dev/null
cmake --build --preset "win$VQX_ARQUITECTURA" -j "${VQX_JOBS:-2}" --target InstalarTributa \
  sembrar_demo gds32 instalar_firebird_falso vqxencripta

VISIBLE=0
[[ -n "${DISPLAY:-}" ]] && VISIBLE=1
export VQX_PREFIJO=$RAIZ/build/demo-prefijo$([[ $VQX_ARQUITECTURA == 32 ]] && echo 32)
# shellcheck source=preparar-wine.sh
source scripts/preparar-wine.sh
trap 'wineserver -k 2>/dev/null || true; [[ -n "${VQX_XVFB_PID:-}" ]] && kill "$VQX_XVFB_PID" 2>/dev/null || true; [[ -n "${ESCUCHA_PID:-}" ]] && kill "$ESCUCHA_PID" 2>/dev/null || true' EXIT

C=$WINEPREFIX/drive_c
# The installer's system folder: a 32-bit exe's System32 is SysWOW64.
SISTEMA=$C/windows/system32
[[ $VQX_ARQUITECTURA == 32 ]] && SISTEMA=$C/windows/syswow64
SYSDBA=demo-sysdba
# The folder the user downloaded the installer to, with the files that ship beside it.
DESCARGA=$C/Descargas/Tributa2023
mkdir -p "$DESCARGA"
cp "$B/bin/InstalarTributa.exe" "$DESCARGA/"
cp "$B/tests/fakes/vqxencripta/VqxEncripta.dll" "$DESCARGA/"
cp "$B/tests/fakes/instalar_firebird/instalar_firebird_falso.exe" \
  "$DESCARGA/Instalar_Firebird_2.5.exe"
for f in vqxudfs.dll vqxudfsC.dll security2.fdb; do
  printf 'demo: %s\r\n' "$f" >"$DESCARGA/$f"
done
# The local server's port: a listener of ours on a free port (3050 may belong to a real server),
# named gds_db in the prefix's services database, where the installer looks for it.
PUERTO_FB=$(mktemp)
python3 -c 'import socket, time
s = socket.socket(); s.bind(("127.0.0.1", 0)); s.listen(16)
print(s.getsockname()[1], flush=True); time.sleep(3600)' >"$PUERTO_FB" &
ESCUCHA_PID=$!
for _ in $(seq 50); do [[ -s $PUERTO_FB ]] && break; sleep 0.1; done
PUERTO=$(cat "$PUERTO_FB")
rm -f "$PUERTO_FB"
SERVICIOS=$C/windows/system32/drivers/etc/services
mkdir -p "$(dirname "$SERVICIOS")"
touch "$SERVICIOS"
sed -i '/^[[:space:]]*gds_db[[:space:]]/d' "$SERVICIOS"
printf 'gds_db %s/tcp\r\n' "$PUERTO" >>"$SERVICIOS"
# A local Firebird client that answers like a freshly installed server.
cp "$B/tests/fakes/gds32/gds32.dll" "$SISTEMA/gds32.dll"
printf 'version=WI-V2.5.9.27139 Firebird 2.5\r\nubicacion=C:\\Program Files\\Firebird\\Firebird_2_5/\r\nclave=%s\r\npuerto=%s\r\n' \
  "$SYSDBA" "$PUERTO" >"$SISTEMA/gds32_falso.ini"
"$VQX_WINE" "$B/tests/demo/sembrar_demo.exe" "$SYSDBA" 'C:\Descargas\Tributa2023'

mostrar_registro() {
  echo "Registro del módulo (HKLM\\Software\\Vantra\\Ravozo Qx 2023, vista de 32 bits):"
  "$VQX_WINE" reg query 'HKLM\Software\Vantra\Ravozo Qx 2023' /reg:32 2>/dev/null | tr -d '\r' || true
  echo "Carpeta de datos:"
  ls -la "$C/Vantra/Cobalto/Ravozo QX/2023" 2>/dev/null || true
  echo "Archivos del servidor:"
  find "$C/Program Files/Firebird" -type f 2>/dev/null || true
}

cd "$DESCARGA"
if ((VISIBLE)); then
  "$VQX_WINE" InstalarTributa.exe
  mostrar_registro
  exit 0
fi

CAPTURAS=$RAIZ/build/capturas
mkdir -p "$CAPTURAS"
"$VQX_WINE" InstalarTributa.exe &
PID=$!
captura() { import -window root "$CAPTURAS/demo-$1.png" && echo "captura: build/capturas/demo-$1.png"; }
VENTANA=$(timeout 120 xdotool search --sync --onlyvisible --name 'Orvendal S.A. - Tributa 2023' | head -1)
sleep 1
captura 1-ventana
# The accounting host is already selected: press "Continuar" (client 472,537). The X window
# includes Wine's own frame: equal borders left, right and below, the caption above.
eval "$(xdotool getwindowgeometry --shell "$VENTANA")"
BORDE=$(((WIDTH - 790) / 2))
ARRIBA=$((HEIGHT - BORDE - 601))
xdotool mousemove --window "$VENTANA" $((BORDE + 500)) $((ARRIBA + 551)) click 1
n=2
for _ in $(seq 120); do
  kill -0 "$PID" 2>/dev/null || break
  DIALOGO=$(xdotool search --onlyvisible --name '^(Informaci.*n|Advertencia|Error)$' 2>/dev/null | head -1 || true)
  if [[ -n "$DIALOGO" ]]; then
    sleep 0.5
    captura "$n-dialogo"
    n=$((n + 1))
    # The dialog holds the focus; Return presses its default button.
    xdotool key Return
    sleep 1
  else
    sleep 0.5
  fi
done
wait "$PID" 2>/dev/null || true
mostrar_registro
