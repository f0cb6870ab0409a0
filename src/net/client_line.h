// Reading what the game client says (proxy mode): the few lines the bot takes note of.
#pragma once

#include <string_view>
#include <variant>

namespace wyrel {

namespace client {

// "connect NAME PASSWORD": the bot's own name (the password is never read).
struct Login {
  std::string_view name;
  bool operator==(const Login&) const = default;
};
// "color ...": the bot's colours and spec.
struct Colors {
  std::string_view colors;
  std::string_view gender;
  std::string_view species;
  std::string_view markings;
  bool operator==(const Colors&) const = default;
};
// "desc TEXT": the bot sends the description itself, with its signature.
struct Description {
  std::string_view text;
  bool operator==(const Description&) const = default;
};
// "\"&TEXT": a line for the script, not for the server.
struct Ampersand {
  std::string_view text;
  bool operator==(const Ampersand&) const = default;
};

// Any other line: passed on as it is.
using Event = std::variant<std::monostate, Login, Colors, Description, Ampersand>;

}  // namespace client

// What one complete line of the game client (no line feed) means. Its texts are views into
// `line`.
client::Event ReadClientLine(std::string_view line);

}  // namespace wyrel
