#!/usr/bin/env bash
# The installer as a user meets it, under Wine: installed silently (/S) for this user, the
# file types and the Start menu entry in place, the installed desktop program started by
# opening a .twm profile (its file type), connected stand-alone to the local test server,
# answering an owner's whisper, closed; then the uninstaller, which must leave nothing behind.
#   installed_program.sh BUILD_WINDOWS INSTALLER [SCREENSHOT.png]
# Runs inside scripts/test-windows (Wine's environment, an X display, wineserver up).
set -euo pipefail
build=$1
installer=$2
screenshot=${3:-}
world="$build/src/sim/wyrel-sim.exe"
# A Windows of its own, new each run, so that what an earlier run left cannot hide (or fake)
# what this install and uninstall leave.
. "$(dirname "$0")/../../scripts/windows-env" "$build"
export WINEPREFIX="$build/wine-install"
rm -rf "$WINEPREFIX"
wyrel_wine_start
work="$build/installed-test"
rm -rf "$work"
mkdir -p "$work"

fail() {
  echo "installed_program: $*" >&2
  exit 1
}
# A Windows folder of this prefix as a path here.
unix_path() { wine64 winepath -u "$1" 2>/dev/null | tr -d '\r'; }
windows_path() { wine64 winepath -w "$1" 2>/dev/null | tr -d '\r'; }
windows_env() { wine64 cmd /c echo "%$1%" 2>/dev/null | tr -d '\r'; }
wait_for() {
  local what=$1 tries=$2
  shift 2
  for _ in $(seq 1 "$tries"); do
    if "$@"; then return 0; fi
    sleep 0.2
  done
  fail "timed out waiting for $what"
}

program_pid=""
server_pid=""
cleanup() {
  [ -z "$program_pid" ] || kill "$program_pid" 2>/dev/null || true
  [ -z "$server_pid" ] || kill "$server_pid" 2>/dev/null || true
  wyrel_wine_stop
}
trap cleanup EXIT

localappdata="$(windows_env LOCALAPPDATA)"
appdata="$(windows_env APPDATA)"
instdir_win="$localappdata\\Programs\\Tesrin Wyrel"
instdir="$(unix_path "$instdir_win")"
startmenu="$(unix_path "$appdata\\Microsoft\\Windows\\Start Menu\\Programs\\Tesrin Wyrel")"
userfolder="$(unix_path "$appdata\\Tesrin Wyrel")"
[ -n "$instdir" ] || fail "no per-user program folder in this Wine prefix"

# 1. The silent install, for this user only.
wine64 "$installer" /S
for f in tesrin-wyrel.exe wyrel-headless.exe wyrel-replay.exe wyrel-lint.exe Uninstall.exe \
  Qt6Core.dll platforms/qwindows.dll wslist.ws settings.ini examples/sample.twm; do
  [ -f "$instdir/$f" ] || fail "not installed: $f"
done
[ -f "$startmenu/Tesrin Wyrel.lnk" ] || fail "no Start menu entry"
for type in '.twm TesrinWyrel.Profile' '.ws TesrinWyrel.Script'; do
  read -r ext class <<<"$type"
  wine64 reg query "HKCU\\Software\\Classes\\$ext" /ve 2>/dev/null | grep -q "$class" ||
    fail "$ext does not open in the desktop program"
  wine64 reg query "HKCU\\Software\\Classes\\$class\\shell\\open\\command" /ve 2>/dev/null |
    grep -qi 'tesrin-wyrel.exe" "%1"' || fail "$class has no open command"
done
echo "installed_program: installed in $instdir_win, Start menu entry and file types in place"

# 2. The local game world (wyrel-sim): the owner comes by and whispers an order, the bot must
# obey; the world stays a while after, for the picture.
cat >"$work/world.txt" <<'SCENARIO'
timeout 2m
player Sample|Owner
Sample|Owner arrives
Sample|Owner says Hello, bot!
Sample|Owner whispers sit
expect the bot sends "sit" within 30s
wait 10s
SCENARIO
"$build/wine-run" "$world" --record "$(windows_path "$work/received")" \
  "$(windows_path "$work/world.txt")" >"$work/world.out" 2>"$work/world.err" &
server_pid=$!
port_of_server() {
  [ -f "$work/world.out" ] || return 1
  port="$(tr -d '\r' <"$work/world.out" | sed -n 's/.*listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p')"
  [ -n "$port" ]
}
wait_for "the local game world" 150 port_of_server

