/*
 * Writes a running bot's session to a text transcript made for replay. begin() puts wrappers in
 * place of the bot's two sockets, its shell and its random source, and makes the recorder its
 * observer; these turn what comes in into steps and what goes out into "# expect" lines, then hand
 * the call on. The lines meet in write(), which holds them in early_ until writeHeader() has put
 * down the profile, data files and script, and from then on watches the size limit. Timer ticks
 * are only counted, and written as one step when something else follows. stop() ends the file, and
 * uninstall() gives the bot its own objects back.
 */
#include "net/session_recorder.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <system_error>

#include "bot/bot.h"
#include "bot/settings_file.h"
#include "bot/version.h"
#include "net/client_line.h"
#include "platform/files.h"
#include "platform/forwarding_socket.h"
#include "script/data_files.h"
#include "text/ini_lines.h"
#include "text/text.h"

namespace wyrel::record {

namespace {

namespace fs = std::filesystem;

// Room kept for the line that says why the recording stopped.
constexpr std::uint64_t kClosingRoom = 256;

// A tab does not count, so a line with tabs is still written as it is. The cast matters where char
// is signed: without it a byte of 0x80 or above would be negative and pass for a control
// character.
bool IsControl(char c) {
  const auto u = static_cast<unsigned char>(c);
  return (u < 0x20 && c != '\t') || u == 0x7f;
}

// Two lower-case hex digits, high half first: byte 0x1b gives \x1b.
std::string Hex(char c) {
  static const char* const digits = "0123456789abcdef";
  const auto u = static_cast<unsigned char>(c);
  return std::string("\\x") + digits[u >> 4] + digits[u & 15];
}

// The argument of a "<<" or ">>" step for a line and its line feed.
std::string Escaped(const std::string& line) {
  // The backslash itself is doubled, so that a typed \n in the line stays distinct from the \n
  // added at the end. A tab is escaped here although IsControl lets it pass: a, tab, b and byte
  // 0x07 become a\tb\x07\n.
  std::string out;
  for (const char c : line) {
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (IsControl(c)) {
      out += Hex(c);
    } else {
      out += c;
    }
  }
  return out + "\\n";
}

// "<" or ">" keeps a line as it is, up to a carriage return at its end, which the transcript
// reader drops; other control characters are written escaped to keep the file readable.
// A line that came in the same reception as the one before is marked as such with "+": the
// session passes a reception's lines on together, after all of them were handled.
std::string LineStep(char side, bool continues, const std::string& line) {
  // One sign stands for a plain line and two for an escaped one: a server line "hi" that continues
  // a reception gives "<+ hi", and with byte 0x07 at its end "<<+ hi\x07\n".
  const std::string more = continues ? "+" : "";
  if (std::any_of(line.begin(), line.end(), IsControl)) {
    return std::string(2, side) + more + " " + Escaped(line);
  }
  return std::string(1, side) + more + " " + line;
}

// A block line that reads as the block's end is written with one more backslash in front.
std::string BlockLine(const std::string& line) {
  // "end" is written as "\end" and "\end" as "\\end", so taking one backslash off gives the line
  // back. An empty line, or one of backslashes alone, has no other character to find and stays as
  // it is.
  if (line.find_first_not_of('\\') != std::string::npos &&
      line.substr(line.find_first_not_of('\\')) == "end") {
    return "\\" + line;
  }
  return line;
}

// A line that a transcript block cannot hold as it is.
bool Unwritable(const std::string& line) {
  // A line feed would split the line in two, and a carriage return at the end would be lost, since
  // writeBlock drops it.
  return line.find('\n') != std::string::npos || (!line.empty() && line.back() == '\r');
}

// Pads to two digits for the date and time: 7 gives 07, 12 stays 12.
std::string Two(int n) {
  return (n < 10 ? "0" : "") + text::Decimal(n);
}

// A relative path in the profile counts from the bot's current directory, not from that of the
// process.
fs::path CharacterPath(const Bot& bot) {
  fs::path path(bot.profile.furcadiaCharacter());
  if (path.is_relative()) path = bot.currentDirectory / path;
  return files::ResolveExisting(path);
}

// Compares the files themselves rather than the spelling of their paths, so a link or another
// notation still matches. An error, such as a file that is not there, counts as different.
bool SameFile(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  return fs::equivalent(a, b, ec) && !ec;
}

}  // namespace

// Keeps output on one transcript line: a line feed becomes \x0a. Unlike Escaped it leaves
// backslashes single, so the text cannot be turned back without doubt.
std::string Visible(const std::string& line) {
  std::string out;
  for (const char c : line) out += IsControl(c) ? Hex(c) : std::string(1, c);
  return out;
}

// Splits one send into lines without their line feeds. "a\n\nb" gives "a", "" and "b"; a line feed
// at the very end adds no empty line, and empty input gives none.
std::vector<std::string> SentLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    const auto lf = bytes.find('\n', pos);
    lines.push_back(bytes.substr(pos, lf == std::string::npos ? std::string::npos : lf - pos));
    if (lf == std::string::npos) break;
    pos = lf + 1;
  }
  return lines;
}

