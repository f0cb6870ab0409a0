#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "effect_fixture.h"
#include "net/session.h"
#include "platform/files.h"
#include "script/data_files.h"
#include "script/evaluate_condition.h"

#if !defined(_WIN32)
#include <unistd.h>
#endif

namespace wyrel {
namespace {

namespace fs = std::filesystem;

class DataFileEffects : public test::EffectTest {
 protected:
  fs::path Put(const std::string& name, const std::string& bytes) {
    return t.folder.write(name, bytes);
  }
  std::string Get(const std::string& name) const { return t.folder.read(name); }
  bool Has(const std::string& name) const { return fs::exists(t.folder.path() / name); }
  std::size_t FileCount() const {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator(t.folder.path()), fs::directory_iterator()));
  }
};

TEST_F(DataFileEffects, WriteKeyCreatesAMissingFileOfTwoLines) {
  Run(73, "{Scores}{my/game:one}{12}{Ann}");
  EXPECT_EQ(Get("my_game_one.ini"), "[Scores]\r\nAnn=12\r\n");
  EXPECT_EQ(FileCount(), 1u);
}

TEST_F(DataFileEffects, WriteKeyPlacesTheLine) {
  struct Case {
    const char* what;
    const char* before;
    const char* effect;  // section, file, value, key
    const char* after;
  } cases[] = {
      {"same key again, first spelling kept", "[s]\r\nAnn=1\r\n", "{S}{f}{2}{ANN}",
       "[s]\r\nAnn=2\r\n"},
      {"a section that is not the last", "[a]\r\nx=1\r\n\r\n[b]\r\ny=2\r\n", "{a}{f}{3}{z}",
       "[a]\r\nx=1\r\n\r\nz=3\r\n[b]\r\ny=2\r\n"},
      {"the last section, after its empty lines", "[a]\r\nx=1\r\n\r\n", "{A}{f}{3}{z}",
       "[a]\r\nx=1\r\n\r\nz=3\r\n"},
      {"a missing section goes to the end", "[a]\r\nx=1\r\n", "{b}{f}{3}{z}",
       "[a]\r\nx=1\r\n[b]\r\nz=3\r\n"},
      {"only the first match of the first copy", "[a]\r\nk=1\r\nk=2\r\n[a]\r\nk=3\r\n",
       "{a}{f}{9}{k}", "[a]\r\nk=9\r\nk=2\r\n[a]\r\nk=3\r\n"},
      {"the same key elsewhere is not touched", "[a]\r\nk=1\r\n[b]\r\nq=2\r\n", "{b}{f}{9}{k}",
       "[a]\r\nk=1\r\n[b]\r\nq=2\r\nk=9\r\n"},
      {"leading empty lines are dropped", "\r\n\r\n[a]\r\nk=1\r\n\r\n", "{a}{f}{2}{k}",
       "[a]\r\nk=2\r\n\r\n"},
      {"a file of empty lines", "\r\n\r\n", "{a}{f}{2}{k}", "[a]\r\nk=2\r\n"},
      {"an empty file", "", "{a}{f}{2}{k}", "[a]\r\nk=2\r\n"},
      {"lines before the first header are the empty section", "k=1\r\n[a]\r\n", "{}{f}{2}{n}",
       "k=1\r\nn=2\r\n[a]\r\n"},
      {"other lines stay", "[a]\r\nnote\r\n[x\r\nk =1\r\n", "{a}{f}{2}{k}",
       "[a]\r\nnote\r\n[x\r\nk =1\r\nk=2\r\n"},
      {"an empty value", "[a]\r\nk=1\r\n", "{a}{f}{}{k}", "[a]\r\nk=\r\n"},
      {"a lone CR ends a line, a lone LF does not", "[a]\rk=1\n2\r\n", "{a}{f}{3}{k}",
       "[a]\r\nk=3\r\n"},
      {"section names are not trimmed", "[ a ]\r\nk=1\r\n[a] \r\nk=1\r\n", "{a}{f}{2}{k}",
       "[ a ]\r\nk=1\r\n[a] \r\nk=1\r\n[a]\r\nk=2\r\n"},
      {"twice on a missing file, the second value wins", nullptr, "{s}{f}{2}{k}", "[s]\r\nK=2\r\n"},
  };
  for (const auto& c : cases) {
    if (c.before != nullptr) {
      Put("f.ini", c.before);
    } else {
      fs::remove(t.folder.path() / "f.ini");
      Run(73, "{s}{f}{1}{K}");
    }
    Run(73, c.effect);
    EXPECT_EQ(Get("f.ini"), c.after) << c.what;
  }
}

