// A live session written down as a transcript that wyrel-replay runs again: the profile keys
// the engine reads, the data files and the script as they were, every line the server and the
// game client sent, the timers' ticks between them, and, as "# expect" lines, what the bot sent
// and showed, so that a replay can tell what an edited script does differently.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bot/input_observer.h"

namespace wyrel {
class Bot;
}

namespace wyrel::record {

// The name the stand-alone login's character file gets in a recording: its lines without the
// password, so that the replayed login names the same character.
inline constexpr const char* kCharacterFile = "character-without-password.txt";

// An output line as a "# expect" line holds it: control characters other than the tab as
// \xHH, so that every line stays one line of the transcript.
std::string Visible(const std::string& line);

// The lines one send puts on the wire, as the replay shows them.
std::vector<std::string> SentLines(const std::string& bytes);

// A client's login line with its password replaced, as the replay shows a login.
std::string WithoutPassword(const std::string& line);

class SessionRecorder : public InputObserver {
 public:
  // `program` names the host in the file's first line ("wyrel-headless", ...).
  SessionRecorder(Bot& bot, std::string program);
  ~SessionRecorder() override;
  SessionRecorder(const SessionRecorder&) = delete;
  SessionRecorder& operator=(const SessionRecorder&) = delete;

  // Opens `file` as a new file, notes the data files as they are now and puts the recorder
  // between the bot and its sockets, shell and random source. What the bot shows or sends
  // before writeHeader() is kept and written after the header. false, with the reason in
  // `error`, when the file cannot be written.
  // A file that exists already is replaced only with `replace` (a file dialog asked the user),
  // and never written through a link.
  bool begin(const std::filesystem::path& file, std::string& error, bool replace = true);
  // Writes the profile, the data files and the script as the bot has them now.
  void writeHeader();
  // Ends the recording; the bot is as it was before begin(). `why` goes into the file.
  void stop(const std::string& why = {});
  bool recording() const { return out_.is_open(); }
  const std::filesystem::path& file() const { return file_; }
  std::uint64_t bytesWritten() const { return written_; }

  // A user's menu choice that the replay can repeat ("disconnect", "standalone").
  void menu(const std::string& which);

  // Called when the recording ends by itself (the size limit, a write error), with the reason.
  std::function<void(const std::string&)> stoppedByItself;

  // InputObserver
  void serverLine(const std::string& line) override;
  void clientLine(const std::string& line) override;
  void scriptTick() override;
  void moveTick() override;
  void eventRaised(std::int16_t event) override;

 private:
  class Socket;
  class Shell;
  class Random;
  friend class Socket;
  friend class Shell;
  friend class Random;

  struct DataFile {
    std::string name;
    std::filesystem::path path;
    std::string bytes;
  };

  void step(const std::string& line);
  void expect(const std::string& output);
  void given(const std::string& line);
  void write(const std::string& line);
  void flushTimers();
  void writeBlock(const std::string& head, const std::vector<std::string>& lines);
  void writeCharacter();
  void uninstall();

  Bot& bot_;
  std::string program_;
  std::filesystem::path file_;
  std::ofstream out_;
  std::uint64_t limit_ = 0;
  std::uint64_t written_ = 0;
  bool headerWritten_ = false;
  bool stopping_ = false;
  std::vector<std::string> early_;
  std::vector<DataFile> dataFiles_;
  // Receptions read from each socket, and the one the last recorded line of each came in.
  unsigned long receptions_[2] = {0, 0};
  unsigned long lineReception_[2] = {0, 0};
  long pendingTicks_ = 0;
  long pendingMoves_ = 0;
  // The observer the recording stands in front of (the desktop's console keeps its order there).
  InputObserver* previousObserver_ = nullptr;
  std::unique_ptr<Socket> server_;
  std::unique_ptr<Socket> client_;
  std::unique_ptr<Shell> shell_;
  std::unique_ptr<Random> random_;
};

}  // namespace wyrel::record
