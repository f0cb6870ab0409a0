#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace wyrel::files {

// A path as the programs' 8-bit text, the form a std::string path is read back in. On Windows
// that is the system's code page, as in Qt's local 8-bit text and in the files that name other
// files (tWyrel.cfg, profiles); std::filesystem's own string() gives UTF-8 there, which neither
// reads. Elsewhere the path's own bytes. Use it wherever a path becomes text, never string().
std::string Narrow(const std::filesystem::path& path);

// `path` as the program means it: on systems whose separator is "/" only, a path written with
// "\" (a profile made on Windows: "sub\character.ini") names those folders, unless a file of
// that very name exists. Every lookup below reads paths so.
std::filesystem::path AsNamed(const std::filesystem::path& path);

// The name of the file at `path` as the file system reports it, found without regard to letter
// case in the path's folder; "" when there is no such file. An exact match wins over a match in
// other capitals.
std::string LookupFileName(const std::filesystem::path& path);

// The path of the file the program means by `path`: the existing file whose name matches the
// last part without regard to letter case, or `path` itself when there is none.
std::filesystem::path ResolveExisting(const std::filesystem::path& path);

// A file exists for the program when the lookup reports the same name as the path's last part,
// compared without regard to letter case.
bool Exists(const std::filesystem::path& path);

// No file the program reads is expected to come near this; a larger one is not read at all.
inline constexpr std::uintmax_t kDefaultMaxReadBytes = 16 * 1024 * 1024;

// Reads the whole file as bytes; false when it cannot be read: missing, a folder, larger than
// `maxBytes`, or an error while reading. Never throws. `why`, when given, gets the reason.
bool ReadBytes(const std::filesystem::path& path, std::string& out,
               std::uintmax_t maxBytes = kDefaultMaxReadBytes, std::string* why = nullptr);

// Reads a text file as people save it: as ReadBytes does, without the UTF-8 byte-order mark an
// editor may put in front. A file saved as UTF-16 or UTF-32 (told by its byte-order mark) is
// refused, `why` naming its encoding and what to do. Every text file the programs read comes
// through here; what they write keeps its format, without a mark.
bool ReadText(const std::filesystem::path& path, std::string& out,
              std::uintmax_t maxBytes = kDefaultMaxReadBytes, std::string* why = nullptr);

// "UTF-16 (little-endian)" and the like when `bytes` begin with the byte-order mark of a
// wide encoding; "" otherwise.
std::string WideEncoding(std::string_view bytes);

// The bytes to write so that ReadText gives `bytes` back: text that itself begins with what
// reads as a byte-order mark (8-bit text may, its bytes being Latin-1 letters) gets a UTF-8
// mark in front, which ReadText takes away again; any other text is written as it is.
std::string ReadBackAsWritten(std::string bytes);

// Replaces the file's content: the bytes go to a new temporary file in the same folder (a
// random name, created exclusively and never through a link) that is then renamed over the old
// one, so that a failure at any point leaves the old file untouched and a link planted in the
// folder cannot redirect the write. A link at `path` itself is replaced, not followed.
// false (and the old file as it was) when anything fails; `why`, when given, gets the reason.
bool WriteBytesAtomic(const std::filesystem::path& path, const std::string& bytes,
                      std::string* why = nullptr);

// Creates `path` as a new empty file, exclusively: never through a link, and never over a file
// that is there already unless `replace` (a link there is then removed, not followed). false,
// with the reason in `why`, otherwise.
bool CreateNew(const std::filesystem::path& path, bool replace, std::string* why = nullptr);

// A name WriteBytesAtomic gives its temporary files.
bool IsOurTemporary(const std::string& name);

// Removes the temporary files of ours in `folder` that a rewrite ended by a crash left behind
// (regular files, not links, last written at least `olderThan` ago, so that another program's
// rewrite in progress keeps its own); says how many went.
int RemoveStaleTemporaries(const std::filesystem::path& folder,
                           std::chrono::seconds olderThan = std::chrono::seconds(60));

// True when `path` is a link (at any depth of links) whose final target lies outside `folder`.
bool LinksOutside(const std::filesystem::path& path, const std::filesystem::path& folder);

// The file-name part of a path: what follows its last separator ("\" or "/" on Windows, "/"
// elsewhere).
std::string FileNamePart(const std::string& path);

}  // namespace wyrel::files
