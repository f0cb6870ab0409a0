#!/usr/bin/env bash
# Follows the README's "first bot" recipe word for word against wyrel-sim's world: the
# commands of its marked block run as they stand, with $EDITOR making the edits the README asks
# for, and the run command pointed at the world as the README says to try it first.
#   readme_recipe.sh README HEADLESS_DIR WYREL_SIM
set -euo pipefail
readme=$1
headless_dir=$2
server=$3

work="$(mktemp -d "${TMPDIR:-/tmp}/wyrel-recipe.XXXXXX")"
server_pid=""
cleanup() {
  if [ -n "$server_pid" ]; then kill "$server_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# The block after the marker, up to the end of its code fence.
mapfile -t recipe < <(sed -n '/<!-- recipe: first bot -->/,/^```$/p' "$readme" | sed '1,2d;$d')
if [ ${#recipe[@]} -eq 0 ]; then
  echo "readme_recipe: no recipe block in $readme" >&2
  exit 1
fi

# What a person types into the editor: the bot's character and the owner's name.
cat >"$work/editor" <<'EDIT'
#!/bin/sh
case "$1" in
  *character.ini) sed -i -e 's/^name=.*/name=Recipe|Bot/' -e 's/^password=.*/password=secret/' "$1" ;;
  *.twm) sed -i 's/^Owners=.*/Owners=Recipe|Owner/' "$1" ;;
  *) echo "editor: unexpected file $1" >&2; exit 1 ;;
esac
EDIT
chmod +x "$work/editor"

# The owner whispers the orders the README promises the bot obeys, on a map of the profile's
# (wyrel-sim's own, Allegria Island), where the bot speaks.
cat >"$work/recipe.txt" <<'SCENARIO'
player Recipe|Owner
Recipe|Owner whispers sit
expect the bot sends "sit" within 10s
Recipe|Owner whispers hello
expect the bot whispers Recipe|Owner "Hello, Recipe|Owner!" within 10s
expect the bot says "Hello, everyone!" within 10s
SCENARIO
"$server" --record "$work/received" "$work/recipe.txt" >"$work/server.out" 2>"$work/server.err" &
server_pid=$!
port=""
for _ in $(seq 1 100); do
  port="$(sed -n 's/.*listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$work/server.out")"
  [ -n "$port" ] && break
  sleep 0.05
done
[ -n "$port" ] || { echo "readme_recipe: the local server did not start" >&2; exit 1; }

mkdir -p "$work/home"
status=0
for line in "${recipe[@]}"; do
  line="${line%%#*}"
  [ -n "${line// /}" ] || continue
  case "$line" in
    *"wyrel-headless --profile"*) line="$line --address 127.0.0.1 --port $port" ;;
  esac
  echo "\$ $line"
  (export HOME="$work/home" EDITOR="$work/editor" PATH="$headless_dir:$PATH"
   cd "$HOME" && eval "$line") || { status=$?; break; }
done
world=0
wait "$server_pid" 2>/dev/null || world=$?
server_pid=""
echo "=== the world showed ==="
cat "$work/server.out"
echo "=== exit code: $status, the world's: $world ==="
# The name the editor wrote; the password is never recorded.
grep -q ' connect Recipe|Bot \*\*\*\*\*\*\*\*$' "$work/received"
[ "$world" -eq 0 ] || exit "$world"
exit "$status"
