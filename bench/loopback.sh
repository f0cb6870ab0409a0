#!/usr/bin/env bash
# Loopback figures of wyrel-headless next to socat (and TinTin++ for the triggers), each pair
# in the same run: proxy relay lines/s both ways, ping-pong round trip, the resident size while
# the game client stops reading, and stand-alone speech triggers.
#   bench/loopback.sh [BUILD_DIR]     (needs socat; tt++ for the trigger comparison)
set -uo pipefail
cd "$(dirname "$0")/.."
build="$(cd "${1:-build}" && pwd)"
H="$build/src/headless/wyrel-headless"
L="$build/bench/relay_load"
LINES="${LINES:-2000000}"
TRIGGERS="${TRIGGERS:-1000}"
work="$(mktemp -d "${TMPDIR:-/tmp}/wyrel-loopback.XXXXXX")"
trap 'kill $(jobs -p) 2>/dev/null; [ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
mkdir -p "$work/client"
printf 'name=Load|Bot\r\npassword=pw\r\ndesc=load\r\ncolors=##########\r\nspec=123\r\n' >"$work/Load.ini"
# The game client the bot starts: the load driver, told what to do through the environment.
printf '#!/bin/sh\nexec %s $RELAY_CLIENT\n' "$L" >"$work/client/client.sh"
chmod +x "$work/client/client.sh"

profile() {  # FILE CONNECTCLIENT SCRIPT
  printf '[General]\r\nFurcadiaClient=%s\r\nFurcadiaCharacter=%s\r\nOwners=Load|Owner\r\nMaps=\r\nConnectClient=%s\r\nCloseClient=1\r\nLogo=False\r\nPort=6000\r\nScript=%s\r\n' \
    "$work/client/client.sh" "$work/Load.ini" "$2" "$3" >"$1"
}
printf 'WSPK 01.00 Wyrel\r\n*Endtriggers* 9999 *Endtriggers*\r\n' >"$work/empty.ws"
profile "$work/proxy.twm" 1 "$work/empty.ws"

waitport() { for _ in $(seq 1 500); do [ -s "$1" ] && return 0; sleep 0.01; done; return 1; }
figure() { grep "^$1" "$2" | tail -1 | awk "{print \$NF}"; }

# SERVER-MODE CLIENT-MODE: the bot between the two, stopped once the client has reported.
through_bot() {
  rm -f "$work/port" "$work/out"
  $L $1 &
  local server=$!
  waitport "$work/port"
  RELAY_CLIENT="$2" "$H" --profile "$work/proxy.twm" --folder "$work" --address 127.0.0.1 \
    --port "$(cat "$work/port")" >/dev/null 2>"$work/headless.err" &
  local bot=$!
  $L rss $bot "$work/out" &
  local rss=$!
  for _ in $(seq 1 6000); do grep -q "${3}" "$work/out" 2>/dev/null && break; sleep 0.01; done
  kill -TERM $bot 2>/dev/null; wait $bot 2>/dev/null; wait $rss 2>/dev/null
  kill $server 2>/dev/null; wait $server 2>/dev/null
}
through_socat() {
  rm -f "$work/port" "$work/out"
  $L $1 &
  local server=$!
  waitport "$work/port"
  local p=$((40000 + RANDOM % 20000))
  socat TCP-LISTEN:$p,bind=127.0.0.1,reuseaddr TCP:127.0.0.1:"$(cat "$work/port")" &
  local relay=$!
  sleep 0.2
  $L ${2/proxy/$p}
  kill $relay $server 2>/dev/null; wait $relay $server 2>/dev/null
}

echo "== server to client, $LINES lines of 80 bytes, empty script"
through_bot "serve-flood $work/port $LINES" "count proxy $LINES $work/out" server-to-client
echo "wyrel-headless lines-per-second $(figure lines-per-second "$work/out")  rss-kib $(figure rss-max-kib "$work/out")"
through_socat "serve-flood $work/port $LINES" "count proxy $LINES $work/out"
echo "socat          lines-per-second $(figure lines-per-second "$work/out")"

echo "== client to server, $LINES lines"
through_bot "serve-count $work/port $LINES $work/out" "flood proxy $LINES" client-to-server
echo "wyrel-headless lines-per-second $(figure lines-per-second "$work/out")"
through_socat "serve-count $work/port $LINES $work/out" "flood proxy $LINES"
echo "socat          lines-per-second $(figure lines-per-second "$work/out")"

echo "== ping-pong, 20000 round trips"
through_bot "serve-pong $work/port" "ping proxy 20000 $work/out" ping-p90
echo "wyrel-headless p50-us $(figure ping-p50-us "$work/out") p90-us $(figure ping-p90-us "$work/out")"
through_socat "serve-pong $work/port" "ping proxy 20000 $work/out"
echo "socat          p50-us $(figure ping-p50-us "$work/out") p90-us $(figure ping-p90-us "$work/out")"

echo "== the game client reads nothing for 10 s while the server floods 5,000,000 lines"
through_bot "serve-flood $work/port 5000000" "slow proxy 5000000 10 $work/out" after-the-pause
echo "wyrel-headless rss-max-kib $(figure rss-max-kib "$work/out") then lines-per-second $(figure lines-per-second "$work/out")"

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
rm -f "$work/port" "$work/out"
$L serve-speech "$work/port" 200000 "$TRIGGERS" "$work/out" &
server=$!
waitport "$work/port"
"$H" --profile "$work/alone.twm" --folder "$work" --address 127.0.0.1 --port "$(cat "$work/port")" \
  >/dev/null 2>"$work/headless.err" &
bot=$!
wait $server
kill -TERM $bot 2>/dev/null; wait $bot 2>/dev/null
echo "wyrel-headless lines-per-second $(figure "lines-per-second speech-$TRIGGERS" "$work/out") answers $(figure answers "$work/out")"
if command -v tt++ >/dev/null || [ -x /usr/games/tt++ ]; then
  tt="$(command -v tt++ || echo /usr/games/tt++)"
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
  echo "tt++           lines-per-second $(figure "lines-per-second speech-$TRIGGERS" "$work/out") answers $(figure answers "$work/out")"
fi
