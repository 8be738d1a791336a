/*
 * Checks that planOutputs finds each output a run would write, and refuses a plan in which one
 * output would destroy another or something the run reads. The fixture sets up a small board in a
 * fake file system, `named` builds the request, and `failureOf` turns a refusal into its text. The
 * tests then compare host paths, descriptions and failure texts, and at the end the log, which
 * shows what planning touched.
 */
#include "run/output_plan.h"

#include <gtest/gtest.h>

#include "base/run_failure.h"
#include "support/fake_platform.h"

namespace tobulletin {
namespace {

/// A board whose bulletins exist and whose web directory is empty.
class OutputPlanTest : public ::testing::Test {
 protected:
  OutputPlanTest() {
    files.files["CFG.TXT"] = "x\r\nTOP.ANS\r\nTOP.ASC\r\n";
    files.files["TOP.ANS"] = "old";
    files.files["TOP.ASC"] = "old";
    files.directories.insert("users");
    files.directories.insert("web");
    files.files["users/KESTREL.DAT"] = "player";
  }
  // The configuration is asked for as cfg.txt while the file is CFG.TXT, so each plan also relies
  // on the lookup in any letter case.
  NamedFiles named(std::string colour, std::string plain, std::string web = {},
                   std::string script = {}) const {
    // An empty path leaves its edition out of the map, so only the bulletins and the editions
    // given a path are planned.
    std::map<Edition, std::string> editions;
    if (!web.empty()) editions[Edition::html] = web;
    if (!script.empty()) editions[Edition::json] = script;
    return {"cfg.txt", colour, plain, editions, {{'C', "/dos"}}, "users"};
  }
  /// The failure's text, or "" when the plan holds.
  std::string failureOf(const NamedFiles& request) {
    // Only RunFailure becomes text; another exception still fails the test.
    try {
      planOutputs(files, request);
    } catch (const RunFailure& failure) {
      return failure.what();
    }
    return "";
  }

  testing::FakeFileSystem files;
};

TEST_F(OutputPlanTest, EveryOutputIsFoundInTheOrderWrittenWithItsHostPath) {
  // The directory is there but the bulletin is not, so its identity is found with `exists` false.
  files.directories.insert("/dos/BBS");
  const auto outputs =
      planOutputs(files, named("C:\\BBS\\TOP.ANS", "TOP.ASC", "web/t.html", "t.json"));
  // The checks below index the vector, so a wrong count has to stop the test here.
  ASSERT_EQ(outputs.size(), 4u);
  // C: maps to /dos, so C:\BBS\TOP.ANS becomes /dos/BBS/TOP.ANS.
  EXPECT_EQ(outputs[0].hostPath, "/dos/BBS/TOP.ANS");
  EXPECT_EQ(outputs[0].file.described(), "colour bulletin C:\\BBS\\TOP.ANS (/dos/BBS/TOP.ANS)");
  EXPECT_FALSE(outputs[0].identity.exists);
  EXPECT_EQ(outputs[1].file.described(), "plain bulletin TOP.ASC");
  EXPECT_TRUE(outputs[1].identity.exists);
  EXPECT_EQ(outputs[2].kind, PlannedOutput::Kind::edition);
  EXPECT_EQ(outputs[2].edition, Edition::html);
  // A path with no drive letter is the host's own and is looked up exactly as written.
  EXPECT_EQ(outputs[2].lookup, NameLookup::asWritten);
  EXPECT_EQ(outputs[3].file.described(), "JSON edition t.json");
  EXPECT_EQ(planOutputs(files, named("TOP.ANS", "TOP.ASC")).size(), 2u);
}

TEST_F(OutputPlanTest, AnOutputOnAnotherOrOnWhatTheRunReadsFailsNamingBoth) {
  // When both outputs are written in the same words, the failure gives only the kind of the
  // earlier one. The player directory is checked before the directory rule, so `users` is named as
  // such while `web` gets the plain "Is a directory".
  const struct {
    NamedFiles request;
    std::string failure;
  } cases[] = {
      {named("TOP.ANS", "TOP.ASC", "TOP.ANS"), "the HTML edition TOP.ANS is the colour bulletin"},
      {named("TOP.ANS", "TOP.ASC", "web/new.html", "web/new.html"),
       "the JSON edition web/new.html is the HTML edition"},
      {named("TOP.ANS", "TOP.ASC", {}, "CFG.TXT"),
       "the JSON edition CFG.TXT is the configuration file cfg.txt"},
      {named("TOP.ANS", "users"), "the plain bulletin users is the player directory users"},
      {named("TOP.ANS", "TOP.ASC", "users/KESTREL.DAT"),
       "the HTML edition users/KESTREL.DAT lies in the player directory users, among the player "
       "files"},
      {named("", "TOP.ASC"), "cannot create colour bulletin: its path is empty"},
      {named("TOP.ANS", "web"), "cannot create plain bulletin web: Is a directory"},
      // Host paths as given are told apart by letter case, as the host tells them.
      {named("TOP.ANS", "TOP.ASC", "web/a.html", "web/A.html"), ""},
  };
  for (const auto& c : cases) EXPECT_EQ(failureOf(c.request), c.failure) << c.failure;
}

// New files count as one when the later lookup would find the earlier one's name in any case.
TEST_F(OutputPlanTest, BothBulletinsOnOneFileAreThePlainOneWrittenUnderTheColourOnesName) {
  // The first two pairs name a file that exists and match by its key; the third names a new one
  // and matches by directory and name.
  for (const auto& [colour, plain] :
       {std::pair{"TOP.ANS", "TOP.ANS"}, std::pair{"TOP.ANS", "top.ans"},
        std::pair{"NEW.ANS", "new.ans"}}) {
    const auto outputs = planOutputs(files, named(colour, plain));
    ASSERT_EQ(outputs.size(), 1u) << colour << " " << plain;
    EXPECT_EQ(outputs[0].kind, PlannedOutput::Kind::plainBulletin);
    EXPECT_EQ(outputs[0].hostPath, colour);
  }
}

TEST_F(OutputPlanTest, NothingIsReplacedWhileThePlanIsMade) {
  // This plan fails only after its outputs are identified, so the log covers a refused plan too.
  failureOf(named("TOP.ANS", "TOP.ASC", "TOP.ANS"));
  for (const std::string& entry : files.log) EXPECT_TRUE(entry.starts_with("identify ")) << entry;
  EXPECT_EQ(files.files["TOP.ANS"], "old");
}

}  // namespace
}  // namespace tobulletin
