// Every script the golden transcripts run is one a script author could have written cleanly:
// the checker finds nothing in them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "lint/lint.h"
#include "platform/files.h"
#include "text/text.h"
#include "transcript.h"

namespace wyrel::replay {
namespace {

namespace fs = std::filesystem;

fs::path SourceFolder() {
  if (const char* source = std::getenv("WYREL_SOURCE_DIR")) return source;
  return fs::path(__FILE__).parent_path().parent_path().parent_path();
}

TEST(TranscriptScripts, TheCheckerFindsNothingInThem) {
  int scripts = 0;
  std::vector<fs::path> transcripts{SourceFolder() / "data" / "examples" / "hello.txt"};
  for (const auto& entry : fs::directory_iterator(SourceFolder() / "tests/fixtures/transcripts")) {
    if (entry.path().extension() == ".txt") transcripts.push_back(entry.path());
  }
  for (const auto& path : transcripts) {
    std::string bytes;
    ASSERT_TRUE(files::ReadBytes(path, bytes)) << path;
    SyntaxError error;
    const auto steps = ParseTranscript(bytes, error);
    if (!steps) continue;  // the transcripts of bad syntax run no script
    for (const auto& step : *steps) {
      if (step.command != "script") continue;
      ++scripts;
      std::string found;
      for (const auto& d : LintScript(text::JoinCrLf(step.block))) {
        found += DiagnosticLine(path.filename().string(), d) + "\n";
      }
      EXPECT_EQ(found, "") << "script at line " << step.line;
    }
  }
  EXPECT_GT(scripts, 10);
}

}  // namespace
}  // namespace wyrel::replay
