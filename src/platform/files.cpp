#include "platform/files.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <clocale>
#include <cstdio>
#include <cwchar>
#include <fstream>
#include <memory>
#include <random>
#include <system_error>

#if defined(_WIN32)
#include <windows.h>
// After windows.h, which they need.
#include <aclapi.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "text/text.h"

namespace wyrel::files {

namespace fs = std::filesystem;

#if defined(_WIN32)
namespace {

// std::filesystem reads a std::string path through the C runtime's character conversion, which
// is Latin-1 until the program takes the system's code page: "\x80" would name U+0080, not the
// euro sign Qt's local 8-bit text and the user's own files mean by it. Every program and test
// that handles files links this file, so each takes it before its main begins.
[[maybe_unused]] const bool kSystemCodePage = std::setlocale(LC_CTYPE, "") != nullptr;

}  // namespace
#endif

std::string Narrow(const fs::path& path) {
#if defined(_WIN32)
  // The inverse of the conversion std::filesystem reads a std::string path with, so that a path
  // made from text gives that text back; a letter the code page lacks becomes "?".
  std::string out;
  std::mbstate_t state{};
  char bytes[MB_LEN_MAX];
  for (const wchar_t c : path.native()) {
    const std::size_t n = std::wcrtomb(bytes, c, &state);
    if (n == static_cast<std::size_t>(-1)) {
      out += '?';
      state = std::mbstate_t{};
    } else {
      out.append(bytes, n);
    }
  }
  return out;
#else
  return path.native();
#endif
}

fs::path AsNamed(const fs::path& path) {
#if defined(_WIN32)
  return path;
#else
  const std::string& text = path.native();
  if (text.find('\\') == std::string::npos) return path;
  std::error_code ec;
  if (fs::exists(fs::symlink_status(path, ec))) return path;
  std::string slashed = text;
  std::replace(slashed.begin(), slashed.end(), '\\', '/');
  return slashed;
#endif
}

std::string LookupFileName(const fs::path& named) {
  const fs::path path = AsNamed(named);
  std::error_code ec;
  const std::string wanted = Narrow(path.filename());
  if (wanted.empty()) return {};
  if (fs::is_regular_file(path, ec)) return wanted;
  fs::path folder = path.parent_path();
  if (folder.empty()) folder = ".";
  fs::directory_iterator it(folder, ec);
  if (ec) return {};
  for (const auto& entry : it) {
    const std::string name = Narrow(entry.path().filename());
    if (text::EqualsIgnoreCase(name, wanted) && entry.is_regular_file(ec)) return name;
  }
  return {};
}

fs::path ResolveExisting(const fs::path& path) {
  const std::string name = LookupFileName(path);
  if (name.empty()) return path;
  return AsNamed(path).parent_path() / name;
}

bool Exists(const fs::path& path) {
  const std::string name = LookupFileName(path);
  return !name.empty() && text::EqualsIgnoreCase(name, Narrow(AsNamed(path).filename()));
}

namespace {

void Say(std::string* why, const std::string& reason) {
  if (why) *why = reason;
}

constexpr const char* kTemporarySuffix = ".tmp";
constexpr std::size_t kSuffixDigits = 16;

std::string TemporaryPrefix(const fs::path& path) {
  return "." + Narrow(path.filename()) + ".";
}

// Enough randomness that no one can plant a link under the name before we create it.
std::string RandomSuffix() {
  std::random_device rd;
  static const char* const kHex = "0123456789abcdef";
  std::string out;
  for (int i = 0; i < 4; ++i) {
    std::uint32_t r = rd();
    for (int k = 0; k < 4; ++k, r >>= 4) out += kHex[r & 0xF];
  }
  return out;
}

#if defined(_WIN32)
// What a rewrite keeps of the file it replaces: its access list, protected from the folder's or
// taking what the folder passes on as the old one did, and the attributes a user sets on a file.
// (Its owner becomes whoever writes it, as with any program that saves a file.)
struct Keep {
  bool any = false;
  DWORD attributes = FILE_ATTRIBUTE_NORMAL;
  std::shared_ptr<void> descriptor;  // owns `dacl`
  PACL dacl = nullptr;
  bool protectedDacl = false;
  // The old file's list could not be read: a replacement would have other rights.
  bool unknownList = false;
};

constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                  FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

Keep KeptOf(const fs::path& path) {
  Keep keep;
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  // Not through a link: the link is what gets replaced.
  if (attributes == INVALID_FILE_ATTRIBUTES ||
      (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
    return keep;
  }
  keep.any = true;
  if ((attributes & kKeptAttributes) != 0) keep.attributes = attributes & kKeptAttributes;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (::GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                              nullptr, &keep.dacl, nullptr, &descriptor) == ERROR_SUCCESS) {
    keep.descriptor.reset(descriptor, [](void* d) { ::LocalFree(d); });
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    if (::GetSecurityDescriptorControl(descriptor, &control, &revision) != 0) {
      keep.protectedDacl = (control & SE_DACL_PROTECTED) != 0;
    }
  } else {
    keep.unknownList = true;
  }
  return keep;
}

// Whether the volume of the open file `h` keeps access lists at all (FAT on a memory stick
// does not, and then there is nothing to keep).
bool KeepsAccessLists(HANDLE h) {
  DWORD flags = 0;
  return ::GetVolumeInformationByHandleW(h, nullptr, 0, nullptr, nullptr, &flags, nullptr, 0) !=
             0 &&
         (flags & FILE_PERSISTENT_ACLS) != 0;
}

// CREATE_NEW fails on anything already at the name, a link included. Nobody else can open the
// replacement while it is written (no sharing), and it takes the old file's access list before
// it holds a byte.
bool CreateAndWrite(const fs::path& temp, const std::string& bytes, const Keep& keep, bool& exists,
                    std::string* why) {
  exists = false;
  HANDLE h =
      ::CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, keep.attributes, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    exists = ::GetLastError() == ERROR_FILE_EXISTS;
    return false;
  }
  bool ok = true;
  if (keep.unknownList && KeepsAccessLists(h)) {
    Say(why, "its access rights could not be read");
    ok = false;
  } else if (keep.descriptor != nullptr && KeepsAccessLists(h)) {
    // By name, so that the system hands down the folder's inheritable entries again where the
    // old list took them; changing only the access list needs no sharing with our handle.
    const SECURITY_INFORMATION what =
        DACL_SECURITY_INFORMATION | (keep.protectedDacl ? PROTECTED_DACL_SECURITY_INFORMATION
                                                        : UNPROTECTED_DACL_SECURITY_INFORMATION);
    std::wstring name = temp.wstring();
    if (::SetNamedSecurityInfoW(name.data(), SE_FILE_OBJECT, what, nullptr, nullptr, keep.dacl,
                                nullptr) != ERROR_SUCCESS) {
      Say(why, "its access rights could not be kept");
      ok = false;
    }
  }
  std::size_t done = 0;
  while (ok && done < bytes.size()) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
    DWORD written = 0;
    ok = ::WriteFile(h, bytes.data() + done, chunk, &written, nullptr) != 0 && written > 0;
    done += written;
  }
  ok = ::CloseHandle(h) != 0 && ok;
  return ok;
}
#else
// What a rewrite keeps of the file it replaces.
struct Keep {
  bool any = false;
  struct stat st {};
};

