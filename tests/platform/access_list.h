// A Windows file's access list and attributes, for the tests of what a rewrite keeps
// (access_list.cpp: windows.h stays out of the tests, whose names it would take as macros).
#pragma once

#include <filesystem>
#include <string>

namespace wyrel::test {

// The file's access list in the system's own notation ("D:P(A;;FA;;;S-1-...)"); empty when
// it cannot be read.
std::string AccessListOf(const std::filesystem::path& file);
// Sets it from that notation, protected from the folder's ("D:P...") or taking it ("D:...").
bool SetAccessList(const std::filesystem::path& file, const std::string& list);
// The user this process runs as, as the notation names users ("S-1-5-21-...").
std::string OurUser();
bool Hide(const std::filesystem::path& file);
bool IsHidden(const std::filesystem::path& file);

}  // namespace wyrel::test
