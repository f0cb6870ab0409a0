// The settings the program needs but the profile does not hold: the game server, the update
// addresses and the help forum. Read from "settings.ini" next to the program, falling back to
// these compiled-in defaults.
#pragma once

#include <string>
#include <vector>

namespace wyrel {

struct Settings {
  // The game server: the name first, then the numeric address.
  std::vector<std::string> serverAddresses{"lightbringer.furcadia.com", "127.0.0.1"};
  // The ports the configuration dialog offers.
  std::vector<std::string> ports{"80", "6000"};
  std::string updateVersionUrl = "https://tesrinwyrel.example.org/version.txt";
  std::string updatePackageUrl = "https://tesrinwyrel.example.org/download";
  std::string helpForumName = "Tesrin Wyrel forum";
  std::string helpForumUrl = "https://tesrinwyrel.example.org/forum";
  int consoleScrollback = 10000;
};

}  // namespace wyrel
