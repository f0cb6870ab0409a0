#!/usr/bin/env bash
# Loopback figures of wyrel-headless next to socat (and TinTin++ for the triggers), each pair
# in the same run: proxy relay lines/s both ways, ping-pong round trip, the resident size while
# the game client stops reading, and stand-alone speech triggers.
#   bench/loopback.sh [BUILD_DIR]     (needs socat; tt++ for the trigger comparison)
# SECTIONS="s2c c2s ping slow alone" picks the cases (default all); RUNS=N repeats each case's
# pair N times in turn (bot, anchor, bot, anchor, ...) and prints the median of each figure;
# BASE=OTHER_BUILD_DIR adds that build's wyrel-headless to each relay pair (before and after).
# PIN="S R C" runs the game server, the relay (the bot or socat) and the game client on those
# processors, the same for both: the round trips then depend less on where the scheduler puts
# them on a shared machine.
set -uo pipefail
cd "$(dirname "$0")/.."
build="$(cd "${1:-build}" && pwd)"
H="$build/src/headless/wyrel-headless"
L="$build/bench/relay_load"
B="${BASE:+$(cd "$BASE" && pwd)/src/headless/wyrel-headless}"
read -r pin_server pin_relay pin_client <<<"${PIN:-}"
# CPU COMMAND...: COMMAND in place of this (sub)shell, on CPU when pinning.
on() { if [ -n "${PIN:-}" ]; then exec taskset -c "$1" "${@:2}"; else exec "${@:2}"; fi; }
LINES="${LINES:-2000000}"
TRIGGERS="${TRIGGERS:-1000}"
SECTIONS="${SECTIONS:-s2c c2s ping slow alone}"
RUNS="${RUNS:-1}"
work="$(mktemp -d "${TMPDIR:-/tmp}/wyrel-loopback.XXXXXX")"
trap 'kill $(jobs -p) 2>/dev/null; [ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
mkdir -p "$work/client"
printf 'name=Load|Bot\r\npassword=pw\r\ndesc=load\r\ncolors=##########\r\nspec=123\r\n' >"$work/Load.ini"
# The game client the bot starts: the load driver, told what to do through the environment.
if [ -n "${PIN:-}" ]; then
  printf '#!/bin/sh\nexec taskset -c %s %s $RELAY_CLIENT\n' "$pin_client" "$L" >"$work/client/client.sh"
else
  printf '#!/bin/sh\nexec %s $RELAY_CLIENT\n' "$L" >"$work/client/client.sh"
fi
chmod +x "$work/client/client.sh"

profile() {  # FILE CONNECTCLIENT SCRIPT
  printf '[General]\r\nFurcadiaClient=%s\r\nFurcadiaCharacter=%s\r\nOwners=Load|Owner\r\nMaps=\r\nConnectClient=%s\r\nCloseClient=1\r\nLogo=False\r\nPort=6000\r\nScript=%s\r\n' \
    "$work/client/client.sh" "$work/Load.ini" "$2" "$3" >"$1"
}
printf 'WSPK 01.00 Wyrel\r\n*Endtriggers* 9999 *Endtriggers*\r\n' >"$work/empty.ws"
profile "$work/proxy.twm" 1 "$work/empty.ws"

waitport() { for _ in $(seq 1 500); do [ -s "$1" ] && return 0; sleep 0.01; done; return 1; }
figure() { grep "^$1" "$2" | tail -1 | awk "{print \$NF}"; }
want() { case " $SECTIONS " in *" $1 "*) return 0 ;; esac; return 1; }
# Figures of repeated runs, "NAME VALUE" a line, in $work/runs; median NAME prints theirs.
note() { echo "$1 $2" >>"$work/runs"; }
median() {
  grep "^$1 " "$work/runs" | awk '{print $2}' | sort -n |
    awk '{v[NR]=$1} END {if (NR == 0) print "-"; else if (NR % 2) print v[(NR+1)/2]; else print (v[NR/2]+v[NR/2+1])/2}'
}
summary() {  # LABEL NAME...
  local label=$1 line name
  shift
  line="$label median of $RUNS"
  for name in "$@"; do line="$line ${name#*:} $(median "$name")"; done
  echo "$line"
}