# The installed program's settings: this server's port among the ones offered, and no update
# check leaving the machine.
sed -i -e "s|^\\(Port=6000.*\\)\$|\\1\\nPort=$port\r|" \
  -e 's|^VersionUrl=.*|VersionUrl=https://127.0.0.1:9/version.txt\r|' "$instdir/settings.ini"
grep -q "^Port=$port" "$instdir/settings.ini" || fail "cannot offer port $port in settings.ini"
mkdir -p "$userfolder"
printf '[standalone]\r\naddress=127.0.0.1\r\nport=%s\r\n' "$port" >"$userfolder/tWyrel-user.ini"

# A bot in the user's documents, its profile naming its files by Windows paths.
docs_win="$(windows_env USERPROFILE)\\Documents\\My Bot"
docs="$(unix_path "$docs_win")"
mkdir -p "$docs"
cp "$instdir/examples/sample.ws" "$instdir/examples/SampleBot.ini" \
  "$instdir/examples/stand-alone-client.txt" "$docs/"
while IFS= read -r line; do
  line="${line%$'\r'}"
  case "$line" in
    FurcadiaClient=*) line="FurcadiaClient=$docs_win\\stand-alone-client.txt" ;;
    FurcadiaCharacter=*) line="FurcadiaCharacter=$docs_win\\SampleBot.ini" ;;
    Script=*) line="Script=$docs_win\\sample.ws" ;;
  esac
  printf '%s\r\n' "$line"
done <"$instdir/examples/sample.twm" >"$docs/My Bot.twm"

# 3. The desktop program, as opening the profile from the file manager starts it.
command="$(wine64 reg query 'HKCU\Software\Classes\TesrinWyrel.Profile\shell\open\command' /ve |
  tr -d '\r' | sed -n 's/.*REG_SZ *//p')"
program_win="$(sed -n 's/^"\([^"]*\)".*/\1/p' <<<"$command")"
[ -n "$program_win" ] || fail "cannot read the open command: $command"
wine64 "$program_win" "$docs_win\\My Bot.twm" >"$work/program.out" 2>&1 &
program_pid=$!
window=""
find_window() {
  window="$(xdotool search --onlyvisible --name '^Tesrin Wyrel' 2>/dev/null | head -1)"
  [ -n "$window" ]
}
wait_for "the main window" 300 find_window
sleep 1
# Run > Connect (F2): the profile is a stand-alone one.
xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool key --window "$window" F2
logged_in() { grep -q ' connect Sample|Bot ' "$work/received" 2>/dev/null; }
wait_for "the login" 150 logged_in
answered() { tr -d '\r' <"$work/received" 2>/dev/null | grep -qE '^[0-9.]+ sit$'; }
wait_for "the answer to the whisper" 200 answered
echo "installed_program: logged in to 127.0.0.1:$port and answered the owner's whisper"
sleep 1
if [ -n "$screenshot" ]; then
  mkdir -p "$(dirname "$screenshot")"
  xwd -silent -id "$window" | xwdtopnm 2>/dev/null | pnmtopng >"$screenshot"
  echo "installed_program: screenshot $screenshot"
fi

world_done() { ! kill -0 "$server_pid" 2>/dev/null; }
wait_for "the world's end" 300 world_done
world_status=0
wait "$server_pid" || world_status=$?
server_pid=""
[ "$world_status" -eq 0 ] || { cat "$work/world.out" >&2; fail "the world's expectations did not hold"; }

# Closed as a user closes it: File > Exit (Ctrl+Q).
xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool key --window "$window" ctrl+q
ended() { ! kill -0 "$program_pid" 2>/dev/null; }
wait_for "the program to end" 150 ended
program_pid=""
[ -f "$instdir/tWyrel.cfg" ] || fail "the program kept no settings file in its folder"
echo "installed_program: closed; it kept its settings in its own folder"

# 4. The uninstaller, silent: nothing of the program is left.
wine64 "$instdir_win\\Uninstall.exe" /S
gone() { [ ! -e "$instdir" ]; }
wait_for "the uninstaller" 300 gone
for left in "$startmenu" "$userfolder"; do
  [ ! -e "$left" ] || fail "left behind: $left"
done
for key in 'Software\Classes\.twm' 'Software\Classes\.ws' 'Software\Classes\TesrinWyrel.Profile' \
  'Software\Classes\TesrinWyrel.Script' 'Software\Tesrin Wyrel' \
  'Software\Microsoft\Windows\CurrentVersion\Uninstall\TesrinWyrel'; do
  if wine64 reg query "HKCU\\$key" >/dev/null 2>&1; then fail "left in the registry: HKCU\\$key"; fi
done
echo "installed_program: uninstalled; no file, Start menu entry or registry key left"
