#!/usr/bin/env bash
# Every program keeps the one command-line convention:
#   command_line_test.sh PROGRAM OPTION VALUE [ARGUMENTS...]
# --help and --version answer on stdout with status 0; "--OPTION=VALUE" means what
# "--OPTION VALUE" means (the same output and status, ARGUMENTS after it); a typo is told in
# two lines on stderr, status 2, the second pointing to --help. OPTION "" skips the = check
# (a program without an option that takes a value).
set -uo pipefail
program=$1 option=$2 value=$3
shift 3
name=$(basename "$program")
name=${name%.exe}
failed=0
fail() {
  echo "FAIL $name: $*"
  failed=1
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
# Without a display: the desktop program too answers these before it opens a window.
unset DISPLAY WAYLAND_DISPLAY
export QT_QPA_PLATFORM=

out=$("$program" --help 2>"$work/err"); code=$?
[ "$code" -eq 0 ] || fail "--help exits with $code: $(cat "$work/err")"
case "$out" in "Usage: $name "*) ;; *) fail "--help does not begin with its usage: $out" ;; esac
for part in "Options:" "  -h, --help" "  --version" "Exit status:"; do
  grep -qF -- "$part" <<<"$out" || fail "--help lacks \"$part\""
done
[ -s "$work/err" ] && fail "--help writes on stderr: $(cat "$work/err")"
# As wide as a terminal and a manual page take it.
if awk 'length > 90 { exit 1 }' <<<"$out"; then :; else fail "--help has lines over 90 columns"; fi

out=$("$program" --version 2>&1); code=$?
[ "$code" -eq 0 ] || fail "--version exits with $code"
grep -qE "^$name \(Tesrin Wyrel\) [0-9]+\.[0-9]+\.[0-9]+$" <<<"$out" || fail "--version says: $out"

"$program" --hepl >"$work/out" 2>"$work/err"; code=$?
[ "$code" -eq 2 ] || fail "a typo exits with $code"
expected="$name: error: unknown option --hepl (did you mean --help?)
Try '$name --help' for the options."
[ "$(cat "$work/err")" = "$expected" ] || fail "a typo is told as: $(cat "$work/err")"
[ -s "$work/out" ] && fail "a typo writes on stdout: $(cat "$work/out")"

if [ -n "$option" ]; then
  "$program" "$option" "$value" "$@" >"$work/spaced.out" 2>"$work/spaced.err"; spaced=$?
  "$program" "$option=$value" "$@" >"$work/joined.out" 2>"$work/joined.err"; joined=$?
  [ "$spaced" -eq "$joined" ] || fail "$option=$value exits with $joined, $option $value with $spaced"
  cmp -s "$work/spaced.out" "$work/joined.out" || fail "$option=$value writes other output"
  cmp -s "$work/spaced.err" "$work/joined.err" || fail "$option=$value writes other errors"
  "$program" "$option" >/dev/null 2>"$work/err"; code=$?
  [ "$code" -eq 2 ] && grep -qF -- "$name: error: $option needs a value" "$work/err" ||
    fail "$option without its value: status $code, $(cat "$work/err")"
fi
[ "$failed" -eq 0 ] && echo "ok $name"
exit "$failed"