// Returns the line unchanged unless it is a login with something after the name. The mask has a
// fixed length, so it does not show how long the password was.
std::string WithoutPassword(const std::string& line) {
  // The login as the client-line reader reads it: what follows the name is the password.
  const client::Event read = ReadClientLine(line);
  const auto* login = std::get_if<client::Login>(&read);
  if (login == nullptr) return line;
  // The subtraction is valid only because the name is a view into this very line. A name that
  // starts at 8 and has 3 characters gives 11, and the first 11 characters are kept.
  const auto end = static_cast<std::size_t>(login->name.data() - line.data()) + login->name.size();
  if (end >= line.size()) return line;
  return line.substr(0, end) + " ********";
}

// Stands in for one of the bot's sockets: what the bot sends is written down as expected
// output, what the socket reports as steps, and everything is passed on unchanged.
class SessionRecorder::Socket : public ForwardingSocket {
 public:
  Socket(SessionRecorder& recorder, wyrel::Socket* inner, bool server)
      : ForwardingSocket(*inner), recorder_(recorder), server_(server) {}

  void send(const std::string& bytes) override {
    // Bytes sent while not connected are still handed on, but not written down as expected output.
    // The recording comes before the real send, so the lines stand ahead of whatever the send sets
    // off.
    if (inner().connected()) {
      for (const auto& line : SentLines(bytes)) {
        recorder_.expect((server_ ? "S: " + WithoutPassword(line) : "C: " + line));
      }
    }
    inner().send(bytes);
  }
  std::size_t receive(std::string& into) override {
    const std::size_t n = inner().receive(into);
    // Numbers the receptions of each side, server at 0 and client at 1. serverLine() and
    // clientLine() compare these numbers to tell whether a line shares a reception with the one
    // before; an empty read must not count as a new one.
    if (n != 0) ++recorder_.receptions_[server_ ? 0 : 1];
    return n;
  }
  void close() override {
    // Asked before the inner close, while the socket can still tell that it was connected. Closing
    // the client side, or a server socket that is not connected, leaves no line.
    if (server_ && inner().connected()) recorder_.expect("closed");
    inner().close();
  }

  void onConnectionRequest(long requestId) override {
    if (!server_) recorder_.step("client");
    ForwardingSocket::onConnectionRequest(requestId);
  }
  void onConnect() override {
    if (server_) {
      // Unless ConnectClient is 1, the character file goes in ahead of the connect step, so that a
      // replay has it by the time it reaches the connection.
      if (recorder_.bot_.profile.connectClient != 1) recorder_.writeCharacter();
      recorder_.step("connect");
    }
    ForwardingSocket::onConnect();
  }
  void onClose() override {
    recorder_.step(server_ ? "close" : "client-close");
    ForwardingSocket::onClose();
  }
  void onError(int number, const std::string& description, long code,
               const std::string& source) override {
    // The step reads the source as one word.
    std::string word = text::ReplaceAll(source, " ", "_");
    // An empty source would leave a gap, and the first word of the description would be read in
    // its place.
    if (word.empty()) word = "?";
    recorder_.step(std::string("error ") + (server_ ? "server " : "client ") +
                   text::Decimal(number) + " " + text::Decimal(code) + " " + word + " " +
                   Visible(description));
    ForwardingSocket::onError(number, description, code, source);
  }

