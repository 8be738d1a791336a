// The program as a sysop installs it: into a prefix, found there with its helper, manual,
// systemd units and documentation.
#include <gtest/gtest.h>

#include "e2e/board.h"

namespace tobulletin::testing {
namespace {

namespace fs = std::filesystem;

/// A fresh `cmake --install` of the build into a temporary prefix.
class Installed : public ::testing::Test {
 protected:
  void SetUp() override {
    const ProgramResult install =
        prefix.run(TOBULLETIN_CMAKE,
                   {.arguments = {"--install", TOBULLETIN_BUILD_DIR, "--prefix", prefix.root()}});
    ASSERT_EQ(install.status, 0) << install.out << install.err;
  }

  /// Runs `command` under /bin/sh in the prefix.
  ProgramResult shell(const std::string& command,
                      std::map<std::string, std::string> environment = {}) const {
    return prefix.run("/bin/sh", {.arguments = {"-c", command}, .environment = environment});
  }

  /// Whether the machine lacks `tool`, so that a test of it is skipped.
  bool lacks(const std::string& tool) const {
    return shell("command -v " + tool + " >/dev/null").status != 0;
  }

  Board prefix;
};

TEST_F(Installed, TheInstalledProgramRunsTheSampleBoard) {
  EXPECT_TRUE(fs::exists(prefix.root() / "libexec/tobulletin/tobulletin-shell"));
  EXPECT_TRUE(fs::exists(prefix.root() / "share/man/man1/tobulletin.1"));

  Board board;
  fs::copy(fs::path(TOBULLETIN_SOURCE_DIR) / "examples/board", board.root(),
           fs::copy_options::recursive);
  const ProgramResult result = board.run((prefix.root() / "bin/tobulletin").string(),
                                         {.arguments = {"bulletin.cfg"}, .input = ""});
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.status, 0);
  EXPECT_TRUE(result.out.starts_with("Processing User Number 1 with"));
  EXPECT_NE(board.read("TOPTEN.ASC").find("Threx & Olvane"), std::string::npos);
  EXPECT_NE(board.read("TOPTEN.ANS").find("Automatic Bulletin Creator!"), std::string::npos);
}

TEST_F(Installed, TheUnitsAndTheManualNameTheInstalledPaths) {
  const std::string service = prefix.read("lib/systemd/system/tobulletin@.service");
  EXPECT_NE(
      service.find("\nEnvironment=TOBULLETIN_OPTIONS=\nEnvironment=TOBULLETIN_CONFIG=bulletin."
                   "cfg\nExecStart=" +
                   (prefix.root() / "bin/tobulletin").string() +
                   " -C \"%I\" $TOBULLETIN_OPTIONS -- ${TOBULLETIN_CONFIG}\n"),
      std::string::npos)
      << service;
  EXPECT_NE(service.find("\nStandardOutput=null\n"), std::string::npos);
  EXPECT_TRUE(prefix.exists("lib/systemd/system/tobulletin@.timer"));
  const std::string manual = prefix.read("share/man/man1/tobulletin.1");
  EXPECT_NE(manual.find((prefix.root() / "libexec/tobulletin/tobulletin-shell").string()),
            std::string::npos);
  // The crontab example names the program where this install put it.
  EXPECT_NE(manual.find("5 4 * * *  " + (prefix.root() / "bin/tobulletin").string() + " \\-q"),
            std::string::npos);
  EXPECT_EQ(manual.find('@' + std::string("TOBULLETIN_")), std::string::npos);
  EXPECT_NE(prefix.read("share/doc/tobulletin/LICENSE").find("MIT License"), std::string::npos);
  EXPECT_NE(prefix.read("share/doc/tobulletin/NEWS").find(TOBULLETIN_VERSION), std::string::npos);
  EXPECT_NE(prefix.read("share/doc/tobulletin/examples/bulletin.cfg")
                .find("\r\nTOPTEN.ANS\r\nTOPTEN.ASC\r\n"),
            std::string::npos);
}

TEST_F(Installed, TheManualIsCleanUnderGroffAndMandoc) {
  const std::string manual = (prefix.root() / "share/man/man1/tobulletin.1").string();
  if (lacks("groff") && lacks("mandoc")) GTEST_SKIP() << "neither groff nor mandoc installed";
  if (!lacks("groff")) {
    const ProgramResult groff = shell("groff -ww -man -z '" + manual + "'");
    EXPECT_EQ(groff.status, 0);
    EXPECT_EQ(groff.err, "");
  }
  if (!lacks("mandoc")) {
    const ProgramResult mandoc = shell("mandoc -T lint '" + manual + "'");
    EXPECT_EQ(mandoc.status, 0);
    EXPECT_EQ(mandoc.out + mandoc.err, "");
  }
}

TEST_F(Installed, TheUnitsPassSystemdAnalyzeVerifyWithASysopsDropIn) {
  if (lacks("systemd-analyze")) GTEST_SKIP() << "systemd-analyze not installed";
  // verify also checks that ExecStart's program and Documentation's manual exist. It reads the
  // instance's drop-in from beside the template, as systemd does.
  const fs::path units = prefix.root() / "lib/systemd/system";
  const auto verify = [&](const std::string& options) {
    prefix.write("lib/systemd/system/tobulletin@srv-bbs-threx.service.d/override.conf",
                 "[Service]\nUser=bbs\n" + options + "\n");
    return shell("systemd-analyze verify '" + (units / "tobulletin@.service").string() + "' '" +
                     (units / "tobulletin@srv-bbs-threx.service").string() + "' '" +
                     (units / "tobulletin@.timer").string() + "'",
                 {{"MANPATH", (prefix.root() / "share/man").string()}});
  };
  const ProgramResult quoted = verify(
      "Environment=\"TOBULLETIN_OPTIONS=--drive=C:/srv/bbs --html=/var/www/html/topten.html\"");
  EXPECT_EQ(quoted.status, 0) << quoted.out << quoted.err;
  EXPECT_EQ(quoted.err, "");
  // Another configuration's name, which the unit hands on as the one operand.
  const ProgramResult named = verify(
      "Environment=TOBULLETIN_CONFIG=BULLETIN.CFG\nEnvironment=TOBULLETIN_OPTIONS=--exclude=TEST");
  EXPECT_EQ(named.status, 0) << named.out << named.err;
  EXPECT_EQ(named.err, "");
  // Without the quotes the options would be assignments of their own: proof the drop-in is read.
  const ProgramResult unquoted =
      verify("Environment=TOBULLETIN_OPTIONS=--drive=C:/srv/bbs --html=/var/www/html/topten.html");
  EXPECT_NE(unquoted.err.find("Invalid environment assignment, ignoring: --html="),
            std::string::npos)
      << unquoted.err;
}

}  // namespace
}  // namespace tobulletin::testing
