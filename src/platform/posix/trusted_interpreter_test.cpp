/*
 * Runs trustedInterpreterPath over a small tree of real files and links, and compares either the
 * path it returns or the text of its refusal with a table. Both the names and the expected texts
 * are written with "<dir>", which is replaced by the fresh directory's path just before use.
 */
#include "platform/posix/trusted_interpreter.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "base/run_failure.h"

namespace tobulletin {
namespace {

namespace fs = std::filesystem;

/// The path trustedInterpreterPath gives for `named`, with "<dir>" for a fresh directory of the
/// test's own account, or the cause of its refusal.
class InterpreterWalk : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "interpreter.XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    // The temporary directory may itself be reached through a link, while the walk returns a path
    // without links; the canonical form keeps the expected paths equal to the returned ones.
    directory_ = fs::canonical(pattern);
    fs::create_directories(directory_ / "tools/old");
    std::ofstream(directory_ / "tools/cmd.sh") << "#!/bin/sh\n";
  }
  void TearDown() override { fs::remove_all(directory_); }

  std::string in(const std::string& text) const {
    std::string replaced = text;
    // Each search starts again at the front, so the loop ends only because the directory's own
    // path does not contain "<dir>".
    for (std::size_t at; (at = replaced.find("<dir>")) != std::string::npos;)
      replaced.replace(at, 5, directory_.string());
    return replaced;
  }
  std::string walk(const std::string& named) const {
    try {
      return trustedInterpreterPath(in(named), RootTrust(geteuid(), directory_.string()));
    } catch (const RunFailure& failure) {
      // Handing back the message as a string lets one table hold successes and refusals alike.
      return failure.what();
    }
  }

  fs::path directory_;
};

TEST_F(InterpreterWalk, ResolvesEveryLinkAsTheKernelWouldAndNamesWhatItCannotFollow) {
  // The target is relative to tools/old, where the link lies, so it leads to tools/cmd.sh. Reached
  // through absolute.lnk, the same link makes the walk first restart at "/" and then step back by
  // "..".
  fs::create_symlink("../cmd.sh", directory_ / "tools/old/up.lnk");
  fs::create_symlink(directory_ / "tools", directory_ / "absolute.lnk");
  // Leads to itself, so the walk ends only at its limit on links.
  fs::create_symlink("loop.lnk", directory_ / "loop.lnk");
  const std::string cannotStart = "cannot start command interpreter named by COMSPEC \"<dir>";
  const std::string wayOn = "; without COMSPEC, the run uses its own listing helper";
  const struct {
    const char* named;
    std::string walked;
  } cases[] = {
      {"<dir>/tools/cmd.sh", "<dir>/tools/cmd.sh"},
      {"<dir>//tools/./old/../cmd.sh", "<dir>/tools/cmd.sh"},
      {"<dir>/tools/old/up.lnk", "<dir>/tools/cmd.sh"},
      {"<dir>/absolute.lnk/old/up.lnk", "<dir>/tools/cmd.sh"},
      {"<dir>/loop.lnk", cannotStart + "/loop.lnk\": Too many levels of symbolic links" + wayOn},
      {"<dir>/tools/cmd.sh/x", cannotStart + "/tools/cmd.sh/x\": Not a directory" + wayOn},
      {"<dir>/none", cannotStart + "/none\": No such file or directory" + wayOn},
  };
  for (const auto& c : cases) EXPECT_EQ(walk(c.named), in(c.walked)) << c.named;
}

}  // namespace
}  // namespace tobulletin