 private:
  SessionRecorder& recorder_;
  bool server_;
};

// Console lines and message boxes are written down as expected output before they are shown; the
// other calls go straight through to the inner shell.
class SessionRecorder::Shell : public wyrel::Shell {
 public:
  Shell(SessionRecorder& recorder, wyrel::Shell* inner) : recorder_(recorder), inner_(inner) {}
  wyrel::Shell* inner() const { return inner_; }
  void consoleAppend(const std::string& line) override {
    recorder_.expect("console: " + line);
    inner_->consoleAppend(line);
  }
  void consoleClear() override { inner_->consoleClear(); }
  void setStatusPanel(int panel, const std::string& text) override {
    inner_->setStatusPanel(panel, text);
  }
  void setMenuEnabled(MenuItem item, bool enabled) override {
    inner_->setMenuEnabled(item, enabled);
  }
  BoxAnswer messageBox(const std::string& text, BoxButtons buttons, BoxIcon icon,
                       const std::string& title) override {
    recorder_.expect("box: " + title + ": " + text);
    return inner_->messageBox(text, buttons, icon, title);
  }
  std::optional<std::string> inputBox(const std::string& prompt, const std::string& title,
                                      const std::string& defaultText) override {
    return inner_->inputBox(prompt, title, defaultText);
  }

 private:
  SessionRecorder& recorder_;
  wyrel::Shell* inner_;
};

// The numbers a step drew are written after it, so that its replay draws the same ones.
class SessionRecorder::Random : public wyrel::Random {
 public:
  Random(SessionRecorder& recorder, wyrel::Random* inner) : recorder_(recorder), inner_(inner) {}
  wyrel::Random* inner() const { return inner_; }
  void seed(std::uint32_t value) override { inner_->seed(value); }
  void seedFromClock() override { inner_->seedFromClock(); }
  double next() override {
    const double value = inner_->next();
    // 64 characters are more than the shortest form of any double needs, so the conversion cannot
    // run out of room and its error code is not looked at.
    char buffer[64];
    // Shortest text that reads back as the same double, whatever the locale.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    recorder_.given("random " + std::string(buffer, result.ptr));
    return value;
  }

 private:
  SessionRecorder& recorder_;
  wyrel::Random* inner_;
};

// Only stores its arguments; nothing of the bot is touched until begin().
SessionRecorder::SessionRecorder(Bot& bot, std::string program)
    : bot_(bot), program_(std::move(program)) {}

// The bot must still exist here: stop() puts its own sockets, shell and random source back before
// the wrappers are destroyed with the members.
SessionRecorder::~SessionRecorder() {
  stop();
}