TEST_F(DataFileEffects, AnExistingFileIsFoundInOtherCapitals) {
  Put("Data.INI", "[a]\r\nk=1\r\n");
  Run(73, "{a}{data}{2}{k}");
  EXPECT_EQ(Get("Data.INI"), "[a]\r\nk=2\r\n");
  EXPECT_EQ(FileCount(), 1u);
  Run(74, "{A}{DATA}{K}{v}");
  EXPECT_EQ(Var("[v]"), "2");
}

TEST_F(DataFileEffects, ReadKey) {
  Put("f.ini", "top=0\r\n[a]\r\nk=1\r\n=x\r\n[b]\r\nk=2\r\n[A]\r\nK=3=4\r\n");
  Run(74, "{a}{f}{k}{v}");
  EXPECT_EQ(Var("[v]"), "3=4") << "the last match of the file decides";
  Run(74, "{}{f}{top}{[w}");
  EXPECT_EQ(Var("[w]"), "0");

  t.bot.variables.set("[v]", "kept");
  Run(74, "{a}{f}{}{v}");  // "=x" has its "=" at the first character
  Run(74, "{c}{f}{k}{v}");
  Run(74, "{a}{f}{missing}{v}");
  Run(74, "{a}{nofile}{k}{v}");
  Run(74, "{a}{f}{k}");
  EXPECT_EQ(Var("[v]"), "kept");
  EXPECT_FALSE(Has("nofile.ini"));
}

TEST_F(DataFileEffects, DeleteKeyRemovesEveryMatchOfTheSection) {
  Put("f.ini", "\r\n[a]\r\nk=1\r\nK=2\r\nkk=3\r\n[k=4\r\n[b]\r\nk=5\r\n[a]\r\nk=6\r\n");
  Run(75, "{A}{f}{k}");
  EXPECT_EQ(Get("f.ini"), "[a]\r\nkk=3\r\n[k=4\r\n[b]\r\nk=5\r\n[a]\r\n");
  Run(75, "{a}{nofile}{k}");
  EXPECT_FALSE(Has("nofile.ini"));
}

TEST_F(DataFileEffects, AddLine) {
  Run(76, "{first entry}{list}{f}");
  EXPECT_EQ(Get("f.ini"), "[list]\r\nfirst entry\r\n");
  Run(76, "{second}{LIST}{f}");
  EXPECT_EQ(Get("f.ini"), "[list]\r\nsecond\r\nfirst entry\r\n");
  Run(76, "{other}{more}{f}");
  EXPECT_EQ(Get("f.ini"), "[list]\r\nsecond\r\nfirst entry\r\n[more]\r\nother\r\n");
  Put("g.ini", "\r\n");
  Run(76, "{x}{s}{g}");
  EXPECT_EQ(Get("g.ini"), "[s]\r\nx\r\n");
}

TEST_F(DataFileEffects, ReadSectionJoinsItsEntries) {
  Put("f.ini", "[a]\r\none\r\n\r\n[not a header\r\nk=v\r\n[b]\r\nx\r\n[A]\r\ntwo\r\n");
  Run(77, "{a}{f}{list}");
  EXPECT_EQ(Var("[list]"), "one, k=v, two");
  t.bot.variables.set("[list]", "kept");
  Run(77, "{missing}{f}{list}");
  EXPECT_EQ(Var("[list]"), "");
  t.bot.variables.set("[list]", "kept");
  Run(77, "{a}{nofile}{list}");
  EXPECT_EQ(Var("[list]"), "kept");
}

TEST_F(DataFileEffects, RemoveLineComparesAsNames) {
  Put("f.ini", "[a]\r\nAnn Lee\r\nBo\r\n[Ann Lee]\r\n[b]\r\nAnn Lee\r\n");
  Run(78, "{ann|lee}{a}{f}");
  EXPECT_EQ(Get("f.ini"), "[a]\r\nBo\r\n[Ann Lee]\r\n[b]\r\nAnn Lee\r\n");
  Run(78, "{x}{a}{nofile}");
  EXPECT_FALSE(Has("nofile.ini"));
}

