/*
 * Walks the bot to its target with one move command per timer tick. OnMoveTimer stops at the
 * target; otherwise WalkStep picks a direction towards it, replaces it if the bot is stuck, then
 * steers around a dream cell, and the result goes out through SendMoves as a keypad digit. The
 * target, the current direction and the tried flags live in bot.walker and carry over between
 * ticks.
 */
#include "effects/walker.h"

#include <array>
#include <string>

#include "bot/bot.h"
#include "effects/outgoing_commands.h"
#include "text/text.h"

namespace wyrel {

namespace {

constexpr int kTickInterval = 675;

Cell Position(const Bot& bot) {
  return {bot.game.wyrelIntoX, bot.game.wyrelIntoY};
}

// Gives a reference, so callers both read and set the flag; 9 falls under the default.
bool& Tried(WalkerState& w, int direction) {
  switch (direction) {
    case 1:
      return w.triedSW;
    case 3:
      return w.triedSE;
    case 7:
      return w.triedNW;
    default:
      return w.triedNE;
  }
}

// The order keeps the vertical heading first, then the horizontal one, and leaves the opposite
// direction for last: 9 gives 7, 3, 1.
std::array<int, 3> Alternatives(int direction) {
  switch (direction) {
    case 1:
      return {3, 7, 9};
    case 3:
      return {1, 9, 7};
    case 7:
      return {9, 1, 3};
    default:
      return {7, 3, 1};
  }
}

void StopWalking(Bot& bot) {
  bot.walker.walkTargetX = 0;
  bot.walker.walkTargetY = 0;
  bot.tmrMove->setEnabled(false);
}

}  // namespace

// From (10,4), an even row, 9 leads to (12,3) and 7 to (10,3); from (10,5) they lead to (10,4) and
// (8,4). Another direction gives the bot's own cell.
Cell NeighbourCell(const Bot& bot, int direction) {
  const int x = bot.game.wyrelIntoX;
  const int y = bot.game.wyrelIntoY;
  const bool odd = y % 2 != 0;
  int nx = x;
  int ny = y;
  switch (direction) {
    case 9:
      nx = odd ? x : x + 2;
      ny = y - 1;
      break;
    case 7:
      nx = odd ? x - 2 : x;
      ny = y - 1;
      break;
    case 3:
      nx = odd ? x : x + 2;
      ny = y + 1;
      break;
    case 1:
      nx = odd ? x - 2 : x;
      ny = y + 1;
      break;
    default:
      break;
  }
  // The sums are made in int and clamped, so a step at the edge of the range does not wrap around.
  return {text::SaturateInt16(nx), text::SaturateInt16(ny)};
}

int DirectionToTarget(const Bot& bot) {
  const int x = bot.game.wyrelIntoX, y = bot.game.wyrelIntoY;
  const int tx = bot.walker.walkTargetX, ty = bot.walker.walkTargetY;
  // A target to the right on the same row is reached in a zigzag: from (10,4) to (14,4) the
  // directions are 3, 9, 3, 9.
  if (x < tx) return y > ty ? 9 : 3;
  if (x == tx) {
    if (y < ty) return ty - y == 1 ? 1 : 3;
    if (y > ty) return y - ty == 1 ? 9 : 7;
    return 0;
  }
  if (y <= ty) return 1;
  return y - ty == 1 ? 7 : 1;
}

// The list holds "x,y" entries separated by "|"; an entry without a comma is passed over.
bool IsDreamCell(const Bot& bot, Cell cell) {
  const std::string& list = bot.game.dreamList;
  if (list.empty()) return false;
  std::size_t from = 0;
  while (true) {
    const auto bar = list.find('|', from);
    const std::string entry =
        list.substr(from, bar == std::string::npos ? std::string::npos : bar - from);
    const auto comma = entry.find(',');
    if (comma != std::string::npos && text::ReadNumber(entry.substr(0, comma)) == cell.x &&
        text::ReadNumber(entry.substr(comma + 1)) == cell.y) {
      return true;
    }
    if (bar == std::string::npos) return false;
    from = bar + 1;
  }
}

void StuckAlternative(Bot& bot) {
  WalkerState& w = bot.walker;
  // Having moved, the bot may use all four directions again.
  if (Position(bot) != Cell{bot.game.wyrelFromX, bot.game.wyrelFromY}) {
    w.triedSW = w.triedSE = w.triedNW = w.triedNE = false;
    return;
  }
  // The flags outlast the tick while the direction is worked out anew. A bot stuck while heading 9
  // tries 7, then 3, then 1 on successive ticks, and gives up on the fourth.
  Tried(w, w.walkDirection) = true;
  for (const int alternative : Alternatives(w.walkDirection)) {
    if (!Tried(w, alternative)) {
      Tried(w, alternative) = true;
      w.walkDirection = static_cast<std::int16_t>(alternative);
      return;
    }
  }
  // Every direction failed: this step in the old direction is the last one.
  StopWalking(bot);
}

int BlockedAlternative(const Bot& bot, int direction) {
  struct Row {
    int first;
    int fallbackProbe;  // the cell whose dream decides between the last two
    int ifDream;
    int otherwise;
  };
  Row row{};
  switch (direction) {
    case 1:
      row = {3, 7, 9, 7};
      break;
    case 3:
      row = {1, 9, 7, 9};
      break;
    case 7:
      row = {9, 1, 3, 1};
      break;
    default:
      row = {7, 3, 1, 3};
      break;
  }
  // For 9 this takes 7 if that cell is free of dreams, else 3 if that one is, else 1, whose cell
  // is not checked.
  if (!IsDreamCell(bot, NeighbourCell(bot, row.first))) return row.first;
  return IsDreamCell(bot, NeighbourCell(bot, row.fallbackProbe)) ? row.ifDream : row.otherwise;
}

// The order matters: StuckAlternative reads the direction just set and may change it, so the dream
// check has to look at its result.
int WalkStep(Bot& bot) {
  WalkerState& w = bot.walker;
  w.walkDirection = static_cast<std::int16_t>(DirectionToTarget(bot));
  StuckAlternative(bot);
  if (IsDreamCell(bot, NeighbourCell(bot, w.walkDirection))) {
    w.walkDirection = static_cast<std::int16_t>(BlockedAlternative(bot, w.walkDirection));
  }
  return w.walkDirection;
}

void OnMoveTimer(Bot& bot) {
  if (bot.observer) bot.observer->moveTick();
  bot.tmrMove->setInterval(kTickInterval);
  if (Position(bot) == Cell{bot.walker.walkTargetX, bot.walker.walkTargetY}) {
    StopWalking(bot);
    return;
  }
  const int direction = WalkStep(bot);
  // The direction is a single digit, which SendMoves turns into a command such as "m 9".
  SendMoves(bot, std::string(1, static_cast<char>('0' + direction)));
}

}  // namespace wyrel
