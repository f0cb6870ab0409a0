#!/usr/bin/env bash
# run_transcript.sh REPLAY TRANSCRIPT EXPECTED
#
# Replays one transcript and compares what came out with the expected file: the standard
# output, then every diagnostic line as "stderr: ...", then "exit: N" when the status is not 0.
# A transcript line "#! args: ..." gives the tool's options (e.g. --trace --seed 7).
# WYREL_RUN_WITH names a program that runs REPLAY (Wine for a Windows build); the CR of a Windows
# console's line ends is not part of what is compared then.
set -uo pipefail
replay=$1
transcript=$2
expected=$3

if [ ! -f "$expected" ]; then
  echo "no expected output: $expected" >&2
  exit 1
fi

args=()
while IFS= read -r line; do
  line=${line%$'\r'}
  case "$line" in
    "#! args: "*) read -r -a more <<<"${line#"#! args: "}"; args+=("${more[@]}") ;;
  esac
done <"$transcript"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Run beside the transcript so that messages name it without its folder.
run_with=()
if [ -n "${WYREL_RUN_WITH:-}" ]; then read -r -a run_with <<<"$WYREL_RUN_WITH"; fi
(cd "$(dirname "$transcript")" &&
  "${run_with[@]}" "$replay" "${args[@]}" "$(basename "$transcript")") \
  >"$work/out" 2>"$work/err"
status=$?
if [ ${#run_with[@]} -gt 0 ]; then sed -i 's/\r$//' "$work/out" "$work/err"; fi
{
  cat "$work/out"
  sed 's/^/stderr: /' "$work/err"
  if [ "$status" -ne 0 ]; then echo "exit: $status"; fi
} >"$work/actual"

if ! diff -u "$expected" "$work/actual"; then
  echo "transcript $(basename "$transcript") differs from $(basename "$expected")" >&2
  exit 1
fi