TEST_F(DataFileEffects, DeleteSectionRemovesEveryCopy) {
  Put("f.ini", "top\r\n[a]\r\n1\r\n[b]\r\n2\r\n[A]\r\n3\r\n[c]\r\n");
  Run(79, "{a}{f}");
  EXPECT_EQ(Get("f.ini"), "top\r\n[b]\r\n2\r\n[c]\r\n");
  Run(79, "{}{f}");
  EXPECT_EQ(Get("f.ini"), "[b]\r\n2\r\n[c]\r\n");
}

TEST_F(DataFileEffects, RandomLineChoosesEachEntryAlike) {
  Put("f.ini", "[a]\r\none\r\n\r\ntwo\r\n[b]\r\nx\r\n[a]\r\nthree\r\n");
  const std::pair<double, const char*> cases[] = {
      {0.0, "one"},    {0.33, "one"},       {0.34, "two"},  {0.66, "two"},
      {0.67, "three"}, {0.999999, "three"}, {1.0, "three"}, {-0.5, "one"},
  };
  for (const auto& [r, expected] : cases) {
    // A row named without brackets would substitute its own name in the next line.
    t.bot.variables.clear();
    t.random.values.push_back(r);
    Run(91, "{A}{f}{pick}");
    EXPECT_EQ(t.bot.variables.rows(), (std::vector<VariableRow>{{"pick", expected}})) << r;
  }
  // Only headers are left out: a line that merely begins with "[" is an entry.
  Put("g.ini", "[a]\r\n[not a header\r\n");
  t.bot.variables.clear();
  Run(91, "{a}{g}{[pick]}");
  EXPECT_EQ(Var("[pick]"), "[not a header");
  t.bot.variables.clear();
  t.bot.variables.set("[pick]", "kept");
  t.random.values.push_back(0.5);
  Run(91, "{a}{f}{[pick}");
  EXPECT_EQ(Var("[pick"), "two") << "the name is used as written";
  EXPECT_EQ(Var("[pick]"), "kept");
  t.bot.variables.set("[pick", "three");
  t.random.values.push_back(0.5);
  Run(91, "{empty}{f}{pick}");
  Run(91, "{a}{nofile}{pick}");
  EXPECT_EQ(Var("[pick"), "three");
  EXPECT_EQ(t.random.values.size(), 1u) << "no number is drawn for an empty section";
}

TEST_F(DataFileEffects, MissingBracesTouchNoFile) {
  Run(73, "{a}{f}{1}");
  Run(76, "{x}{a}");
  EXPECT_EQ(FileCount(), 0u);
  Put("f.ini", "[a]\r\nk=1\r\n");
  Run(75, "{a}{f}");
  Run(78, "{k=1}{a}");
  Run(79, "{a}");
  Run(74, "{a}{f}{k}");
  Run(77, "{a}{f}");
  Run(91, "{a}{f}");
  EXPECT_EQ(Get("f.ini"), "[a]\r\nk=1\r\n");
  EXPECT_TRUE(t.bot.variables.empty());
}

TEST_F(DataFileEffects, ANameThatCannotBeAFileDoesNothing) {
  std::string line = std::string("(5:73) {a}{bad") + '\0' + "name}{1}{k}";
  ExecuteEffect(t.bot, line, 73);
  line = std::string("(5:76) {x}{a}{bad") + '\0' + "name}";
  ExecuteEffect(t.bot, line, 76);
  EXPECT_EQ(FileCount(), 0u);
  EXPECT_EQ(t.logs.size(), 1u) << "a name a player can repeat is logged once";
}

