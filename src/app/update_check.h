// The update check at startup: which version does the maker's server publish, and is it newer
// than this one?
#pragma once

#include <array>
#include <functional>
#include <string>

class QObject;

namespace wyrel::app {

using Version = std::array<long, 3>;  // major, minor, revision

// The version in the first bytes of the update information: up to three "."-separated pieces,
// each read as the whole number at its start (blanks skipped; 0 without one; 0 when missing).
Version ParsePublishedVersion(const std::string& firstBytes);

// Field by field, major first.
bool IsNewer(const Version& published, const Version& own);

// Fetches the first 9 bytes at `url` (never from a cache) and compares them with the program's
// own version. Lets the window's events run while it waits; gives up after `timeoutMs`. False
// on any failure.
bool CheckForUpdate(const std::string& url, int timeoutMs);

// The same check in the background: returns at once and calls `done` with the answer later, on
// the event loop, unless `owner` has gone by then. The window never waits for it.
void CheckForUpdateLater(QObject* owner, const std::string& url, int timeoutMs,
                         std::function<void(bool newer)> done);

// How long the startup check waits for the server.
inline constexpr int kUpdateTimeoutMs = 5000;

}  // namespace wyrel::app
