#!/usr/bin/env bash
# wyrel-lint on the files a user has: a profile checks its script with the profile, a script
# alone is checked with the profile beside it that names it, a byte-order mark changes
# nothing, a UTF-16 file is refused by its encoding.
#   lint_files_test.sh WYREL-LINT
set -uo pipefail
lint=$1
failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bot" "$work/other"
script=$'WSPK 01.00 Wyrel\r\n(0:6) When someone whispers something to the bot,\r\n     (5:8) say {hi}.\r\n*Endtriggers* 9999 *Endtriggers*\r\n'
printf '%s' "$script" >"$work/bot/bot.ws"
printf '[General]\r\nMaps=\r\nScript=bot.ws\r\n' >"$work/bot/bot.twm"
# A profile beside it that names another script is not the one.
printf '[General]\r\nMaps=\r\nScript=else.ws\r\n' >"$work/bot/aaa.twm"
cp "$work/bot/bot.ws" "$work/other/alone.ws"
cd "$work" || exit 1

out=$("$lint" bot/bot.twm 2>&1); code=$?
[ "$code" -eq 1 ] || fail "a profile: status $code"
grep -q '^bot/bot.ws:3:6: error: .*\[gated\]$' <<<"$out" || fail "a profile: $out"

out=$("$lint" bot/bot.ws 2>"$work/err"); code=$?
[ "$code" -eq 1 ] || fail "a script beside its profile: status $code"
grep -q '\[gated\]' <<<"$out" || fail "a script beside its profile: $out"
grep -qF "checked with bot/bot.twm" "$work/err" || fail "which profile is not said: $(cat "$work/err")"

out=$("$lint" other/alone.ws 2>&1); code=$?
[ "$code" -eq 0 ] && [ -z "$out" ] || fail "a script alone: status $code, $out"

printf '\xEF\xBB\xBF%s' "$script" >"$work/other/alone.ws"
out=$("$lint" --profile bot/bot.twm other/alone.ws 2>&1); code=$?
[ "$code" -eq 1 ] && grep -q '^other/alone.ws:3:6: error: .*\[gated\]$' <<<"$out" ||
  fail "a script with a byte-order mark: status $code, $out"

# WHAT STATUS TEXT ARGUMENTS...: lint exits with STATUS and says TEXT.
says() {
  local what=$1 status=$2 text=$3 out code
  shift 3
  out=$("$lint" "$@" 2>&1); code=$?
  [ "$code" -eq "$status" ] && grep -qF -- "$text" <<<"$out" || fail "$what: status $code, $out"
}
printf '\xFF\xFEW\0S\0' >"$work/other/wide.ws"
says "a UTF-16 script" 2 "cannot read other/wide.ws: it is saved as UTF-16 (little-endian)" \
  other/wide.ws
says "a folder" 2 "cannot read bot: it is a directory" bot
printf '[General]\r\nMaps=\r\n' >"$work/other/none.twm"
says "a profile without a script" 2 "the profile names no script (Script=)" other/none.twm
exit "$failed"