Keep KeptOf(const fs::path& path) {
  Keep keep;
  // Not through a link: the link is what gets replaced.
  keep.any = ::lstat(path.c_str(), &keep.st) == 0 && S_ISREG(keep.st.st_mode);
  return keep;
}

// O_EXCL refuses any existing name, and O_NOFOLLOW says so for links in particular. A
// replacement starts readable by us alone and then takes the old file's mode and owner, so the
// file is never more open than it was, not even for a moment.
bool CreateAndWrite(const fs::path& temp, const std::string& bytes, const Keep& keep, bool& exists,
                    std::string* why) {
  exists = false;
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                        keep.any ? 0600 : 0666);
  if (fd < 0) {
    exists = errno == EEXIST;
    return false;
  }
  bool ok = true;
  if (keep.any) {
    const bool owner = keep.st.st_uid == ::geteuid() && keep.st.st_gid == ::getegid();
    if (!owner && ::fchown(fd, keep.st.st_uid, keep.st.st_gid) != 0) {
      Say(why, "its owner could not be kept");
      ok = false;
    }
    if (ok && ::fchmod(fd, keep.st.st_mode & 07777) != 0) {
      Say(why, "its mode could not be kept");
      ok = false;
    }
  }
  std::size_t done = 0;
  while (ok && done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<std::size_t>(n);
  }
  ok = ::close(fd) == 0 && ok;
  return ok;
}
#endif

}  // namespace

