// Anonymized transcripts: no original name left in any line form of the golden transcripts,
// and what an anonymized recording replays is what it says it recorded.
#include "anonymize.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "doubles.h"
#include "net/session_recorder.h"
#include "text/text.h"
#include "transcript.h"

namespace wyrel::replay {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out.push_back(line);
  }
  return out;
}

// The names a transcript's server lines carry, by the line forms, in the bytes of all server
// steps taken as one stream (a name may be cut between two receptions).
std::vector<std::string> ServerNames(const std::string& transcript) {
  std::vector<std::string> names;
  std::string stream;
  for (const auto& line : Lines(transcript)) {
    std::string bytes = line.size() > 2 ? line.substr(2) : "";
    if (line.rfind("<< ", 0) == 0 || line.rfind("<<+ ", 0) == 0) {
      std::string problem;
      if (!UnescapeBytes(line.substr(line.find(' ') + 1), bytes, problem)) continue;
    } else if (line.rfind("< ", 0) != 0 && line.rfind("<+ ", 0) != 0) {
      continue;
    } else {
      bytes = line.substr(line.find(' ') + 1) + "\n";
    }
    stream += bytes;
  }
  for (const auto& l : Lines(stream)) {
    for (const auto& span : NameSpans(l)) {
      if (span.certain) names.push_back(l.substr(span.pos, span.length));
    }
  }
  return names;
}

bool Mentions(const std::string& text, const std::string& name);

// Whom a transcript keeps: the owners, the bot's own name and the names its script writes.
bool Kept(const std::string& transcript, const std::string& name) {
  const std::string key = text::ReplaceAll(text::ToLower(name), "|", " ");
  bool script = false;
  for (const auto& line : Lines(transcript)) {
    if (line == "script") script = true;
    if (line == "end") script = false;
    if (script && Mentions(line, name)) return true;
    std::vector<std::string> keep;
    if (line.rfind("profile Owners=", 0) == 0) {
      std::string list = line.substr(15);
      std::size_t pos = 0;
      while (true) {
        const auto comma = list.find(", ", pos);
        keep.push_back(list.substr(pos, comma == std::string::npos ? comma : comma - pos));
        if (comma == std::string::npos) break;
        pos = comma + 2;
      }
    } else if (text::ToLower(text::Left(line, 5)) == "name=") {
      keep.push_back(line.substr(5));
    } else if (line.rfind("> connect ", 0) == 0) {
      keep.push_back(line.substr(10, line.find(' ', 10) - 10));
    }
    for (const auto& k : keep) {
      if (text::ReplaceAll(text::ToLower(k), "|", " ") == key) return true;
    }
  }
  return false;
}

// True when `name` stands anywhere in `text` in either spelling, between characters that are
// not letters or digits (the bytes around "]%1" names excepted).
bool Mentions(const std::string& text, const std::string& name) {
  const std::string hay = text::ReplaceAll(text::ToLower(text), "|", " ");
  const std::string needle = text::ReplaceAll(text::ToLower(name), "|", " ");
  for (auto at = hay.find(needle); at != std::string::npos; at = hay.find(needle, at + 1)) {
    const auto end = at + needle.size();
    const bool before = at == 0 || !std::isalpha(static_cast<unsigned char>(hay[at - 1]));
    const bool after = end == hay.size() || !std::isalnum(static_cast<unsigned char>(hay[end]));
    if (before && after) return true;
  }
  return false;
}

std::vector<fs::path> GoldenTranscripts() {
  const char* source = std::getenv("WYREL_SOURCE_DIR");
  std::vector<fs::path> out;
  if (!source) return out;
  for (const auto& e : fs::directory_iterator(fs::path(source) / "tests/fixtures/transcripts")) {
    if (e.path().extension() == ".txt") out.push_back(e.path());
  }
  std::sort(out.begin(), out.end());
  return out;
}

