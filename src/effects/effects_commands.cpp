// (5:3)-(5:7) and (5:16)-(5:67): ordinary game commands. Every effect is one row of kRows; a single
// runner takes the row's parameters and hands them to its composer.
#include <array>
#include <cstddef>
#include <utility>

#include "bot/bot.h"
#include "effects/execute_effect.h"
#include "effects/outgoing_commands.h"
#include "text/text.h"

namespace wyrel {

namespace {

// What the row takes from the line. "[player]" is handed on as it stands: the composer's
// substitution turns it into the player of the event.
enum class Take {
  Nothing,
  Argument,          // Form A: the composer's argument
  Player,            // "[player]" as the argument
  // The text between the braces is read but not used; the pair only decides whether the effect
  // runs.
  BracesThenPlayer,  // "[player]", but only when the line holds a brace pair (Form A)
  MessageToPlayer,   // Form A: a cookie's message; "[player]" as the recipient
  MessageTo,         // Form B: message, then recipient
  Numbers,           // Form C: two numbers
};

// Which composer gets what was taken.
enum class Send {
  // For Raw and Speech the argument is glued on without a separator, so a row that takes one must
  // end its text with a space: "unload " and "abc" give "unload abc".
  Raw,          // SendRaw(text + argument)
  Speech,       // SendSpeech(text + argument)
  Composer,     // SendCommand(command, argument)
  Moves,        // SendMoves(argument)
  LookAt,       // SendLookAt(x, y)
  EntryMusic,   // SendEntryMusic(number(argument))
  // For both roll kinds nothing is sent when either number is exactly zero.
  RollNumbers,  // SendRollNumbers(count, sides)
  Roll,         // SendRoll(count, sides)
  MakeCookie,   // SendMakeCookie(argument, message)
};

struct CommandEffect {
  std::size_t number;  // n of (5:n)
  Gate gate;
  Take take;
  Send send;
  const char* text = "";
  Command command = Command::Onln;
};

// Short names keep the table readable. The gate is only stored with the effect at installation;
// Run does not test it.
constexpr Gate N = Gate::None;
constexpr Gate M = Gate::ActiveMap;

constexpr std::array kRows{
    CommandEffect{3, N, Take::Nothing, Send::Raw, "sit"},
    CommandEffect{4, N, Take::Nothing, Send::Raw, "stand"},
    CommandEffect{5, N, Take::Nothing, Send::Raw, "lie"},
    CommandEffect{6, N, Take::Nothing, Send::Raw, "get"},
    CommandEffect{7, N, Take::Nothing, Send::Raw, "use"},
    CommandEffect{16, N, Take::Nothing, Send::Raw, "gomap *"},
    CommandEffect{17, N, Take::Nothing, Send::Raw, "gomap #"},
    CommandEffect{18, N, Take::Nothing, Send::Raw, "gomap %"},
    CommandEffect{19, N, Take::Nothing, Send::Raw, "gomap ("},
    CommandEffect{20, N, Take::Nothing, Send::Raw, "goback"},
    CommandEffect{21, N, Take::Nothing, Send::Raw, "who"},
    CommandEffect{22, N, Take::Argument, Send::Moves},
    CommandEffect{23, N, Take::Argument, Send::Composer, "", Command::Look},
    CommandEffect{24, N, Take::Numbers, Send::LookAt},
    CommandEffect{25, N, Take::Nothing, Send::Raw, "shield"},
    CommandEffect{26, N, Take::Nothing, Send::Speech, "uploads-owner"},
    CommandEffect{27, N, Take::Nothing, Send::Speech, "uploads-shared"},
    CommandEffect{28, N, Take::Nothing, Send::Speech, "uploads-all"},
    CommandEffect{29, N, Take::Nothing, Send::Speech, "pads-owner"},
    CommandEffect{30, N, Take::Nothing, Send::Speech, "pads-shared"},
    CommandEffect{31, N, Take::Nothing, Send::Speech, "pads-all"},
    CommandEffect{32, N, Take::Argument, Send::Composer, "", Command::Share},
    CommandEffect{33, N, Take::Player, Send::Composer, "", Command::Share},
    CommandEffect{34, N, Take::Argument, Send::Composer, "", Command::Eject},
    CommandEffect{35, N, Take::Player, Send::Composer, "", Command::Eject},
    CommandEffect{36, N, Take::Argument, Send::Composer, "", Command::EntryText},
    CommandEffect{37, N, Take::Argument, Send::EntryMusic},
    CommandEffect{38, N, Take::Nothing, Send::Raw, "unload"},
    CommandEffect{39, N, Take::Nothing, Send::Raw, "unload all"},
    CommandEffect{40, N, Take::Argument, Send::Raw, "unload "},
    CommandEffect{41, N, Take::BracesThenPlayer, Send::Composer, "", Command::Unshare},
    CommandEffect{42, N, Take::Argument, Send::Composer, "", Command::Unshare},
    CommandEffect{43, N, Take::Argument, Send::Composer, "", Command::Onln},
    CommandEffect{44, N, Take::Argument, Send::Composer, "", Command::Join},
    CommandEffect{45, N, Take::Player, Send::Composer, "", Command::Join},
    CommandEffect{46, N, Take::Argument, Send::Composer, "", Command::Summon},
    CommandEffect{47, N, Take::Player, Send::Composer, "", Command::Summon},
    CommandEffect{48, N, Take::Nothing, Send::Raw, "parental"},
    CommandEffect{49, N, Take::Nothing, Send::Speech, "desctags"},
    CommandEffect{50, N, Take::Nothing, Send::Speech, "time"},
    CommandEffect{51, N, Take::Nothing, Send::Speech, "=news"},
    CommandEffect{52, N, Take::Nothing, Send::Speech, "=event"},
    CommandEffect{53, M, Take::Numbers, Send::RollNumbers},
    CommandEffect{54, M, Take::Numbers, Send::Roll},
    CommandEffect{55, N, Take::Nothing, Send::Raw, "dragon"},
    CommandEffect{56, N, Take::Nothing, Send::Raw, "phoenix"},
    CommandEffect{57, N, Take::Nothing, Send::Raw, "gryffe"},
    CommandEffect{58, N, Take::Nothing, Send::Raw, "eagle"},
    CommandEffect{59, N, Take::Nothing, Send::Raw, "breath"},
    CommandEffect{60, N, Take::Nothing, Send::Raw, "flame"},
    CommandEffect{61, M, Take::Player, Send::MakeCookie},
    CommandEffect{62, M, Take::Argument, Send::MakeCookie},
    CommandEffect{63, M, Take::MessageToPlayer, Send::MakeCookie},
    CommandEffect{64, M, Take::MessageTo, Send::MakeCookie},
    CommandEffect{65, M, Take::Player, Send::Composer, "", Command::GiveCookie},
    CommandEffect{66, M, Take::Argument, Send::Composer, "", Command::GiveCookie},
    CommandEffect{67, N, Take::Nothing, Send::Speech, "eat-cookie"},
};

// Every number of the group exactly once, so that no row silently replaces another.
constexpr bool CoversTheGroupOnce() {
  std::array<int, kEffectCount> seen{};
  for (const auto& row : kRows) {
    if (row.number >= kEffectCount) return false;
    ++seen[row.number];
  }
  for (std::size_t n = 0; n < kEffectCount; ++n) {
    const bool inGroup = (n >= 3 && n <= 7) || (n >= 16 && n <= 67);
    if (seen[n] != (inGroup ? 1 : 0)) return false;
  }
  return true;
}
static_assert(CoversTheGroupOnce());

// What was read from the line, on its way from TakeParameters to the composer. Members a row does
// not fill stay empty or zero, so a row without an argument sends its bare text.
struct Taken {
  std::string argument, message;
  double first = 0, second = 0;
};

// false when a delimiter the row needs is missing.
bool TakeParameters(Take take, const std::string& line, Taken& out) {
  switch (take) {
    case Take::Nothing:
      return true;
    case Take::Player:
      out.argument = "[player]";
      return true;
    case Take::Argument:
    case Take::BracesThenPlayer:
    case Take::MessageToPlayer: {
      // All three kinds need the brace pair; they differ only in where its content goes: into the
      // argument, into the message, or nowhere.
      const auto p = FormA(line);
      if (!p) return false;
      if (take == Take::Argument) {
        out.argument = *p;
      } else {
        out.argument = "[player]";
        if (take == Take::MessageToPlayer) out.message = *p;
      }
      return true;
    }
    case Take::MessageTo: {
      const auto p = FormB(line);
      if (!p) return false;
      // The line names the message first and the recipient second, while SendMakeCookie takes the
      // recipient first. Storing them by name here keeps that swap in one place.
      out.message = p->first;
      out.argument = p->second;
      return true;
    }
    case Take::Numbers: {
      const auto p = FormC(line);
      if (!p) return false;
      out.first = p->first;
      out.second = p->second;
      return true;
    }
  }
  // Every enumerator returns above; this covers a value outside the enum.
  return false;
}

// Reads the parameters first and sends only when they are complete, so a line with a missing
// delimiter has no effect.
void Run(const CommandEffect& row, EffectContext& c) {
  Taken p;
  if (!TakeParameters(row.take, c.line, p)) return;
  Bot& bot = c.bot;
  switch (row.send) {
    case Send::Raw:
      SendRaw(bot, row.text + p.argument);
      break;
    case Send::Speech:
      SendSpeech(bot, row.text + p.argument);
      break;
    case Send::Composer:
      SendCommand(bot, row.command, p.argument);
      break;
    case Send::Moves:
      SendMoves(bot, p.argument);
      break;
    case Send::LookAt:
      SendLookAt(bot, text::RoundToInt16(p.first), text::RoundToInt16(p.second));
      break;
    case Send::EntryMusic:
      // The argument arrives as text here, unlike in the rows that take two numbers, so it is
      // converted before it is rounded.
      SendEntryMusic(bot, text::RoundToInt16(text::ReadNumber(p.argument)));
      break;
    case Send::RollNumbers:
    case Send::Roll: {
      // The test for no dice is made before rounding: a count of 0.4 is sent as 0.
      if (p.first == 0 || p.second == 0) return;
      const auto count = text::RoundToInt16(p.first);
      const auto sides = text::RoundToInt16(p.second);
      if (row.send == Send::Roll) {
        SendRoll(bot, count, sides);
      } else {
        SendRollNumbers(bot, count, sides);
      }
      break;
    }
    case Send::MakeCookie:
      // The message is filled only by the two rows that read one (64 and 65); for 62 and 63 it is
      // empty.
      SendMakeCookie(bot, p.argument, p.message);
      break;
  }
}

// What a row takes, as the form the line is read in.
constexpr EffectParameters ParametersOf(const CommandEffect& row) {
  // Has to agree with TakeParameters, which does the actual reading: a new way of taking
  // parameters needs a case in both.
  switch (row.take) {
    case Take::Nothing:
    case Take::Player:
      // "[player]" is supplied by the code and not read from the line, so such a row counts as
      // having no parameters.
      return {};
    case Take::Argument:
      // The bits of numbers mark which parameters are numeric, the lowest bit being the first.
      // Entry music is the one Form A row whose argument is turned into a number; Form C below
      // sets both bits.
      return {.form = EffectForm::A,
              .numbers = static_cast<std::uint8_t>(row.send == Send::EntryMusic ? 0b1 : 0)};
    case Take::BracesThenPlayer:
      return {.form = EffectForm::A, .optional = true};
    case Take::MessageToPlayer:
      return {.form = EffectForm::A};
    case Take::MessageTo:
      return {.form = EffectForm::B};
    case Take::Numbers:
      return {.form = EffectForm::C, .numbers = 0b11};
  }
  return {};
}

// Gives each row a function of its own with the row index fixed in its type, so a call needs only
// the context. RunRow<0> runs the first row, which is effect 4.
template <std::size_t I>
void RunRow(EffectContext& c) {
  Run(kRows[I], c);
}

// The fold expression makes one assignment per row, in table order. The slot is the effect number
// and not the row's position: the sixth row, I = 5, goes to slot 17.
template <std::size_t... I>
void InstallRows(EffectTable& t, std::index_sequence<I...>) {
  ((t[kRows[I].number] = EffectRow{kRows[I].gate, &RunRow<I>, ParametersOf(kRows[I])}), ...);
}

}  // namespace

// The index sequence is as long as kRows, so an added row is installed without a change here.
// Slots of other effect groups are not touched.
void InstallCommandEffects(EffectTable& t) {
  InstallRows(t, std::make_index_sequence<kRows.size()>{});
}

}  // namespace wyrel