// A script that keeps one data file per player ({[player]} as the name) must not let a player
// named like one of the bot's own files read the password or change the settings.
TEST_F(DataFileEffects, TheProgramsOwnFilesAreNeverDataFiles) {
  const std::string character = "name=Bot\r\npassword=secret\r\n";
  t.bot.profile.setFurcadiaCharacter(Put("Character.ini", character).string());
  t.bot.profile.setFurcadiaClient(Put("client/Game.exe", "").string());
  Put("client/proxy.ini", "localhost 1234\r\n");
  t.bot.ownFiles = {[] { return std::string(); },
                    [this] { return (t.folder.path() / "open-profile.ini").string(); }};
  Put("open-profile.ini", "[General]\r\n");
  struct Case {
    const char* name;
    const char* existing;  // the file the name stands for, when it exists
  } cases[] = {
      {"character", "Character.ini"}, {"CHARACTER", "Character.ini"},       {"settings", nullptr},
      {"Settings", nullptr},          {"open-profile", "open-profile.ini"},
  };
  for (const auto& c : cases) {
    const std::string before = c.existing ? Get(c.existing) : "";
    t.bot.variables.clear();
    const std::string n = c.name;
    Run(73, "{notes}{" + n + "}{1}{k}");
    Run(76, "{line}{notes}{" + n + "}");
    Run(75, "{x}{" + n + "}{password}");
    Run(79, "{x}{" + n + "}");
    Run(74, "{}{" + n + "}{password}{v}");
    Run(77, "{}{" + n + "}{w}");
    Run(91, "{}{" + n + "}{[r]}");
    EXPECT_TRUE(t.bot.variables.empty()) << n << ": nothing is read";
    if (c.existing) {
      EXPECT_EQ(Get(c.existing), before) << n;
    } else {
      EXPECT_FALSE(Has(n + ".ini")) << n << ": nothing is created";
      EXPECT_FALSE(Has("settings.ini")) << n;
    }
    std::string ask = "(1:123) {name=Bot} {} {" + n + "}";
    EXPECT_FALSE(EvaluateCondition(t.bot, ask, 123)) << n;
  }
  // The game client's proxy.ini is in its own folder: a data file of that name in the program
  // folder is an ordinary one.
  Run(73, "{a}{proxy}{1}{k}");
  EXPECT_EQ(Get("proxy.ini"), "[a]\r\nk=1\r\n");
  t.bot.programFolder = t.folder.path() / "client";
  Run(73, "{a}{proxy}{1}{k}");
  EXPECT_EQ(Get("client/proxy.ini"), "localhost 1234\r\n");
  // Once for each own file, however often a player asks.
  EXPECT_EQ(t.logs.size(), 4u);
  for (const auto& line : t.logs) {
    EXPECT_NE(line.find("one of the program's own files"), std::string::npos) << line;
  }
}

// 8-bit text may begin with what reads as a byte-order mark once the lines before it are gone:
// the file must still read back as the lines the bot holds.
TEST_F(DataFileEffects, AFirstLineThatReadsAsAByteOrderMarkReadsBackAsWritten) {
  for (const char* mark : {"\xFF\xFE", "\xFE\xFF", "\xEF\xBB\xBF"}) {
    Put("f.ini", std::string("Bo\r\n") + mark + "k\r\n[b]\r\n2\r\n");
    Run(78, "{Bo}{}{f}");
    t.bot.dataFiles.flush();
    std::string bytes;
    ASSERT_TRUE(files::ReadText(t.folder.path() / "f.ini", bytes)) << mark;
    EXPECT_EQ(SplitDataFileLines(bytes),
              (std::vector<std::string>{std::string(mark) + "k", "[b]", "2"}));
  }
}

TEST_F(DataFileEffects, TextWithACarriageReturnIsNotWritten) {
  Put("f.ini", "[a]\r\nk=1\r\n");
  Run(73, "{a}{f}{2\r[admins]\rBo=yes}{k}");
  Run(73, "{a\r}{f}{2}{k}");
  Run(73, "{a}{f}{2}{k\rx}");
  Run(76, "{x\ry}{a}{f}");
  Run(76, "{x}{a\r}{f}");
  Run(73, "{b}{new}{2\r}{k}");
  EXPECT_EQ(Get("f.ini"), "[a]\r\nk=1\r\n");
  EXPECT_FALSE(Has("new.ini"));
  EXPECT_EQ(t.logs.size(), 6u);
  Run(73, "{a}{f}{line\nfeed}{k}");
  Run(74, "{a}{f}{k}{v}");
  EXPECT_EQ(Var("[v]"), "line\nfeed") << "a lone LF stays part of its line";
}

// A folder where the file should be: the write fails and the folder stays.
TEST_F(DataFileEffects, AFailedCreateLeavesWhatIsThere) {
  fs::create_directory(t.folder.path() / "f.ini");
  Run(73, "{a}{f}{1}{k}");
  Run(76, "{x}{a}{f}");
  EXPECT_TRUE(fs::is_directory(t.folder.path() / "f.ini"));
  EXPECT_EQ(FileCount(), 1u) << "no temporary file is left behind";
  EXPECT_EQ(t.logs.size(), 2u);
}

