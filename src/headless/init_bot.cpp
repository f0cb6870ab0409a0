/*
 * Writes the starter files of a new bot into a folder and prints how to run it. The text builders
 * each return the whole content of one file, and InitBot pairs them with their file names, makes
 * the data folder and writes everything out. It works in a fixed order: refuse if one of the files
 * is there already, create the data folder, write the files, narrow the access to the character
 * file, then print the instructions. Errors go to the log, the closing instructions to the output
 * stream.
 */
#include "headless/init_bot.h"

#include <filesystem>
#include <ostream>
#include <system_error>
#include <vector>

#include "platform/files.h"

namespace wyrel::headless {

namespace {

namespace fs = std::filesystem;

// Ends every line, the last one included, with CR LF; an empty string gives a blank line. {"a",
// ""} becomes "a\r\n\r\n".
std::string CrLf(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& line : lines) out += line + "\r\n";
  return out;
}

// Stand-alone mode, every file beside the profile. A profile must name an existing client
// file in both modes, although only proxy mode starts it. The reader passes over the notes:
// their keys begin with ';'. (The desktop program's File > Save writes the keys alone.)
std::string ProfileText(const std::string& maps) {
  // The client, character and script entries use the same constants under which InitBot writes
  // those files, so a renamed constant changes the file and the profile together. std::string(...)
  // is there because two C strings cannot be joined with +. `maps` must arrive in its final form,
  // blanks replaced and names joined.
  return CrLf({
      "[General]",
      "; A Tesrin Wyrel bot profile, made by wyrel-headless --init. Lines that begin with ;",
      "; are notes. Names are written with | in place of blanks and joined by \", \".",
      std::string("FurcadiaClient=") + kInitClient,
      std::string("FurcadiaCharacter=") + kInitCharacter,
      "; Owners=: the characters who may command the bot (whisper \"sit\", \"stand\" or",
      "; \"hello\" to it). Put your own character's name here.",
      std::string("Owners=") + kInitOwnerPlaceholder,
      "; Maps=: the maps on which the bot speaks. Say, whisper, emote, shout, emit and cookie",
      "; effects stay quiet on every other map; add the map where the bot stands.",
      "Maps=" + maps,
      "ConnectClient=0",
      "CloseClient=0",
      "Logo=False",
      "Port=6000",
      std::string("Script=") + kInitScript,
      "",
      "[Ignores]",
  });
}

// The login reads only the five keys; every other line, these notes among them, is passed over.
std::string CharacterText() {
  // name= and password= are left empty for the owner to fill in. A note added here needs its
  // leading ';' like the others.
  return CrLf({
      "; The character this bot logs in as (stand-alone mode). Fill in the five lines below.",
      ";   name=      the character's name, with | in place of blanks: My|Bot",
      ";   password=  the character's password, as you type it when you log in. It stays in",
      ";              this file, which is yours: the bot reads it to log in, sends it to the game",
      ";              server in the login line and writes it nowhere else. Keep the file to",
      ";              yourself (only you may read it).",
      ";   desc=      the character's description; colors= its colour code; spec= three digits",
      ";              for gender, species and markings.",
      "name=",
      "password=",
      "desc=A bot made with Tesrin Wyrel.",
      "colors=##########",
      "spec=123",
  });
}

std::string ScriptText() {
  // Where a long script line is split over two literals there is no comma between them, so the
  // compiler joins them into one line; a comma there would cut the script line in two. Each
  // whisper trigger repeats the owner condition (1:127), as the blocks share nothing: a new
  // command needs its own copy to be limited to owners.
  return CrLf({
      "WSPK 01.00 Wyrel",
      "* A starter script. wyrel-headless reads it again on SIGHUP (systemctl --user reload).",
      "",
      "(0:0) When the script has been loaded or saved,",
      "     (5:2) show the message {The script is loaded.} in the console and in an attached "
      "game client.",
      "",
      "* Connected is all the bot knows here: whether the server takes the login, its answer says.",
      "(0:1) When the bot has connected to the game server,",
      "     (5:2) show the message {Connected to the game server; logging in as [wyrel.name].} "
      "in the console and in an attached game client.",
      "",
      "* The owners (Owners= in the profile) can whisper \"sit\", \"stand\" or \"hello\".",
      "(0:6) When someone whispers something to the bot,",
      " (1:127) and {[player]} is one of the bot's owners,",
      " (1:2) and the message is {sit},",
      "     (5:3) sit down.",
      "",
      "(0:6) When someone whispers something to the bot,",
      " (1:127) and {[player]} is one of the bot's owners,",
      " (1:2) and the message is {stand},",
      "     (5:4) stand up.",
      "",
      "* Speech goes out only on the maps of Maps= in the profile.",
      "(0:6) When someone whispers something to the bot,",
      " (1:127) and {[player]} is one of the bot's owners,",
      " (1:2) and the message is {hello},",
      "     (5:12) whisper {Hello, [player]!} to the triggering furre (on active maps only).",
      "     (5:8) say {Hello, everyone!} (on active maps only).",
      "",
      "*Endtriggers* 9999 *Endtriggers*",
  });
}

std::string ClientText() {
  // Plain prose, not a program: its job is to exist under the name that FurcadiaClient= gives in
  // the profile.
  return CrLf({
      "Stand-alone mode never starts the game client, but a profile must name a client file",
      "that exists: this one. For proxy mode, set FurcadiaClient= to the game client program",
      "(Furcadia.exe) and ConnectClient=1.",
  });
}

// A word the shell takes as it is.
std::string ShellWord(const std::string& word) {
  // An empty word counts as not plain, so it comes out as '' and still holds its place as an
  // argument.
  bool plain = !word.empty();
  for (const char c : word) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '/' || c == '.' || c == '_' || c == '-' || c == '+' || c == ':';
    // One character outside the list settles it for the whole word; later good ones cannot turn it
    // back.
    plain = plain && ok;
  }
  if (plain) return word;
  std::string quoted = "'";
  // Nothing is special between single quotes except the quote itself, so each one closes the
  // string, adds an escaped quote and opens it again: it's becomes 'it'\''s', and my bot becomes
  // 'my bot'.
  for (const char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace

// Returns kExitDone, or kExitRefused after logging the reason. `self` is the program name to show
// in the printed command; it is not run here.
int InitBot(const std::string& folder, const std::vector<std::string>& maps,
            const std::string& self, std::ostream& out, const LogLines& log) {
  // Passing `ec` selects the filesystem overloads that report errors through it instead of
  // throwing.
  std::error_code ec;
  // The absolute path lets the printed cd command work from any directory; lexically_normal drops
  // "." and ".." parts by text alone, without looking at the disk.
  const fs::path dir = fs::absolute(fs::path(folder), ec).lexically_normal();
  struct File {
    const char* name;
    std::string text;
  };
  std::string mapList;
  for (const auto& map : maps) {
    std::string entry = map;
    // Blanks become '|' as the profile's notes ask, so the maps "My Dream" and "Home" end up as
    // "My|Dream, Home".
    for (char& c : entry) c = c == ' ' ? '|' : c;
    mapList += (mapList.empty() ? "" : ", ") + entry;
  }
  // Reached when no map was given; Maps= then gets the default.
  if (mapList.empty()) mapList = kInitMaps;
  const std::vector<File> files = {{kInitProfile, ProfileText(mapList)},
                                   {kInitCharacter, CharacterText()},
                                   {kInitScript, ScriptText()},
                                   {kInitClient, ClientText()}};
  // All names are checked before anything is created, which is what makes the message's "nothing
  // was written" true. Keep this loop ahead of the folder creation and the writes.
  for (const auto& f : files) {
    if (fs::exists(dir / f.name, ec)) {
      log.write(Level::Error, "wyrel-headless: " + files::Narrow(dir / f.name) +
                                  " exists already; --init writes a new bot into a folder "
                                  "without one, and nothing was written");
      return kExitRefused;
    }
  }
  // The script's data files go to a folder of their own: no player's name can then address the
  // character file with its password, the profile or the script, even by a second name.
  fs::create_directories(dir / kInitDataFolder, ec);
  // The result is tested rather than the return value of create_directories, which is also false
  // when the folder was there before. An existing folder is accepted; an ordinary file of that
  // name ends the run.
  if (!fs::is_directory(dir / kInitDataFolder, ec)) {
    log.write(Level::Error,
              "wyrel-headless: cannot create the folder " + files::Narrow(dir / kInitDataFolder));
    return kExitRefused;
  }
  // The texts carry their CR LF already, so they go out as bytes, with no further translation of
  // line ends.
  for (const auto& f : files) {
    if (!files::WriteBytesAtomic(dir / f.name, f.text)) {
      log.write(Level::Error, "wyrel-headless: cannot write " + files::Narrow(dir / f.name));
      return kExitRefused;
    }
  }
  // The password goes into this file: nobody else on the machine should read it.
  fs::permissions(dir / kInitCharacter, fs::perms::owner_read | fs::perms::owner_write,
                  fs::perm_options::replace, ec);

  // The command changes into the folder first because the profile and the data folder are named
  // relative to it. The folder and `self` can hold blanks or quotes and so pass through ShellWord.
  // `mapList` is shown just as it stands in the profile.
  out << "A new bot is in " << files::Narrow(dir) << ":\n"
      << "  " << kInitProfile
      << "      the profile: stand-alone mode, paths relative to the folder\n"
      << "  " << kInitCharacter << "  the character the bot logs in as\n"
      << "  " << kInitScript << "       the script\n"
      << "  " << kInitClient << "  stands in for the game client, which stand-alone mode does "
      << "not start\n"
      << "  " << kInitDataFolder << "/          the program folder: settings.ini and the "
      << "script's data files\n"
      << "Put the character's name and password into " << kInitCharacter << " and your own name "
      << "into Owners= of " << kInitProfile << ". The bot speaks on the maps of Maps= (" << mapList
      << "); add the map where it stands to let it speak there. Then run:\n"
      << "  cd " << ShellWord(files::Narrow(dir)) << " && " << ShellWord(self) << " --profile "
      << kInitProfile << " --folder " << kInitDataFolder << "\n";
  return kExitDone;
}

}  // namespace wyrel::headless
