// The maps the game state knows by name.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace wyrel {

struct MapNameRow {
  const char* file;
  const char* name;
  std::int16_t extraEvent;  // raised before the arrival event 20; 0 for none
};

inline constexpr std::array<MapNameRow, 26> kMapNames{{
    {"acropoli.map", "Acropolis", 16},   {"allegria.map", "Allegria Island", 17},
    {"bowling.map", "Bowling", 0},       {"calfrnia.map", "Hotel Califurnia", 0},
    {"challeng.map", "Challenges", 0},   {"chess.map", "Chess Island", 0},
    {"connect4.map", "Connect Four", 0}, {"crpilloz.map", "Crazee Pillowz", 0},
    {"draglan1.map", "Goldwyn", 0},      {"dusk2dwn.map", "Dusk Til Dawn", 0},
    {"furcon.map", "FurCon", 0},         {"furn.map", "Furrabian Nights", 18},
    {"furrball.map", "Furrball", 0},     {"furtress.map", "Team Furrtress", 0},
    {"go.map", "Game of Go", 0},         {"harshlaw.map", "Harshlaw", 0},
    {"imagine.map", "Imaginarium", 19},  {"lev02.map", "Level 2", 0},
    {"meovanni.map", "Meovanni", 0},     {"new2friends.map", "New Haven", 0},
    {"newfrnds2.map", "New Haven", 0},   {"NewVinca.map", "Vinca", 0},
    {"pillowar.map", "Pillow Wars", 0},  {"red.map", "Staff Dream", 0},
    {"therio.map", "Theriopolis", 0},    {"yelbeach.map", "Yellow Beach", 0},
}};

inline constexpr const char* kUnknownMapName = "Unknown";

// The row of a map file, letter case ignored; null for a file the table does not hold.
const MapNameRow* FindMap(std::string_view file);

}  // namespace wyrel