// The rewrite's temporary file needs a longer name than the data file's own, so a data file
// whose name is as long as the file system allows can be read but not rewritten, even by root.
TEST_F(DataFileEffects, AFailedRewriteKeepsTheOldContent) {
  const std::string stem(251, 'x');
  {
    std::ofstream probe(t.folder.path() / (stem + ".ini5"));
    if (probe) GTEST_SKIP() << "file names longer than 255 bytes are allowed here";
  }
  const std::string old = "[a]\r\nk=1\r\n";
  Put(stem + ".ini", old);
  ASSERT_EQ(Get(stem + ".ini"), old);
  const std::string effects[][2] = {{"73", "{a}{" + stem + "}{2}{k}"},
                                    {"75", "{a}{" + stem + "}{k}"},
                                    {"76", "{x}{a}{" + stem + "}"},
                                    {"78", "{k=1}{a}{" + stem + "}"},
                                    {"79", "{a}{" + stem + "}"}};
  for (const auto& [number, rest] : effects) {
    t.logs.clear();
    Run(std::stoi(number), rest);
    EXPECT_EQ(Get(stem + ".ini"), old) << number;
    EXPECT_EQ(t.logs.size(), 1u) << number;
  }
  EXPECT_EQ(FileCount(), 1u);
}

#if !defined(_WIN32)
TEST_F(DataFileEffects, AFailedRewriteInAReadOnlyFolderKeepsTheOldContent) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not stop root";
  const std::string old = "[a]\r\nk=1\r\n";
  Put("f.ini", old);
  fs::permissions(t.folder.path(), fs::perms::owner_read | fs::perms::owner_exec);
  Run(73, "{a}{f}{2}{k}");
  fs::permissions(t.folder.path(), fs::perms::owner_all);
  EXPECT_EQ(Get("f.ini"), old);
  EXPECT_EQ(t.logs.size(), 1u);
}

TEST_F(DataFileEffects, AnUnreadableFileIsNotReplaced) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not stop root";
  const std::string old = "[a]\r\nk=1\r\n";
  Put("f.ini", old);
  fs::permissions(t.folder.path() / "f.ini", fs::perms::none);
  Run(73, "{a}{f}{2}{k}");
  Run(76, "{x}{a}{f}");
  fs::permissions(t.folder.path() / "f.ini", fs::perms::owner_all);
  EXPECT_EQ(Get("f.ini"), old);
  EXPECT_EQ(t.logs.size(), 2u);
}
#endif

#if !defined(_WIN32)
// A downloaded bot folder may hold a data file that is a link to a file elsewhere: a rewrite
// must not reach that file, nor replace the link.
TEST_F(DataFileEffects, ADataFileLinkedOutsideTheProgramFolderIsNotWritten) {
  test::TempFolder outside;
  const fs::path victim = outside.write("victim.txt", "[a]\r\nk=1\r\n");
  fs::create_symlink(victim, t.folder.path() / "f.ini");
  fs::create_symlink(t.folder.path() / "f.ini", t.folder.path() / "g.ini");
  Run(73, "{a}{f}{2}{k}");
  Run(73, "{a}{g}{2}{k}");
  EXPECT_EQ(outside.read("victim.txt"), "[a]\r\nk=1\r\n");
  EXPECT_TRUE(fs::is_symlink(t.folder.path() / "f.ini"));
  EXPECT_TRUE(fs::is_symlink(t.folder.path() / "g.ini"));
  ASSERT_EQ(t.logs.size(), 2u);
  EXPECT_NE(t.logs[0].find("outside the program folder"), std::string::npos) << t.logs[0];
  // One inside the folder is a file of the folder like any other.
  Put("real.ini", "[a]\r\nk=1\r\n");
  fs::create_symlink(t.folder.path() / "real.ini", t.folder.path() / "h.ini");
  Run(73, "{a}{h}{3}{k}");
  EXPECT_EQ(Get("h.ini"), "[a]\r\nk=3\r\n");
  EXPECT_EQ(t.logs.size(), 2u);
}