bool ReadBytes(const fs::path& path, std::string& out, std::uintmax_t maxBytes, std::string* why) {
  try {
    std::error_code ec;
    const auto status = fs::status(path, ec);
    if (ec || !fs::exists(status)) {
      Say(why, "no such file");
      return false;
    }
    if (fs::is_directory(status)) {
      Say(why, "it is a directory");
      return false;
    }
    // A pipe or a device could block or never end.
    if (!fs::is_regular_file(status)) {
      Say(why, "not a regular file");
      return false;
    }
    const auto size = fs::file_size(path, ec);
    const std::string tooLarge = "larger than " + std::to_string(maxBytes) + " bytes";
    if (!ec && size > maxBytes) {
      Say(why, tooLarge);
      return false;
    }
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      const int error = errno;
      Say(why, error != 0 ? "cannot be opened: " + std::generic_category().message(error)
                          : std::string("cannot be opened"));
      return false;
    }
    std::string content;
    char chunk[64 * 1024];
    while (in) {
      in.read(chunk, sizeof chunk);
      const auto got = static_cast<std::size_t>(in.gcount());
      if (content.size() + got > maxBytes) {
        Say(why, tooLarge);
        return false;
      }
      content.append(chunk, got);
    }
    if (in.bad()) {
      Say(why, "read error");
      return false;
    }
    out = std::move(content);
    return true;
  } catch (const std::exception& e) {
    Say(why, std::string("read error: ") + e.what());
    return false;
  }
}

std::string WideEncoding(std::string_view bytes) {
  const auto starts = [&](std::string_view mark) { return bytes.substr(0, mark.size()) == mark; };
  // The longer marks first: UTF-32's little-endian mark begins with UTF-16's.
  if (starts(std::string_view("\xFF\xFE\0\0", 4))) return "UTF-32 (little-endian)";
  if (starts(std::string_view("\0\0\xFE\xFF", 4))) return "UTF-32 (big-endian)";
  if (starts("\xFF\xFE")) return "UTF-16 (little-endian)";
  if (starts("\xFE\xFF")) return "UTF-16 (big-endian)";
  return {};
}

namespace {
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
}  // namespace

std::string ReadBackAsWritten(std::string bytes) {
  if (bytes.rfind(kUtf8Mark, 0) == 0 || !WideEncoding(bytes).empty()) {
    bytes.insert(0, kUtf8Mark);
  }
  return bytes;
}

bool ReadText(const fs::path& path, std::string& out, std::uintmax_t maxBytes, std::string* why) {
  std::string content;
  if (!ReadBytes(path, content, maxBytes, why)) return false;
  if (const std::string wide = WideEncoding(content); !wide.empty()) {
    Say(why, "it is saved as " + wide +
                 " text, which the program does not read; save it again as UTF-8 or as 8-bit "
                 "(ANSI, Latin-1) text");
    return false;
  }
  if (std::string_view(content).substr(0, kUtf8Mark.size()) == kUtf8Mark) {
    content.erase(0, kUtf8Mark.size());
  }
  out = std::move(content);
  return true;
}

