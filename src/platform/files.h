#pragma once

#include <filesystem>
#include <string>

namespace wyrel::files {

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

// Reads the whole file as bytes; false when it cannot be read.
bool ReadBytes(const std::filesystem::path& path, std::string& out);

// Replaces the file's content: the bytes go to a temporary file in the same folder that is then
// renamed over the old one, so that a failure at any point leaves the old file untouched.
// false (and the old file as it was) when anything fails.
bool WriteBytesAtomic(const std::filesystem::path& path, const std::string& bytes);

// The file-name part of a path: what follows its last separator ("\" or "/" on Windows, "/"
// elsewhere).
std::string FileNamePart(const std::string& path);

}  // namespace wyrel::files
