// The texts of `wyrel-sim --help` and of the prompt's help command.
#include "sim/commands.h"
#include "sim/scenario.h"

namespace wyrel::sim {

// Passed by main.cpp to its CommandLine as the long part of the help. The literal is raw, so \n,
// \t and \xHH appear to the reader as written here, and a closing parenthesis directly followed by
// a double quote would end it early. The text repeats facts that live in code and must change with
// them: the short prompt words come from the table in ReadTyped, the one-hour default of
// interactive mode from Run, and the "*" of a TEXT is what TextMatches implements. The forms shown
// for "sends" are raw lines: ReadBotLine takes "wh Bob hi" as a whisper to Bob, but "sit" as
// Sends.
const char* const kScenarioHelp = R"(Output:
  The first line names the world's port; without --bot the second is the one command
  that connects a bot. Then each line the world sends (world) and the bot sends (bot),
  with seconds since the start, each expectation as it is held or FAILED, and at the end
  a summary that names each unmet expectation with what the bot sent instead.

Scenario files:
  One command a line (examples in data/scenarios/); # starts a comment. The world
  waits for the bot to log in, then runs the steps in order. Names are written as the
  game writes them, "|" for a space; a TEXT may stand in double quotes.

  player NAME [colors CODE] [desc TEXT]   a player of the world, declared before use
  map FILE                 the map the bot arrives on (default allegria.map)
  timeout DURATION         bound on the whole scenario (default 60s)
  raw                      the world only plays the steps: they begin as the bot
                           connects, nothing is answered, the connection stays open

  NAME arrives | leaves    comes onto the map or goes; the visitor list follows
  NAME says | shouts | emotes | whispers TEXT      (whispers go to the bot)
  NAME rolls NdS [getting V V ...]                 dice, random unless given
  NAME gives the bot a cookie | NAME gives NAME a cookie
  NAME asks to join | invites the bot | accepts | joins the bot | summons the bot
  NAME is online | NAME is offline | NAME moves to X Y
  time H:MM[:SS] am|pm     the game's standard time
  dream appears at X Y NAME | dream ends at X Y
  system TEXT | notice TEXT    a system message "(* TEXT", a notice "([#] TEXT"
  send LINE | send raw BYTES   a server line as it stands (\n \r \t \\ \xHH decoded)
  disconnect               the world ends the connection
  the client sends LINE    proxy mode: the game client sends LINE to the bot, as the
                           player at the keyboard would (\n \r \t \\ \xHH decoded)
  the client says TEXT     the same as: the client sends "TEXT
  wait DURATION            DURATION is 500ms, 2s, 1.5s, 1m or 1h (at most 1h)
  repeat N ... end         the steps between, N times

  expect the bot says | shouts | emotes | sends "TEXT" [within DURATION]
  expect the bot whispers NAME "TEXT" [within DURATION]
  expect nothing for DURATION  the bot sends nothing at all meanwhile
  expect the client receives "TEXT" [within DURATION]    proxy mode: a line the bot
                           passed on to the game client (a server line, a bot message)

  An expectation looks at what the bot sent since the one before it held and waits up
  to DURATION (default 5s). In TEXT, * stands for any text. "sends" is the whole line
  the bot sent: "sit", "m 7", "wh Bob hi". The world answers the bot as a server does:
  its login with the map and the visitor list, its speech, shouts, emotes and whispers
  with their echoes, "look NAME" with the player's looks and description.

Proxy mode:
  With --bot PROFILE --proxy the bot runs in proxy mode and the world is its game client
  too. It makes a temporary folder with a copy of the profile (ConnectClient=1, and
  FurcadiaClient= a stand-in client in that folder) and starts the bot with it; the bot
  writes its proxy.ini there and starts the stand-in, which logs in with the profile's
  character file through the bot, as the game's client does. What the bot sends the
  server is "the bot" to expectations, the lines the client types included; what it
  passes on to the client is for "expect the client receives". The profile file itself
  is not changed; the folder is removed at the end. A scenario with client steps needs
  --proxy (example: data/scenarios/proxy.txt); with --interactive --proxy the client
  steps work at the prompt too.

Interactive mode:
  With --interactive you are the player --as NAME. At the prompt:
    say | shout | emote | whisper TEXT    arrive [NAME] | leave [NAME]    roll NdS
    cookie | summon | join    online NAME | offline NAME    time 3:00 pm
  and every scenario step (Carol says hi, expect ...); help lists them, quit or
  Ctrl+D ends. On a terminal the line is edited with history; from a pipe, line by line.

Exit status:
  0  every expectation held (interactive: the session ended)
  1  an expectation failed, the bot disconnected early, or no bot came in time
  2  bad options or a bad scenario line (FILE:LINE: error: ...)
)";

// The short help for a person already at the prompt, who asks for it with a line that ReadTyped
// answers with Typed::Help. The words of the first lines are completed there with the player's own
// name: for Tester, "say hi" becomes "Tester says hi" and "cookie" becomes "Tester gives the bot a
// cookie". The time command and the Carol and expect examples are not short forms; they pass
// through as typed. The header's extern declaration gives this constant external linkage, so the
// include at the top is needed. Unlike kScenarioHelp, the text ends without a newline.
const char* const kPromptHelp = R"(You are a player of the world. Commands:
  say TEXT, shout TEXT, emote TEXT, whisper TEXT (to the bot)
  arrive [NAME], leave [NAME]   (you, or another player)
  roll 2d6, cookie, summon, join, online NAME, offline NAME, time 3:00 pm
  Carol says hi, expect the bot says "*" within 3s, ... (any scenario step)
  help, quit (or Ctrl+D))";

}  // namespace wyrel::sim
