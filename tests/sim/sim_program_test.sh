#!/usr/bin/env bash
# wyrel-sim as a user runs it: the greeting scenario against the sample bot and against a bot
# whose script answers nothing, a bad scenario line, bad options, the help, and the prompt fed
# through a pipe.
#   sim_program_test.sh WYREL_SIM DATA_DIR
set -uo pipefail
sim=$1
data=$2
work="$(mktemp -d "${TMPDIR:-/tmp}/wyrel-sim-test.XXXXXX")"
trap 'rm -rf "$work"' EXIT
failures=0
check() {  # check WHAT EXPECTED_CODE ACTUAL_CODE OUTPUT_FILE PATTERN...
  local what=$1 want=$2 got=$3 out=$4
  shift 4
  if [ "$got" != "$want" ]; then
    echo "FAIL: $what: exit $got, expected $want"; cat "$out"; failures=$((failures + 1)); return
  fi
  for pattern in "$@"; do
    if ! grep -qF -- "$pattern" "$out"; then
      echo "FAIL: $what: no \"$pattern\" in:"; cat "$out"; failures=$((failures + 1)); return
    fi
  done
  echo "ok: $what"
}

# The sample bot, run from a copy of data/ so that nothing is written beside the sources.
cp -r "$data" "$work/data"
cd "$work/data"
mkdir -p "$work/folder" "$work/silent"

"$sim" --bot sample.twm --folder "$work/folder" --record "$work/sent.txt" \
  scenarios/greeting.txt >"$work/out" 2>&1
check "the sample bot meets every expectation" 0 $? "$work/out" \
  "all 7 expectations held" "bot    sit" "world  ([ Sample|Owner whispers, \"sit\" to you. ]"
check "the recording holds the bot's lines with times, the password masked" 0 0 \
  "$work/sent.txt" "connect Sample|Bot ********" " sit"
if grep -q "sample$" "$work/sent.txt"; then echo "FAIL: the password was recorded"; failures=$((failures + 1)); fi

"$sim" --bot sample.twm --folder "$work/folder" scenarios/tour.txt >"$work/out" 2>&1
check "the tour sends every kind of line and the sample bot keeps answering" 0 $? "$work/out" \
  "all 6 expectations held" "world  ([*] Bob rolls 2d6: (3) (5) = 8." \
  "world  (* Furcadia Standard Time: 3:04:05 pm" "bot    \"Welcome back, Bob!"

# The same bot with a script that answers nothing.
printf 'WSPK 01.00 Wyrel\r\n*Endtriggers* 9999 *Endtriggers*\r\n' >silent.ws
sed 's/^Script=.*/Script=silent.ws/' sample.twm >silent.twm
"$sim" --bot silent.twm --folder "$work/silent" scenarios/greeting.txt >"$work/out" 2>&1
check "a bot that does not answer fails, naming each expectation" 1 $? "$work/out" \
  "wyrel-sim: 6 of 7 expectations not met" \
  "scenarios/greeting.txt:10: not met: expect the bot says \"Hello, Alice, and welcome to Allegria Island!\" within 3s" \
  "the bot sent nothing meanwhile"

# A bot that answers otherwise: what it sent instead is named.
printf 'player Bob\nBob whispers sit\nexpect the bot sends "stand" within 2s\n' >other.txt
sed 's/^Owners=.*/Owners=Bob/' sample.twm >owned.twm
"$sim" --bot owned.twm --folder "$work/folder" other.txt >"$work/out" 2>&1
check "an unmet expectation shows what the bot sent instead" 1 $? "$work/out" \
  "other.txt:3: not met: expect the bot sends \"stand\" within 2s" "the bot sent instead:" \
  "the bot sends \"sit\""

printf 'player Alice\n\nAlice sings\n' >bad.txt
"$sim" bad.txt >"$work/out" 2>&1
check "a bad scenario line gives FILE:LINE: error and exit 2" 2 $? "$work/out" \
  "bad.txt:3: error: Alice cannot \"sings\""
"$sim" missing.txt >"$work/out" 2>&1
check "a missing scenario file is an error" 2 $? "$work/out" "missing.txt:0: error: cannot read"

for port in abc 70000 0 -5 32768 ""; do
  "$sim" --port "$port" scenarios/greeting.txt >"$work/out" 2>&1
  check "--port '$port' is refused" 2 $? "$work/out" "wyrel-sim: error: --port needs a port" \
    "wyrel-sim --help"
done
"$sim" --speed 3 scenarios/greeting.txt >"$work/out" 2>&1
check "an unknown option is refused" 2 $? "$work/out" "wyrel-sim: error:" "wyrel-sim --help"
"$sim" >"$work/out" 2>&1
check "no scenario and no prompt is refused" 2 $? "$work/out" "name a SCENARIO file"