TEST(Anonymize, LeavesNoOriginalNameInAnyLineFormOfTheGoldenTranscripts) {
  const auto transcripts = GoldenTranscripts();
  ASSERT_GT(transcripts.size(), 10u) << "WYREL_SOURCE_DIR names the source tree";
  std::size_t replaced = 0;
  for (const auto& path : transcripts) {
    SCOPED_TRACE(path.filename().string());
    const std::string original = ReadAll(path);
    const std::string anonymous = Anonymize(original);
    for (const auto& name : ServerNames(original)) {
      if (Kept(original, name)) {
        EXPECT_TRUE(Mentions(anonymous, name)) << name << " is the bot's or an owner's";
        continue;
      }
      ++replaced;
      EXPECT_FALSE(Mentions(anonymous, name)) << name << "\n" << anonymous;
    }
    for (const auto& name : ServerNames(anonymous)) {
      const auto first = name.find_first_not_of(" |");
      EXPECT_TRUE(Kept(original, name) ||
                  (first != std::string::npos && name.compare(first, 5, "Furre") == 0))
          << name;
    }
  }
  EXPECT_GT(replaced, 50u);
}

// The golden output, as a recording would have written it, goes through the anonymizer with
// its transcript; the replay of the anonymized steps then shows the anonymized output.
TEST(Anonymize, AnAnonymizedRecordingReplaysAsItsExpectLinesSay) {
  int compared = 0;
  for (const auto& path : GoldenTranscripts()) {
    SCOPED_TRACE(path.filename().string());
    std::string text = ReadAll(path);
    SyntaxError error;
    if (!ParseTranscript(text, error)) continue;
    fs::path expected = path;
    expected.replace_extension(".expected");
    for (const auto& line : Lines(ReadAll(expected))) {
      if (line.rfind("trace: ", 0) == 0 || line.rfind("explain: ", 0) == 0 ||
          line.rfind("stderr: ", 0) == 0 || line.rfind("exit: ", 0) == 0) {
        continue;
      }
      text += "# expect " + record::Visible(line) + "\n";
    }
    const std::string anonymous = Anonymize(text);
    const auto steps = ParseTranscript(anonymous, error);
    ASSERT_TRUE(steps.has_value()) << error.line << ": " << error.message << "\n" << anonymous;
    test::TempFolder folder;
    ReplayOptions options;
    options.folder = folder.path();
    std::ostringstream out, err;
    // As wyrel-replay does, in the program folder.
    const fs::path before = fs::current_path();
    fs::current_path(folder.path());
    RunTranscript(*steps, options, out, err);
    fs::current_path(before);
    std::vector<std::string> replayed;
    for (const auto& line : Lines(out.str())) replayed.push_back(record::Visible(line));
    EXPECT_EQ(RecordedOutput(anonymous), replayed) << anonymous;
    ++compared;
  }
  EXPECT_GT(compared, 10);
}

// A "(Word ..." line is an emote to the parser whatever the word is: the word is a name only
// where the transcript knows that player from a line that names one. The script is the bot's.
TEST(Anonymize, ReplacesPlayerNamesOnlyAndLeavesOrdinaryWordsAndTheScript) {
  const std::string transcript =
      "script\n"
      "WSPK 01.00 Wyrel\n"
      "(0:0) When the script has been loaded\n"
      "(5:2) {this is Tess|Owner speaking}\n"
      "*Endtriggers* 9999 *Endtriggers*\n"
      "end\n"
      "profile Owners=Tess|Owner\n"
      "< (the tree sways.\n"
      "< (Welcome to the dream!\n"
      "< (Amy|Lee: hello, the tree is nice\n"
      "< (Amy|Lee waves at Rob.\n"
      "< (Rob grins.\n"
      "< ([*] Something odd happened.\n";
  const std::string anonymous = Anonymize(transcript);
  const auto lines = Lines(anonymous);
  ASSERT_EQ(lines.size(), 13u) << anonymous;
  for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(lines[i], Lines(transcript)[i]);
  EXPECT_EQ(lines[7], "< (the tree sways.");
  EXPECT_EQ(lines[8], "< (Welcome to the dream!");
  EXPECT_EQ(lines[9], "< (Furre1: hello, the tree is nice");
  // Amy|Lee is known from her speech; Rob only ever emotes, so his word is no known name.
  EXPECT_EQ(lines[10], "< (Furre1 waves at Rob.");
  EXPECT_EQ(lines[11], "< (Rob grins.");
  EXPECT_EQ(lines[12], "< ([*] Something odd happened.");
}

}  // namespace
}  // namespace wyrel::replay
