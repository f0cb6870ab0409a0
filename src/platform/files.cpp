#include "platform/files.h"

#include <cstdio>
#include <fstream>
#include <random>
#include <system_error>

#include "text/text.h"

namespace wyrel::files {

namespace fs = std::filesystem;

std::string LookupFileName(const fs::path& path) {
  std::error_code ec;
  const std::string wanted = path.filename().string();
  if (wanted.empty()) return {};
  if (fs::is_regular_file(path, ec)) return wanted;
  fs::path folder = path.parent_path();
  if (folder.empty()) folder = ".";
  fs::directory_iterator it(folder, ec);
  if (ec) return {};
  for (const auto& entry : it) {
    const std::string name = entry.path().filename().string();
    if (text::EqualsIgnoreCase(name, wanted) && entry.is_regular_file(ec)) return name;
  }
  return {};
}

fs::path ResolveExisting(const fs::path& path) {
  const std::string name = LookupFileName(path);
  if (name.empty()) return path;
  return path.parent_path() / name;
}

bool Exists(const fs::path& path) {
  const std::string name = LookupFileName(path);
  return !name.empty() && text::EqualsIgnoreCase(name, path.filename().string());
}

bool ReadBytes(const fs::path& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return false;
  out = std::move(content);
  return true;
}

bool WriteBytesAtomic(const fs::path& path, const std::string& bytes) {
  std::error_code ec;
  fs::path folder = path.parent_path();
  if (folder.empty()) folder = ".";
  std::random_device rd;
  const fs::path temp =
      folder / ("." + path.filename().string() + "." + std::to_string(rd() % 1000000) + ".tmp");
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    if (!out) {
      out.close();
      fs::remove(temp, ec);
      return false;
    }
  }
  fs::rename(temp, path, ec);
  if (ec) {
    fs::remove(temp, ec);
    return false;
  }
  return true;
}

std::string FileNamePart(const std::string& path) {
#if defined(_WIN32)
  const auto at = path.find_last_of("\\/");
#else
  const auto at = path.find_last_of('/');
#endif
  return at == std::string::npos ? path : path.substr(at + 1);
}

}  // namespace wyrel::files