"$sim" --help >"$work/out" 2>&1
check "--help documents the options, the scenario commands and the exit codes" 0 $? "$work/out" \
  "--port" "--interactive" "--bot" "--proxy" "--timeout" "expect the bot whispers NAME" \
  "the client sends LINE" "expect the client receives" \
  "expect nothing for DURATION" "repeat N ... end" "NAME arrives" "Exit status:" \
  "2  bad options or a bad scenario line"
"$sim" --version >"$work/out" 2>&1
check "--version" 0 $? "$work/out" "wyrel-sim "

# Nobody connects: the run is bounded and says so.
"$sim" --timeout 300ms scenarios/greeting.txt >"$work/out" 2>&1
check "a world nobody visits ends at its timeout" 1 $? "$work/out" \
  "wyrel-sim: listening on 127.0.0.1:" \
  "wyrel-sim: connect a bot with: wyrel-headless --profile PROFILE --address 127.0.0.1 --port" \
  "no bot connected within 300ms"

# The prompt through a pipe: what a person types reaches the bot, and its answer is shown.
printf 'whisper sit\nwhisper say hi there\nexpect the bot says "hi there" within 3s\n' |
  "$sim" --interactive --as Sample\|Owner --bot sample.twm --folder "$work/folder" \
    --timeout 20s >"$work/out" 2>&1
check "a whisper typed at the prompt reaches the bot and its answer is shown" 0 $? "$work/out" \
  "world  ([ Sample|Owner whispers, \"sit\" to you. ]" "bot    sit" \
  "bot    \"hi there" "held   typed: expect the bot says \"hi there\" within 3s"
printf 'dance\nsay hi\nexpect the bot says "never" within 300ms\n' |
  "$sim" -i --bot sample.twm --folder "$work/folder" --timeout 20s >"$work/out" 2>&1
check "the prompt names a mistyped command and counts what it expected" 1 $? "$work/out" \
  "error: unknown command \"dance\"" "typed: not met: expect the bot says \"never\""

# Proxy mode: the world plays the game client too. The client's typed line reaches the server
# through the bot, the server's lines reach the client, and the bot's proxy.ini and stand-in
# client live in a folder of the world's, gone after the run.
mkdir -p "$work/tmp" "$work/proxy"
TMPDIR="$work/tmp" "$sim" --bot sample.twm --proxy --folder "$work/proxy" scenarios/proxy.txt \
  >"$work/out" 2>&1
check "a proxy profile tried through the world: typed lines and server lines both pass" 0 $? \
  "$work/out" "all 4 expectations held" "the game client connected" \
  "client sends \"Hello from the keyboard." "bot    \"Hello from the keyboard." \
  "client receives (You say, \"Hello from the keyboard.\"" \
  "client receives (* Current players: Sample|Bot, Alice."
if [ -e proxy.ini ] || [ -n "$(ls -A "$work/tmp")" ]; then
  echo "FAIL: proxy.ini or the client's folder was left behind"; ls -A . "$work/tmp"
  failures=$((failures + 1))
fi
if ! grep -q "^ConnectClient=0" sample.twm; then
  echo "FAIL: the profile itself was changed"; failures=$((failures + 1))
fi
printf 'the client says hi all\nexpect the client receives "(You say, *hi all*" within 3s\n' |
  "$sim" -i --proxy --bot sample.twm --folder "$work/proxy" --timeout 20s >"$work/out" 2>&1
check "at the prompt the client's side is played too" 0 $? "$work/out" \
  "bot    \"hi all" "held   typed: expect the client receives"
cat >client-fails.txt <<'SCENARIO'
player Alice
the client sends \x22hi there
Alice says not for you
expect the client receives "(Alice: never" within 1s
SCENARIO
"$sim" --bot sample.twm --proxy --folder "$work/folder" client-fails.txt >"$work/out" 2>&1
check "an unmet expectation on the client names what the client received instead" 1 $? \
  "$work/out" "client sends \"hi there" "client-fails.txt:4: not met: expect the client receives \"(Alice: never\" within 1s" \
  "the client received instead:" "\"(You say, \"hi there\"\"" "\"(Alice: not for you\""
"$sim" --bot sample.twm client-fails.txt >"$work/out" 2>&1
check "a scenario that plays the client needs --proxy" 2 $? "$work/out" \
  "client-fails.txt plays the game client: run it with --bot PROFILE --proxy"
"$sim" --proxy scenarios/proxy.txt >"$work/out" 2>&1
check "--proxy goes with --bot" 2 $? "$work/out" "--proxy goes with --bot"

exit "$failures"
