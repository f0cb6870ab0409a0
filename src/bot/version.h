/*
 * The program's name and version; kVersionText repeats the three numbers, so change them together.
 */
#pragma once

namespace wyrel {

inline constexpr const char* kProductName = "Tesrin Wyrel";
inline constexpr int kVersionMajor = 0;
inline constexpr int kVersionMinor = 9;
inline constexpr int kVersionRevision = 23;
inline constexpr const char* kVersionText = "0.9.23";

}  // namespace wyrel