# The load ends tell each figure also to this pipe, which the script holds open: waiting on it
# costs the machine nothing while it measures (looking at a file every 10 ms meant a process
# started 100 times a second beside the bot, and none beside socat).
mkfifo "$work/reported"
exec 7<>"$work/reported"
# Reads what the load ends report until a figure whose line holds DONE (or a minute without one).
awaitreport() { local line; while read -t 60 -r line <&7; do case "$line" in *"$1"*) return 0 ;; esac; done; return 1; }

# SERVER-MODE CLIENT-MODE DONE [HEADLESS]: the bot between the two, stopped once the client has
# reported DONE. The bot's resident size is sampled unless RSS=0.
through_bot() {
  rm -f "$work/port" "$work/out"
  (RELAY_REPORTED="$work/reported" on "${pin_server:-}" $L $1) &
  local server=$!
  waitport "$work/port"
  (RELAY_REPORTED="$work/reported" RELAY_CLIENT="$2" on "${pin_relay:-}" "${4:-$H}" \
    --profile "$work/proxy.twm" --folder "$work" \
    --address 127.0.0.1 --port "$(cat "$work/port")" >/dev/null 2>"$work/headless.err") &
  local bot=$! rss=
  if [ "${RSS:-1}" = 1 ]; then
    $L rss $bot "$work/out" &
    rss=$!
  fi
  awaitreport "${3}"
  kill -TERM $bot 2>/dev/null; wait $bot 2>/dev/null; [ -z "$rss" ] || wait $rss 2>/dev/null
  kill $server 2>/dev/null; wait $server 2>/dev/null
}
through_socat() {
  rm -f "$work/port" "$work/out"
  (on "${pin_server:-}" $L $1) &
  local server=$!
  waitport "$work/port"
  local p=$((40000 + RANDOM % 20000))
  (on "${pin_relay:-}" socat TCP-LISTEN:$p,bind=127.0.0.1,reuseaddr TCP:127.0.0.1:"$(cat "$work/port")") &
  local relay=$!
  sleep 0.2
  (on "${pin_client:-}" $L ${2/proxy/$p})
  kill $relay $server 2>/dev/null; wait $relay $server 2>/dev/null
}

# NAME SERVER-MODE CLIENT-MODE DONE: the lines/s of one relay case, the bot (and the base
# build) next to socat.
relay_case() {
  local name=$1 r
  for _ in $(seq 1 "$RUNS"); do
    through_bot "$2" "$3" "$4"
    r=$(figure lines-per-second "$work/out")
    note "bot:$name" "$r"
    echo "wyrel-headless lines-per-second $r  rss-kib $(figure rss-max-kib "$work/out")"
    if [ -n "$B" ]; then
      through_bot "$2" "$3" "$4" "$B"
      r=$(figure lines-per-second "$work/out")
      note "base:$name" "$r"
      echo "base build     lines-per-second $r"
    fi
    through_socat "$2" "$3"
    r=$(figure lines-per-second "$work/out")
    note "socat:$name" "$r"
    echo "socat          lines-per-second $r"
  done
  if [ "$RUNS" -gt 1 ]; then
    summary "wyrel-headless" "bot:$name"
    if [ -n "$B" ]; then summary "base build    " "base:$name"; fi
    summary "socat         " "socat:$name"
  fi
}

if want s2c; then
  echo "== server to client, $LINES lines of 80 bytes, empty script"
  relay_case s2c "serve-flood $work/port $LINES" "count proxy $LINES $work/out" server-to-client
fi

if want c2s; then
  echo "== client to server, $LINES lines"
  relay_case c2s "serve-count $work/port $LINES $work/out" "flood proxy $LINES" client-to-server
fi

