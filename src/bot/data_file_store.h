// The data files a script uses, kept in memory between effects: an effect changes the lines it
// touches, not the whole file, and the file is written out (atomically, so that a crash leaves
// the old content or the new) once the changes since the last write come to a share of its
// size, at every script timer tick, and at every stop. A file that changed on disk while we
// held no changes of our own is read again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <list>
#include <map>
#include <string>
#include <unordered_map>

namespace wyrel {

class DataFileStore {
 public:
  using Lines = std::list<std::string>;

  // What the file system said of a file when we last read or wrote it.
  struct Identity {
    std::uintmax_t size = 0;
    std::int64_t modified = 0;
    std::uint64_t node = 0;
    std::uint64_t device = 0;
    bool operator==(const Identity&) const = default;
  };

  struct File {
    Lines lines;
    // The first line of each section (by the name in capitals), for the add-line effect;
    // rebuilt when `indexed` is false.
    std::unordered_map<std::string, Lines::iterator> firstInSection;
    bool indexed = false;
    // Bytes of the file as it would be written, and of the changes not yet written.
    std::size_t bytes = 0;
    std::size_t pending = 0;
    Identity disk;
  };

  DataFileStore() = default;
  DataFileStore(const DataFileStore&) = delete;
  DataFileStore& operator=(const DataFileStore&) = delete;

  // The file at `path` as the program has it, read when it is not held or changed on disk.
  // nullptr when it cannot be read (`why` says why: larger than `maxBytes`, a read error).
  File* get(const std::filesystem::path& path, std::uintmax_t maxBytes, std::string& why);
  // A new file of these lines, written at once. nullptr (and nothing on disk) when it cannot be.
  File* create(const std::filesystem::path& path, Lines lines, std::string& why);
  // An effect has changed `file` (by about `changedBytes`, and its lines' total when
  // `recount`): written now when enough has changed. false when that write failed: the file
  // is then as it was on disk, and forgotten here.
  bool changed(const std::filesystem::path& path, File& file, std::size_t changedBytes,
               bool recount, std::string& why);
  // Writes every file that holds changes; what cannot be written is told to `log`.
  void flush();
  // Every byte written so far, for the figures.
  std::uint64_t bytesWritten = 0;
  // Where a file that cannot be written is told.
  std::function<void(const std::string&)> log;
  // Forgets the file (after a failure, or a change made by other means).
  void forget(const std::filesystem::path& path);

  // Files held at most; the least recently used goes first (written first if it must be).
  static constexpr std::size_t kMostFiles = 256;
  // A file is written once its changes come to 1/kShare of its size.
  static constexpr std::size_t kShare = 8;

 private:
  struct Held {
    File file;
    std::uint64_t used = 0;
  };
  bool write(const std::filesystem::path& path, File& file, std::string& why);
  void makeRoom();
  std::map<std::filesystem::path, Held> files_;
  std::uint64_t clock_ = 0;
};

// The lines of a data file's content: a line ends at CR LF or at a lone CR.
DataFileStore::Lines SplitDataFileText(const std::string& content);

// The bytes of the lines as a data file holds them, each ended with CR LF.
std::size_t DataFileBytes(const DataFileStore::Lines& lines);

}  // namespace wyrel