bool CreateNew(const fs::path& path, bool replace, std::string* why) {
  std::error_code ec;
  const auto status = fs::symlink_status(path, ec);
  if (!ec && fs::exists(status)) {
    if (!replace) {
      Say(why, "it exists already");
      return false;
    }
    if (fs::is_directory(status)) {
      Say(why, "it is a directory");
      return false;
    }
    // A link goes itself, and what it points to stays as it is.
    fs::remove(path, ec);
    if (ec) {
      Say(why, "it cannot be replaced: " + ec.message());
      return false;
    }
  }
  bool exists = false;
  errno = 0;
  if (!CreateAndWrite(path, "", Keep{}, exists, why)) {
    const int error = errno;
    Say(why, exists ? std::string("something else was put there meanwhile")
                    : "it cannot be created: " + std::generic_category().message(error));
    return false;
  }
  return true;
}

bool WriteBytesAtomic(const fs::path& path, const std::string& bytes, std::string* why) {
  try {
    std::error_code ec;
    fs::path folder = path.parent_path();
    if (folder.empty()) folder = ".";
    fs::path temp;
    bool written = false;
    const Keep keep = KeptOf(path);
    std::string reason = "the temporary file could not be written";
    for (int attempt = 0; attempt < 8 && !written; ++attempt) {
      temp = folder / (TemporaryPrefix(path) + RandomSuffix() + kTemporarySuffix);
      bool exists = false;
      written = CreateAndWrite(temp, bytes, keep, exists, &reason);
      if (!written && !exists) break;
      // A name that exists belongs to someone else: it is neither used nor removed.
      if (!written && exists) temp.clear();
    }
    if (!written) {
      if (!temp.empty()) fs::remove(temp, ec);
      Say(why, reason);
      return false;
    }
    fs::rename(temp, path, ec);
    if (ec) {
      fs::remove(temp, ec);
      Say(why, "the temporary file could not replace it");
      return false;
    }
    return true;
  } catch (const std::exception& e) {
    Say(why, e.what());
    return false;
  }
}

bool IsOurTemporary(const std::string& name) {
  const std::size_t tail = kSuffixDigits + std::char_traits<char>::length(kTemporarySuffix);
  // "." + at least one character of the file's name + "." + the digits + the suffix.
  if (name.size() < 3 + tail || name.front() != '.') return false;
  if (name.compare(name.size() - 4, 4, kTemporarySuffix) != 0) return false;
  if (name[name.size() - tail - 1] != '.') return false;
  for (std::size_t i = name.size() - tail; i < name.size() - 4; ++i) {
    const char c = name[i];
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

int RemoveStaleTemporaries(const fs::path& folder, std::chrono::seconds olderThan) {
  int removed = 0;
  try {
    std::error_code ec;
    const auto now = fs::file_time_type::clock::now();
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
      if (!IsOurTemporary(Narrow(entry.path().filename()))) continue;
      // Never through a link, and never one that a rewrite in progress may still rename.
      if (!entry.is_regular_file(ec) || entry.is_symlink(ec)) continue;
      const auto written = entry.last_write_time(ec);
      if (ec || now - written < olderThan) continue;
      if (fs::remove(entry.path(), ec)) ++removed;
    }
  } catch (const std::exception&) {
    // A folder that cannot be listed keeps what it holds.
  }
  return removed;
}

bool LinksOutside(const fs::path& path, const fs::path& folder) {
  std::error_code ec;
  // Anything that is not itself a link, a missing path included, answers false.
  if (!fs::is_symlink(fs::symlink_status(path, ec))) return false;
  const fs::path target = fs::weakly_canonical(path, ec);
  // A target that cannot be resolved is treated as outside.
  if (ec) return true;
  const fs::path home = fs::weakly_canonical(folder, ec);
  if (ec) return true;
  const fs::path rel = target.lexically_relative(home);
  // For the folder /a/b, the target /a/c/x gives "../c/x" and is outside, while /a/b/c/x gives
  // "c/x" and is inside. An empty result means no relative path exists, as between two Windows
  // drives.
  return rel.empty() || *rel.begin() == "..";
}

std::string FileNamePart(const std::string& path) {
#if defined(_WIN32)
  const std::string& named = path;
  const auto at = named.find_last_of("\\/");
#else
  const std::string named = AsNamed(path).native();
  const auto at = named.find_last_of('/');
#endif
  return at == std::string::npos ? named : named.substr(at + 1);
}

}  // namespace wyrel::files