if want ping; then
  echo "== ping-pong, 20000 round trips"
  for _ in $(seq 1 "$RUNS"); do
    RSS=0 through_bot "serve-pong $work/port" "ping proxy 20000 $work/out" ping-p90
    a=$(figure ping-p50-us "$work/out") b=$(figure ping-p90-us "$work/out")
    note bot:p50 "$a"
    note bot:p90 "$b"
    echo "wyrel-headless p50-us $a p90-us $b"
    if [ -n "$B" ]; then
      RSS=0 through_bot "serve-pong $work/port" "ping proxy 20000 $work/out" ping-p90 "$B"
      a=$(figure ping-p50-us "$work/out") b=$(figure ping-p90-us "$work/out")
      note base:p50 "$a"
      note base:p90 "$b"
      echo "base build     p50-us $a p90-us $b"
    fi
    through_socat "serve-pong $work/port" "ping proxy 20000 $work/out"
    a=$(figure ping-p50-us "$work/out") b=$(figure ping-p90-us "$work/out")
    note socat:p50 "$a"
    note socat:p90 "$b"
    echo "socat          p50-us $a p90-us $b"
  done
  if [ "$RUNS" -gt 1 ]; then
    summary "wyrel-headless" bot:p50 bot:p90
    if [ -n "$B" ]; then summary "base build    " base:p50 base:p90; fi
    summary "socat         " socat:p50 socat:p90
  fi
fi

if want slow; then
  echo "== the game client reads nothing for 10 s while the server floods 5,000,000 lines"
  for _ in $(seq 1 "$RUNS"); do
    through_bot "serve-flood $work/port 5000000" "slow proxy 5000000 10 $work/out" after-the-pause
    k=$(figure rss-max-kib "$work/out")
    note bot:rss "$k"
    echo "wyrel-headless rss-max-kib $k then lines-per-second $(figure lines-per-second "$work/out")"
  done
  if [ "$RUNS" -gt 1 ]; then summary "wyrel-headless" bot:rss; fi
fi

want alone || exit 0
echo "== stand-alone, $TRIGGERS speech triggers, 200000 lines, one answer per 10 lines"
{
  printf 'WSPK 01.00 Wyrel\r\n'
  for i in $(seq 0 $((TRIGGERS - 1))); do
    k=$(printf '%04d' "$i")
    printf '(0:3) When somebody says something,\r\n(1:6) and the message contains {kw%s},\r\n(5:15) set the description to {r%s}.\r\n' "$k" "$k"
  done
  printf '(0:3) When somebody says something,\r\n(1:6) and the message contains {kwdone},\r\n(5:15) set the description to {done}.\r\n'
  printf '*Endtriggers* 9999 *Endtriggers*\r\n'
} >"$work/triggers.ws"
profile "$work/alone.twm" 0 "$work/triggers.ws"
for _ in $(seq 1 "$RUNS"); do
  rm -f "$work/port" "$work/out"
  $L serve-speech "$work/port" 200000 "$TRIGGERS" "$work/out" &
  server=$!
  waitport "$work/port"
  "$H" --profile "$work/alone.twm" --folder "$work" --address 127.0.0.1 --port "$(cat "$work/port")" \
    >/dev/null 2>"$work/headless.err" &
  bot=$!
  wait $server
  kill -TERM $bot 2>/dev/null; wait $bot 2>/dev/null
  r=$(figure "lines-per-second speech-$TRIGGERS" "$work/out")
  note bot:alone "$r"
  echo "wyrel-headless lines-per-second $r answers $(figure answers "$work/out")"
  tt="$(command -v tt++ || { [ -x /usr/games/tt++ ] && echo /usr/games/tt++; })"
  if [ -n "$tt" ]; then
    rm -f "$work/port" "$work/out"
    $L serve-speech "$work/port" 200000 "$TRIGGERS" "$work/out" &
    server=$!
    waitport "$work/port"
    {
      for i in $(seq 0 $((TRIGGERS - 1))); do k=$(printf '%04d' "$i"); echo "#action {kw$k} {r$k}"; done
      echo "#action {kwdone} {done}"
      echo "#session load 127.0.0.1 $(cat "$work/port")"
    } >"$work/triggers.tin"
    "$tt" -H -G "$work/triggers.tin" </dev/null >/dev/null 2>&1 &
    client=$!
    wait $server
    kill $client 2>/dev/null; wait $client 2>/dev/null
    r=$(figure "lines-per-second speech-$TRIGGERS" "$work/out")
    note tt:alone "$r"
    echo "tt++           lines-per-second $r answers $(figure answers "$work/out")"
  fi
done
if [ "$RUNS" -gt 1 ]; then
  summary "wyrel-headless" bot:alone
  if [ -n "$tt" ]; then summary "tt++          " tt:alone; fi
fi
