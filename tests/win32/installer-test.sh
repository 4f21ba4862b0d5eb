#!/usr/bin/env bash
# The Windows installer under Wine, on a prefix of its own: a silent install
# for the current user puts the program, the WebView2 loader and the notices
# in %LOCALAPPDATA%\Programs\Tarvenix with the user's uninstall entry; the
# installed program, started as the ERP starts it on a system without the
# WebView2 runtime, says so and hands the chat to the default browser; and
# the uninstaller leaves neither files nor the entry behind.
# Usage: installer-test.sh INSTALLER.exe WORK_FOLDER
set -euo pipefail
installer=$1
work=$2
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
rm -rf "$work"
mkdir -p "$work"
trap 'wineserver -k >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
run() {  # a Windows program, and everything it starts, to its end
  wine "$@"
  wineserver -w
}
wineboot -i >/dev/null 2>&1
wineserver -w

run "$installer" /S
programs=$(find "$WINEPREFIX/drive_c/users" -maxdepth 5 -type d -path '*/AppData/Local/Programs' | head -n 1)
folder=$programs/Tarvenix
for file in PTarveNixApp.exe WebView2Loader.dll Desinstalar.exe licencas/WebView2-LICENSE.txt; do
  [ -f "$folder/$file" ] || { echo "not installed: $file"; exit 1; }
done
key='Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Uninstall\\\\Tarvenix'
grep -q "^\[$key\]" "$WINEPREFIX/user.reg" || { echo "no uninstall entry for the user"; exit 1; }
if grep -q "Tarvenix" "$WINEPREFIX/system.reg"; then echo "wrote to the machine's registry"; exit 1; fi

# No runtime here: the question says why, and its yes hands the chat's
# address to the default browser (Wine's goes to xdg-open: a stand-in that
# writes it down), and the program ends with 0.
mkdir -p "$work/bin"
printf '#!/bin/sh\nprintf "%%s\\n" "$1" >> "%s/opened.txt"\n' "$work" > "$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"
PATH=$work/bin:$PATH wine "$folder/PTarveNixApp.exe" -Url http://127.0.0.1:9 -token abc &
program=$!
question=""
for _ in $(seq 1 300); do
  question=$(xdotool search --onlyvisible --name '^Dravelt Tarvenix$' 2>/dev/null | head -n 1) && [ -n "$question" ] && break
  sleep 0.1
done
[ -n "$question" ] || { echo "no question about the missing runtime"; exit 1; }
xdotool windowfocus --sync "$question" key Return
wait "$program" && status=0 || status=$?
wineserver -w
[ "$status" -eq 0 ] || { echo "the program ended with $status"; exit 1; }
grep -qx 'http://127.0.0.1:9/ChatWidget/Login/abc&StayConnected=false&EmptySubject=false&StartChat=false' \
  "$work/opened.txt" || { echo "the default browser got: $(cat "$work/opened.txt" 2>/dev/null)"; exit 1; }

# What the program wrote beside itself goes too.
mkdir -p "$folder/engine_chrome/User Data" "$folder/temp"
touch "$folder/pathvnc.txt" "$folder/temp/TarvenixLog.txt"
run "$folder/Desinstalar.exe" /S
[ ! -e "$folder" ] || { echo "left behind:"; find "$folder"; exit 1; }
if grep -q "^\[$key\]" "$WINEPREFIX/user.reg"; then echo "the uninstall entry stayed"; exit 1; fi
echo "installed and removed cleanly"
