// What the game server has told the bot during the current connection.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace wyrel {

struct GameState {
  // Speech and messages
  std::string messageText;
  std::string speakerName;
  std::string speakerDesc;  // nothing writes it; [player.desc] is always empty
  std::string portraitColors;
  std::string portraitGender;
  std::string portraitSpecies;
  std::string portraitMarkings;
  std::string portraitCode;

  // The bot's own character
  std::string wyrelName;
  std::string wyrelPassword;
  std::string wyrelDesc;
  std::string wyrelColors;
  std::string wyrelGender;
  std::string wyrelSpecies;
  std::string wyrelMarkings;
  std::string wyrelBadge;  // nothing writes it
  std::int16_t wyrelIntoX = 0, wyrelIntoY = 0;
  std::int16_t wyrelFromX = 0, wyrelFromY = 0;

  // Movement of any avatar
  std::string moveColors;
  std::int16_t moveIntoX = 0, moveIntoY = 0;
  std::int16_t moveFromX = 0, moveFromY = 0;
  std::int16_t moveFrame = 0;

  // Looks
  std::string lookName;
  std::string lookColors;
  std::string lookGender, lookSpecies, lookMarkings;
  std::string lookBadge;
  std::string lookDesc;

  // Places
  std::string mapFile;
  std::string mapName;
  std::string previousMapName;
  std::string visitors;
  std::int16_t visitorCount = 0;
  std::string arrivedName;
  std::string stayedName;
  std::string departedName;
  std::int16_t dreamX = 0, dreamY = 0;  // kept across a reset
  std::string dreamName;
  std::string dreamList;
  std::vector<std::string> dreamPositions{""};
  // How often each entry of dreamPositions occurs, and how many entries that counts: lets a
  // "]t" line for a position that is not there cost nothing. Rebuilt from dreamList when the
  // count no longer matches (the list was set from outside the parser).
  std::unordered_map<std::string, std::size_t> dreamCounts;
  std::size_t dreamCounted = 0;

  // Other players and the game
  std::string actorName;
  std::string onlineName;
  std::string cookieFirstName, cookieSecondName;
  bool requestAccepted = false;
  std::int16_t breathX = 0, breathY = 0;
  std::int16_t flameX = 0, flameY = 0;
  std::int16_t dsbotFromX = 0, dsbotFromY = 0, dsbotIntoX = 0, dsbotIntoY = 0;
  std::int16_t dsbotTrigger = 0, dsbotTriggerX = 0, dsbotTriggerY = 0;
  std::int16_t dsFromX = 0, dsFromY = 0, dsIntoX = 0, dsIntoY = 0;
  std::int16_t dsTrigger = 0, dsTriggerX = 0, dsTriggerY = 0;
  std::int16_t fstHour = 0, fstMinute = 0, fstSecond = 0;
  std::string fstMedian;
  std::int16_t diceAmount = 0, diceSides = 0, diceTotal = 0;
  std::vector<std::int16_t> diceValues{0};
  bool stopped = false;

  bool operator==(const GameState&) const = default;
};

// Empties every field for a new server connection; the dream position survives.
void ResetGameState(GameState& state);

}  // namespace wyrel