// On failure it returns false with the reason in error, and the bot is left as it was, since the
// wrappers go in only after the file is open.
bool SessionRecorder::begin(const fs::path& file, std::string& error, bool replace) {
  if (recording()) {
    error = "a recording is already running: " + files::Narrow(file_);
    return false;
  }
  std::string why;
  if (!files::CreateNew(file, replace, &why)) {
    error = "cannot write the recording " + files::Narrow(file) + ": " + why;
    if (!replace && why == "it exists already") {
      error +=
          " (an earlier recording is never overwritten: choose another name, or add "
          "--force to replace it)";
    }
    return false;
  }
  // The file just made, opened without creating anything; should a link have taken its place
  // in the meantime, it is not written through.
  out_.open(file, std::ios::binary | std::ios::in | std::ios::out);
  std::error_code ec;
  if (out_ && fs::is_symlink(fs::symlink_status(file, ec))) out_.close();
  if (!out_.is_open() || !out_) {
    out_.close();
    error = "cannot write the recording " + files::Narrow(file);
    return false;
  }
  file_ = file;
  // The limit is at least 1024 bytes, four times the closing room, however small the setting is.
  limit_ = std::max<std::uint64_t>(bot_.settings.recordLimitBytes, 4 * kClosingRoom);
  written_ = 0;
  headerWritten_ = false;
  stopping_ = false;
  early_.clear();
  dataFiles_.clear();
  pendingTicks_ = pendingMoves_ = 0;
  // Both sets start at 0 and the first reception becomes number 1, so its first line is not marked
  // as continuing an earlier one.
  receptions_[0] = receptions_[1] = 0;
  lineReception_[0] = lineReception_[1] = 0;

  const LocalTime t = bot_.clock->now();
  headerWritten_ = true;  // these lines go straight into the file
  write("# " + std::string(kProductName) + " " + kVersionText + " (" + program_ +
        "): a session recorded on " + text::Decimal(t.year) + "-" + Two(t.month) + "-" +
        Two(t.day) + " at " + Two(t.hour) + ":" + Two(t.minute) + ":" + Two(t.second));
  write(
      "# Replay: wyrel-replay --expect FILE; another script: wyrel-replay --script OTHER.ws"
      " --expect FILE");
  write("# It holds what other players said. Share a copy made by wyrel-replay --anonymize.");
  // From here until writeHeader() runs, write() collects lines in early_ instead of putting them
  // in the file.
  headerWritten_ = false;

  // The data files as they are before the script runs again.
  std::uint64_t total = 0;
  for (fs::directory_iterator it(bot_.programFolder, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path& p = it->path();
    if (!it->is_regular_file(ec)) continue;
    const std::string name = files::Narrow(p.filename());
    if (text::ToLower(files::Narrow(p.extension())) != ".ini") continue;
    if (text::ToLower(name) == text::ToLower(kSettingsFile)) continue;
    DataFile f{name, p, {}};
    if (!files::ReadText(p, f.bytes)) continue;
    total += f.bytes.size();
    // More data than the whole recording may hold ends the collecting; the files read so far are
    // kept.
    if (total > limit_) break;
    dataFiles_.push_back(std::move(f));
  }
  // A directory is listed in no fixed order; sorting by name makes the order of the blocks
  // repeatable.
  std::sort(dataFiles_.begin(), dataFiles_.end(),
            [](const DataFile& a, const DataFile& b) { return a.name < b.name; });

  // Each wrapper takes the object the bot uses at this moment, which must not be null for the
  // sockets. Wrappers left from an earlier recording are replaced here, so begin() must not run
  // from inside a handler that still uses one.
  server_ = std::make_unique<Socket>(*this, bot_.sckServer, true);
  client_ = std::make_unique<Socket>(*this, bot_.sckClient, false);
  shell_ = std::make_unique<Shell>(*this, bot_.shell);
  random_ = std::make_unique<Random>(*this, bot_.random);
  bot_.sckServer = server_.get();
  bot_.sckClient = client_.get();
  bot_.shell = shell_.get();
  bot_.random = random_.get();
  // Whoever watched before goes on being told.
  previousObserver_ = bot_.observer;
  bot_.observer = this;
  return true;
}

// Does its work once per recording; later calls return at once. The steps that came in before it
// are written last, after the setup they depend on.
void SessionRecorder::writeHeader() {
  if (!recording() || headerWritten_) return;
  std::vector<std::string> early = std::move(early_);
  early_.clear();
  // Set before the first write, or the header lines would themselves land in early_. It also makes
  // the call from stop() return at once if the size limit is reached halfway through the header.
  headerWritten_ = true;

  const BotProfile& p = bot_.profile;
  write("profile Owners=" + p.owners);
  write("profile Maps=" + p.maps);
  write("profile ConnectClient=" + text::Decimal(p.connectClient));
  write("profile CloseClient=" + text::Decimal(p.closeClient));
  write(std::string("profile Logo=") + (p.logo ? "True" : "False"));
  write("profile Port=" + text::Decimal(p.port));
  for (const auto& name : p.ignores) {
    if (!name.empty() && !Unwritable(name)) write("ignore " + name);
  }

  const fs::path character = CharacterPath(bot_);
  for (const DataFile& f : dataFiles_) {
    // The character file is left out here whatever its name; writeCharacter() records a reduced
    // form of it.
    if (!character.empty() && SameFile(f.path, character)) continue;
    const std::vector<std::string> lines = SplitDataFileLines(f.bytes);
    // A character file or anything else that holds a password never goes into a recording.
    if (std::any_of(lines.begin(), lines.end(),
                    [](const std::string& l) { return ini::KeyOf(l) == "password"; })) {
      write("# " + f.name + " holds a password line and is not recorded");
      continue;
    }
    if (std::any_of(lines.begin(), lines.end(), Unwritable) ||
        f.name.find_first_of("\r\n") != std::string::npos) {
      write("# " + f.name + " holds a line feed inside a line and is not recorded");
      continue;
    }
    writeBlock("file " + f.name, lines);
  }
  dataFiles_.clear();

  const std::vector<std::string> script = text::SplitCrLf(bot_.script.scriptText());
  if (std::any_of(script.begin(), script.end(), Unwritable)) {
    write("# the script holds line breaks inside lines; the replay reads them as line ends");
  }
  writeBlock("script", script);
  for (const auto& line : early) write(line);
}

// Each element has to stay one line of the block: a carriage return at its end is dropped and line
// feeds inside become spaces, so "a\nb\r" is written as "a b". BlockLine then keeps a line "end"
// from closing the block early.
void SessionRecorder::writeBlock(const std::string& head, const std::vector<std::string>& lines) {
  write(head);
  for (const auto& line : lines) {
    std::string l = line;
    if (!l.empty() && l.back() == '\r') l.pop_back();
    write(BlockLine(text::ReplaceAll(l, "\n", " ")));
  }
  write("end");
}

// Reads the character file afresh at each call, and writes nothing if none is set or it cannot be
// read.
void SessionRecorder::writeCharacter() {
  if (bot_.profile.furcadiaCharacter().empty()) return;
  std::string bytes;
  if (!files::ReadText(CharacterPath(bot_), bytes)) return;
  std::vector<std::string> kept;
  for (const auto& line : text::SplitFileLines(bytes)) {
    const std::string key = ini::KeyOf(line);
    // A list of what may go in rather than of what may not: a password line, or any other key,
    // stays out of the recording.
    if (key == "name" || key == "desc" || key == "colors" || key == "spec") {
      kept.push_back(line);
    }
  }
  writeBlock(std::string("file ") + kCharacterFile, kept);
  // The recorded profile names the reduced copy just written, not the path on this machine.
  write(std::string("profile FurcadiaCharacter=") + kCharacterFile);
}

void SessionRecorder::step(const std::string& line) {
  write(line);
}

// Starts with "#", like the remarks in the header, which sets expected output apart from the
// steps.
void SessionRecorder::expect(const std::string& output) {
  write("# expect " + Visible(output));
}

void SessionRecorder::given(const std::string& line) {
  write(line);
}

void SessionRecorder::menu(const std::string& which) {
  step("menu " + which);
}

void SessionRecorder::serverLine(const std::string& line) {
  if (previousObserver_) previousObserver_->serverLine(line);
  // If reception 3 brings two lines after one from reception 2, the first compares 2 with 3 and is
  // written with "<"; the second compares 3 with 3 and gets "<+".
  const bool continues = lineReception_[0] == receptions_[0];
  lineReception_[0] = receptions_[0];
  step(LineStep('<', continues, line));
}

void SessionRecorder::clientLine(const std::string& line) {
  if (previousObserver_) previousObserver_->clientLine(line);
  const bool continues = lineReception_[1] == receptions_[1];
  lineReception_[1] = receptions_[1];
  step(LineStep('>', continues, WithoutPassword(line)));
}

void SessionRecorder::scriptTick() {
  if (previousObserver_) previousObserver_->scriptTick();
  if (!recording()) return;
  // At most one of the two counters is above zero, which keeps the order of the timers: three
  // script ticks, a move and a tick become "tick 3", "move" and "tick".
  if (pendingMoves_ > 0) flushTimers();
  ++pendingTicks_;
}

// Passed on to the earlier observer only; raised events leave no line in the transcript.
void SessionRecorder::eventRaised(std::int16_t event) {
  if (previousObserver_) previousObserver_->eventRaised(event);
}

void SessionRecorder::moveTick() {
  if (previousObserver_) previousObserver_->moveTick();
  if (!recording()) return;
  if (pendingTicks_ > 0) flushTimers();
  ++pendingMoves_;
}

void SessionRecorder::flushTimers() {
  const long ticks = pendingTicks_, moves = pendingMoves_;
  // Cleared before writing, because write() calls this method while a counter is above zero;
  // otherwise the two would call each other without end.
  pendingTicks_ = pendingMoves_ = 0;
  if (ticks > 0) write(ticks == 1 ? "tick" : "tick " + text::Decimal(ticks));
  if (moves > 0) write(moves == 1 ? "move" : "move " + text::Decimal(moves));
}

void SessionRecorder::write(const std::string& line) {
  if (!recording() || stopping_) return;
  // Timer ticks counted so far happened before this line and have to stand ahead of it.
  if (pendingTicks_ > 0 || pendingMoves_ > 0) flushTimers();
  if (!headerWritten_) {
    early_.push_back(line);
    return;
  }
  // The added 1 is the line feed. With a limit of 1024 and 700 bytes written, a line of 67
  // characters comes to exactly 1024 and still fits; one of 68 ends the recording.
  if (written_ + line.size() + 1 + kClosingRoom > limit_) {
    const std::string why =
        "it reached its size limit of " + text::Decimal(static_cast<double>(limit_)) + " bytes";
    stop(why);
    if (stoppedByItself) stoppedByItself("the recording stopped: " + why);
    return;
  }
  out_ << line << '\n';
  // A crash loses at most the line being written.
  out_.flush();
  written_ += line.size() + 1;
  // A failed write ends the recording without a closing line, since the file takes no more. The
  // message is logged only after uninstall() has put the bot's own objects back.
  if (!out_) {
    out_.close();
    uninstall();
    const std::string why = "the recording stopped: " + files::Narrow(file_) + " cannot be written";
    bot_.Log(why);
    if (stoppedByItself) stoppedByItself(why);
  }
}

void SessionRecorder::stop(const std::string& why) {
  if (!recording() || stopping_) return;
  // A recording stopped before its header was due still gets one, followed by the steps held back;
  // after that come the last counted ticks. Either call can reach the size limit and end the
  // recording from within.
  writeHeader();
  flushTimers();
  if (!recording()) return;  // the limit ended it meanwhile
  stopping_ = true;
  const std::string last = "# the recording ends here" + (why.empty() ? "" : ": " + why);
  // Goes directly to the file, since write() ignores lines while stopping_ is set. The room for it
  // was kept back by the limit check in write().
  out_ << last << '\n';
  out_.flush();
  written_ += last.size() + 1;
  out_.close();
  uninstall();
  stopping_ = false;
}

// Each pointer is put back only if it still points at the recorder's own object; one that was
// replaced during the recording is left alone. The sockets give their listener back in either
// case.
void SessionRecorder::uninstall() {
  if (bot_.observer == this) bot_.observer = previousObserver_;
  if (server_) {
    if (bot_.sckServer == server_.get()) bot_.sckServer = &server_->inner();
    server_->giveBackListener();
  }
  if (client_) {
    if (bot_.sckClient == client_.get()) bot_.sckClient = &client_->inner();
    client_->giveBackListener();
  }
  if (shell_ && bot_.shell == shell_.get()) bot_.shell = shell_->inner();
  if (random_ && bot_.random == random_.get()) bot_.random = random_->inner();
  // The wrappers stay alive: a handler in progress may still hold one.
}

}  // namespace wyrel::record
