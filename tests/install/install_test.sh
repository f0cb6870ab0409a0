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
  # The unit starts the program where it was installed.
  grep -q "^ExecStart=$prefix/bin/wyrel-headless " "$prefix/lib/systemd/user/wyrel-headless@.service" ||
    { echo "the unit's ExecStart does not name $prefix/bin/wyrel-headless" >&2; status=1; }
  "$prefix/bin/wyrel-headless" --help | grep -q '^Usage: wyrel-headless --profile' ||
    { echo "the installed wyrel-headless --help printed no usage" >&2; status=1; }
  "$prefix/bin/wyrel-sim" --help | grep -q 'Exit status:' ||
    { echo "the installed wyrel-sim --help printed no exit codes" >&2; status=1; }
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
