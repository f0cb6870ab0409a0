/*
 * Holds data files as lists of lines and delays writing them until enough has changed. get and
 * create hand out a held file, the caller edits its lines and reports that through changed, and
 * flush writes what is still pending. `pending` marks a file with unsaved changes, while `disk`
 * tells whether another program has touched it since. Every write goes through the private write,
 * which brings both up to date.
 */
#include "bot/data_file_store.h"

#include <system_error>
#include <utility>

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/stat.h>
#endif

#include "platform/files.h"

namespace wyrel {

namespace fs = std::filesystem;

namespace {

// nullopt-like: `ok` false when the file is not there.
DataFileStore::Identity IdentityOf(const fs::path& path, bool& ok) {
  // Without a file the identity stays all zero, so callers must look at `ok` before they compare
  // it.
  DataFileStore::Identity id;
#if defined(_WIN32)
  // The write time to 100 ns and the file's index: the C runtime's stat, behind
  // std::filesystem's write time here, counts whole seconds, so a file rewritten to the same
  // size within one second would look unchanged and its old lines would be kept.
  WIN32_FILE_ATTRIBUTE_DATA data{};
  ok = GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data) != 0 &&
       (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
  if (!ok) return id;
  id.size = (static_cast<std::uintmax_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  id.modified = static_cast<std::int64_t>(
      (static_cast<std::uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
      data.ftLastWriteTime.dwLowDateTime);
  // Access 0 asks for the file's attributes only, and full sharing keeps this from blocking other
  // programs. If the open fails, node and device stay 0 and the size and time still count.
  HANDLE file = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileInformationByHandle(file, &info) != 0) {
      id.node = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
      id.device = info.dwVolumeSerialNumber;
    }
    CloseHandle(file);
  }
#else
  struct stat st {};
  ok = ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
  if (!ok) return id;
  id.size = static_cast<std::uintmax_t>(st.st_size);
  id.modified = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  id.node = static_cast<std::uint64_t>(st.st_ino);
  id.device = static_cast<std::uint64_t>(st.st_dev);
#endif
  return id;
}

std::string Join(const DataFileStore::Lines& lines) {
  std::string out;
  out.reserve(DataFileBytes(lines));
  for (const auto& line : lines) {
    out += line;
    out += "\r\n";
  }
  return out;
}

}  // namespace

// "a\r\nb\rc" gives a, b and c. A line end at the very end adds no empty line, and a lone LF stays
// part of its line.
DataFileStore::Lines SplitDataFileText(const std::string& content) {
  DataFileStore::Lines lines;
  std::string current;
  bool open = false;
  for (std::size_t i = 0; i < content.size(); ++i) {
    const char c = content[i];
    if (c == '\r') {
      lines.push_back(std::move(current));
      current.clear();
      open = false;
      if (i + 1 < content.size() && content[i + 1] == '\n') ++i;
      continue;
    }
    current += c;
    open = true;
  }
  if (open) lines.push_back(std::move(current));
  return lines;
}

std::size_t DataFileBytes(const DataFileStore::Lines& lines) {
  std::size_t n = 0;
  for (const auto& line : lines) n += line.size() + 2;
  return n;
}

// The pointer stays good while other entries come and go, but ends with its own entry: a later get
// or create may push this file out to make room.
DataFileStore::File* DataFileStore::get(const fs::path& path, std::uintmax_t maxBytes,
                                        std::string& why) {
  bool there = false;
  const Identity now = IdentityOf(path, there);
  auto found = files_.find(path);
  if (found != files_.end()) {
    File& held = found->second.file;
    // Our own changes win over another program's, as they would between the read and the
    // write of one effect.
    if (held.pending > 0 || (there && held.disk == now)) {
      found->second.used = ++clock_;
      return &held;
    }
    files_.erase(found);
  }
  std::string content;
  if (!files::ReadText(path, content, maxBytes, &why)) return nullptr;
  makeRoom();
  Held& held = files_[path];
  held.used = ++clock_;
  held.file.lines = SplitDataFileText(content);
  // Counted from the lines, not taken from the disk, since lone CRs grow to CR LF when written.
  held.file.bytes = DataFileBytes(held.file.lines);
  held.file.disk = IdentityOf(path, there);
  return &held.file;
}

DataFileStore::File* DataFileStore::create(const fs::path& path, Lines lines, std::string& why) {
  makeRoom();
  // Whatever was held for this path goes, unsaved changes included.
  files_.erase(path);
  Held& held = files_[path];
  held.used = ++clock_;
  held.file.lines = std::move(lines);
  held.file.bytes = DataFileBytes(held.file.lines);
  if (!write(path, held.file, why)) {
    files_.erase(path);
    return nullptr;
  }
  return &files_[path].file;
}

// After false, `file` no longer exists and the caller must not touch it.
bool DataFileStore::changed(const fs::path& path, File& file, std::size_t changedBytes,
                            bool recount, std::string& why) {
  if (recount) file.bytes = DataFileBytes(file.lines);
  // At least 1, because a pending count of 0 would mean nothing to save.
  file.pending += changedBytes > 0 ? changedBytes : 1;
  // With 8000 bytes, 999 changed bytes wait (7992 < 8000) and 1000 are written.
  if (file.pending * kShare < file.bytes) return true;
  if (write(path, file, why)) return true;
  files_.erase(path);
  return false;
}

void DataFileStore::flush() {
  for (auto it = files_.begin(); it != files_.end();) {
    std::string why;
    if (it->second.file.pending > 0 && !write(it->first, it->second.file, why)) {
      if (log) log("data file could not be written, left as it was: " + files::Narrow(it->first));
      // Dropped, so that the next get reads the disk's content again.
      it = files_.erase(it);
      continue;
    }
    ++it;
  }
}

void DataFileStore::forget(const fs::path& path) {
  files_.erase(path);
}

bool DataFileStore::write(const fs::path& path, File& file, std::string& why) {
  // A first line that reads as a byte-order mark must come back as it was written.
  const std::string bytes = files::ReadBackAsWritten(Join(file.lines));
  if (!files::WriteBytesAtomic(path, bytes, &why)) return false;
  bytesWritten += bytes.size();
  file.pending = 0;
  bool there = false;
  // Taken after the write, so that get does not mistake our own write for another program's.
  file.disk = IdentityOf(path, there);
  return true;
}

// Leaves room for one more entry, so it must run before an insertion. `used` holds a running
// count, not a time; the smallest is the file longest untouched. It goes even when its write
// fails, and its changes with it.
void DataFileStore::makeRoom() {
  while (files_.size() >= kMostFiles) {
    auto oldest = files_.begin();
    for (auto it = files_.begin(); it != files_.end(); ++it) {
      if (it->second.used < oldest->second.used) oldest = it;
    }
    std::string why;
    if (oldest->second.file.pending > 0 && !write(oldest->first, oldest->second.file, why) && log) {
      log("data file could not be written, left as it was: " + files::Narrow(oldest->first));
    }
    files_.erase(oldest);
  }
}

}  // namespace wyrel
