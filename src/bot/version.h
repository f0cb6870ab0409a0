// The product's name and version. The version is written here only: CMakeLists.txt reads the
// kVersionText line for the project's version (the package, the install).
#pragma once

namespace wyrel {

inline constexpr const char* kProductName = "Tesrin Wyrel";
inline constexpr const char* kVersionText = "0.9.23";

namespace version_text {
// Part `index` (0: major, 1: minor, 2: revision) of a "MAJOR.MINOR.REVISION" text.
constexpr int Part(const char* text, int index) {
  int part = 0;
  for (; *text != '\0'; ++text) {
    if (*text == '.') {
      if (index-- == 0) return part;
      part = 0;
    } else {
      part = part * 10 + (*text - '0');
    }
  }
  return index == 0 ? part : -1;
}
}  // namespace version_text

inline constexpr int kVersionMajor = version_text::Part(kVersionText, 0);
inline constexpr int kVersionMinor = version_text::Part(kVersionText, 1);
inline constexpr int kVersionRevision = version_text::Part(kVersionText, 2);
static_assert(kVersionMajor >= 0 && kVersionMinor >= 0 && kVersionRevision >= 0 &&
                  version_text::Part(kVersionText, 3) == -1,
              "kVersionText is MAJOR.MINOR.REVISION");

}  // namespace wyrel
