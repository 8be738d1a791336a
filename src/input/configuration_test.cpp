/*
 * Checks how a command tail becomes the configuration's path, which fields the reader takes, and
 * the wording of its failures. The files live in a FakeFileSystem, filled by host path, so a name
 * that was not put there is a missing file.
 */
#include "input/configuration.h"

#include <gtest/gtest.h>

#include "base/run_failure.h"
#include "support/fake_platform.h"

namespace tobulletin {
namespace {

TEST(ConfigurationPath, FollowsTheCommandTailRules) {
  // Blanks are skipped at the front alone, and a tab is no blank, so the tail that starts with one
  // keeps it, and its last blank too. Capitals are made of a to z only: the byte E4 stays.
  const struct {
    std::string tail;
    std::string path;
  } cases[] = {
      {"", ""},
      {"   ", ""},
      {"  c:\\bbs\\cfg.txt", "C:\\BBS\\CFG.TXT"},
      {"cfg.txt extra", "CFG.TXT EXTRA"},
      {"\tcfg.txt ", "\tCFG.TXT "},
      {"a\rb", "A"},
      {std::string("a\0b", 3), "A"},
      {"\"q\"", "\"Q\""},
      {"\xe4x", "\xe4X"},
  };
  for (const auto& c : cases) EXPECT_EQ(configurationPath(c.tail), c.path) << c.tail;
}

TEST(ReadConfiguration, TakesTheFirstThreeFields) {
  testing::FakeFileSystem files;
  // The key has a slash where the path below has a backslash, which is mapped before the file is
  // opened. The fourth line enters no field.
  files.files["BBS/CFG.TXT"] = "anything\r\nC:\\BBS\\TOPTEN.ANS\r\nC:\\BBS\\TOPTEN.ASC\r\nmore\r\n";
  const BulletinConfig config = readConfiguration(files, "BBS\\CFG.TXT");
  EXPECT_EQ(config.reservedField, "anything");
  EXPECT_EQ(config.colourBulletinPath, "C:\\BBS\\TOPTEN.ANS");
  EXPECT_EQ(config.plainBulletinPath, "C:\\BBS\\TOPTEN.ASC");
}

TEST(ReadConfiguration, FailsWithACauseThatNamesTheFile) {
  testing::FakeFileSystem files;
  files.files["TWO.CFG"] = "a\r\nb\r\n";
  try {
    readConfiguration(files, "TWO.CFG");
    FAIL() << "two fields were accepted";
  } catch (const RunFailure& failure) {
    EXPECT_STREQ(failure.what(),
                 "configuration file TWO.CFG ends after line 2; line 3 should name the plain "
                 "bulletin");
  }
  EXPECT_THROW(readConfiguration(files, "MISSING.CFG"), RunFailure);
  // An empty path fails before a file is looked for.
  EXPECT_THROW(readConfiguration(files, ""), RunFailure);
}

TEST(ReadConfiguration, OneMissingInTheDirectoryGivenWithCNamesTheConfigurationsThere) {
  // A file named .cfg is all extension and does not count. Names sort by byte, so capitals precede
  // small letters, and of seven the first five are shown, then 7 - 5 = 2 more.
  const struct {
    std::vector<std::string> names;
    std::string after;  // what the cause says after "given with -C"
  } cases[] = {
      {{"users", "TOPTEN.ANS", "notes.txt", ".cfg"},
       ", and no configuration file (*.cfg) stands there"},
      {{"threx.Cfg", "BULLETIN.CFG", "notes.txt"},
       ": the configuration files there are BULLETIN.CFG, threx.Cfg"},
      {{"G.CFG", "A.CFG", "F.CFG", "B.CFG", "E.CFG", "D.CFG", "C.CFG"},
       ": the configuration files there are A.CFG, B.CFG, C.CFG, D.CFG, E.CFG and 2 more"},
  };
  for (const auto& c : cases) {
    testing::FakeFileSystem files;
    for (const std::string& name : c.names) files.files[name] = "";
    try {
      readConfiguration(files, "NoSuch.cfg", {}, "/srv/bbs/threx");
      ADD_FAILURE() << "a missing configuration was read";
    } catch (const RunFailure& failure) {
      EXPECT_EQ(failure.what(),
                "no configuration file NoSuch.cfg in directory /srv/bbs/threx, "
                "given with -C" +
                    c.after);
    }
  }
}

}  // namespace
}  // namespace tobulletin