// Reading through such a link would show another file of the machine to whoever can make the
// script read the data file ("host.ini -> /etc/hostname").
TEST_F(DataFileEffects, ADataFileLinkedOutsideTheProgramFolderIsNotRead) {
  test::TempFolder outside;
  const fs::path victim = outside.write("secret.txt", "[a]\r\nk=secret\r\n");
  fs::create_symlink(victim, t.folder.path() / "host.ini");
  Run(74, "{a}{host}{k}{v}");
  Run(77, "{a}{host}{w}");
  Run(91, "{a}{host}{[r]}");
  std::string ask = "(1:123) {k=secret} {a} {host}";
  EXPECT_FALSE(EvaluateCondition(t.bot, ask, 123));
  EXPECT_TRUE(t.bot.variables.empty());
  ASSERT_EQ(t.logs.size(), 1u);
  EXPECT_NE(t.logs[0].find("not read"), std::string::npos) << t.logs[0];
}

// A rewrite replaces the file by a new one: that one takes the old file's mode, also one that
// is more open than the umask would make it and one that is closer.
TEST_F(DataFileEffects, ARewriteKeepsTheFilesMode) {
  for (const fs::perms mode :
       {fs::perms::owner_read | fs::perms::owner_write,
        fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_all |
            fs::perms::others_read | fs::perms::others_write}) {
    Put("f.ini", "[a]\r\nk=1\r\n");
    fs::permissions(t.folder.path() / "f.ini", mode, fs::perm_options::replace);
    for (const char* rest : {"{a}{f}{2}{k}", "{a}{f}{3}{k}"}) Run(73, rest);
    Run(76, "{x}{a}{f}");
    EXPECT_EQ(Get("f.ini"), "[a]\r\nx\r\nk=3\r\n");
    EXPECT_EQ(fs::status(t.folder.path() / "f.ini").permissions(), mode);
  }
  EXPECT_TRUE(t.logs.empty());
}

TEST_F(DataFileEffects, ADataFilePastTheSizeLimitIsLeftAsItIs) {
  t.bot.settings.maxDataFileBytes = 10;
  Put("f.ini", "[a]\r\nk=1\r\nl=2\r\n");
  Run(73, "{a}{f}{2}{k}");
  EXPECT_EQ(Get("f.ini"), "[a]\r\nk=1\r\nl=2\r\n");
  ASSERT_EQ(t.logs.size(), 1u);
  EXPECT_NE(t.logs[0].find("larger than 10 bytes"), std::string::npos) << t.logs[0];
}
#endif

// Adding lines to a long file costs the lines added, not the file: it is written once its
// changes come to a share of its size, and at a stop, and then holds every line.
TEST_F(DataFileEffects, AppendsToALongFileWriteInProportionToTheChange) {
  std::string content = "[log]\r\n";
  for (int i = 0; i < 10000; ++i) content += std::string(198, 'a') + "\r\n";
  Put("log.ini", content);
  std::size_t added = 0;
  for (int i = 0; i < 500; ++i) {
    const std::string entry = "new " + std::to_string(i);
    added += entry.size() + 2;
    Run(76, "{" + entry + "}{log}{log}");
  }
  // Had each append rewritten the file, 500 times its 2 MB.
  EXPECT_LE(t.bot.dataFiles.bytesWritten, 2 * content.size());
  EXPECT_EQ(Get("log.ini"), content) << "not yet written: the changes are a small share";
  // Seen at once by the script, before the disk has them.
  std::string ask = "(1:123) {new 499} {log} {log}";
  EXPECT_TRUE(EvaluateCondition(t.bot, ask, 123));
  Disconnect(t.bot);
  const std::string after = Get("log.ini");
  EXPECT_EQ(after.size(), content.size() + added);
  EXPECT_EQ(after.rfind("[log]\r\nnew 499\r\nnew 498\r\n", 0), 0u);
  EXPECT_TRUE(t.logs.empty());
}

// Another program's change to a file the bot holds without changes of its own is read again.
TEST_F(DataFileEffects, AFileChangedOnDiskIsReadAgain) {
  Put("f.ini", "[a]\r\nk=1\r\n");
  Run(74, "{a}{f}{k}{v}");
  EXPECT_EQ(Var("[v]"), "1");
  Put("f.ini", "[a]\r\nk=22\r\n");
  Run(74, "{a}{f}{k}{v}");
  EXPECT_EQ(Var("[v]"), "22");
  fs::remove(t.folder.path() / "f.ini");
  Run(74, "{a}{f}{k}{w}");
  EXPECT_EQ(Var("[w]"), "<none>");
}

}  // namespace
}  // namespace wyrel
