#!/usr/bin/env bash
# Installs the build into a temporary prefix, as `cmake --install` lays it out for a user, and
# runs the installed programs: wyrel-replay on a golden transcript, wyrel-headless --help.
#   install_test.sh CMAKE BUILD_DIR SOURCE_DIR
set -euo pipefail
cmake=$1
build=$2
source=$3
prefix="$(mktemp -d "${TMPDIR:-/tmp}/wyrel-install.XXXXXX")"
trap 'rm -rf "$prefix"' EXIT

"$cmake" --install "$build" --prefix "$prefix" >/dev/null

status=0
expect() {
  if [ ! -e "$prefix/$1" ]; then
    echo "not installed: $1" >&2
    status=1
  fi
}
for f in bin/wyrel-replay share/tesrin-wyrel/wslist.ws share/tesrin-wyrel/settings.ini \
  share/doc/tesrin-wyrel/copyright share/doc/tesrin-wyrel/examples/sample.twm; do
  expect "$f"
done
if grep -q '^WYREL_WITH_QT:BOOL=ON' "$build/CMakeCache.txt"; then
  for f in bin/tesrin-wyrel bin/wyrel-headless bin/wyrel-sim \
    share/doc/tesrin-wyrel/examples/scenarios/greeting.txt \
    share/applications/org.example.TesrinWyrel.desktop \
    share/metainfo/org.example.TesrinWyrel.metainfo.xml \
    share/icons/hicolor/scalable/apps/org.example.TesrinWyrel.svg \
    lib/systemd/user/wyrel-headless@.service; do
    expect "$f"
  done
  # A manual page per program, where help2man was there to make them.
  if command -v help2man >/dev/null 2>&1; then
    for program in "$prefix"/bin/*; do
      expect "share/man/man1/$(basename "$program").1.gz"
    done
  fi
  # The unit starts the program where it was installed.
  grep -q "^ExecStart=$prefix/bin/wyrel-headless " "$prefix/lib/systemd/user/wyrel-headless@.service" ||
    { echo "the unit's ExecStart does not name $prefix/bin/wyrel-headless" >&2; status=1; }
  "$prefix/bin/wyrel-headless" --help | grep -q '^Usage: wyrel-headless --profile' ||
    { echo "the installed wyrel-headless --help printed no usage" >&2; status=1; }
  "$prefix/bin/wyrel-sim" --help | grep -q 'Exit status:' ||
    { echo "the installed wyrel-sim --help printed no exit codes" >&2; status=1; }
  # Installed, a run without --folder writes into the per-user folder, never beside the
  # program, whoever runs it (as root it could). A port nobody listens on ends the run early.
  home="$prefix/home"
  mkdir -p "$home/bot"
  cp "$prefix/share/doc/tesrin-wyrel/examples/"{sample.twm,sample.ws,SampleBot.ini,stand-alone-client.txt} "$home/bot/"
  # (A port the game's range holds; the bot takes no other.)
  port=$(python3 -c '
import socket
for p in range(29000, 32767):
    s = socket.socket()
    try:
        s.bind(("127.0.0.1", p))
    except OSError:
        continue
    print(p)
    break')
  before=$(cd "$prefix" && find bin share -newer "$prefix/bin/wyrel-headless" -o -type f -print | sort)
  (cd "$home/bot" && HOME="$home" XDG_DATA_HOME="$home/.local/share" \
    "$prefix/bin/wyrel-headless" --profile sample.twm --address 127.0.0.1 --port "$port" \
    >"$home/run.out" 2>&1) || true
  after=$(cd "$prefix" && find bin share -newer "$prefix/bin/wyrel-headless" -o -type f -print | sort)
  [ "$before" = "$after" ] ||
    { echo "an installed run wrote beside the program: $(diff <(echo "$before") <(echo "$after"))" >&2; status=1; }
  [ -f "$home/.local/share/Tesrin Wyrel/settings.ini" ] ||
    { echo "an installed run did not seed the per-user folder: $(cat "$home/run.out")" >&2; status=1; }
  if command -v desktop-file-validate >/dev/null 2>&1; then
    desktop-file-validate "$prefix/share/applications/org.example.TesrinWyrel.desktop" || status=1
  fi
  if command -v appstreamcli >/dev/null 2>&1; then
    appstreamcli validate --no-net "$prefix/share/metainfo/org.example.TesrinWyrel.metainfo.xml" ||
      status=1
  fi
fi

# The installed wyrel-replay replays a golden transcript as the built one does.
transcripts="$source/tests/fixtures/transcripts"
bash "$source/tests/tools/run_transcript.sh" "$prefix/bin/wyrel-replay" \
  "$transcripts/session_standalone_login.txt" "$transcripts/session_standalone_login.expected" ||
  status=1

[ "$status" -eq 0 ] && echo "installed into a temporary prefix and ran: all as expected"
exit "$status"
