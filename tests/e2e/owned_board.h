// What the tests of root's runs beside a board of another account share.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "e2e/board.h"

namespace tobulletin::testing {

/// As root, last night's board of one player, handed to nobody, with the programs where nobody
/// may run them.
class OwnedBoard : public ::testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "a run as root";
    const BoardAccount account = boardAccount();
    other = account.user;
    otherGroup = account.group;
    writeNightlyBoard(board);
    program = board.copyProgramsForAnotherUser();
    handTo(other, otherGroup);
  }

  /// Gives the board and every file in it but the programs to `user` and `group`.
  void handTo(uid_t user, gid_t group) const {
    ASSERT_EQ(lchown(board.root().c_str(), user, group), 0);
    for (auto item = std::filesystem::recursive_directory_iterator(board.root());
         item != std::filesystem::recursive_directory_iterator(); ++item) {
      if (item->path() == board.root() / "bin") {
        item.disable_recursion_pending();
        continue;
      }
      ASSERT_EQ(lchown(item->path().c_str(), user, group), 0) << item->path();
    }
  }

  /// Every file and directory of the board but the programs.
  std::vector<std::filesystem::path> boardFiles() const {
    std::vector<std::filesystem::path> files{board.root()};
    for (auto item = std::filesystem::recursive_directory_iterator(board.root());
         item != std::filesystem::recursive_directory_iterator(); ++item) {
      if (item->path() == board.root() / "bin")
        item.disable_recursion_pending();
      else
        files.push_back(item->path());
    }
    return files;
  }

  ProgramResult run(std::vector<std::string> arguments = {"bulletin.cfg"},
                    std::function<void(pid_t)> whileRunning = {}) const {
    return board.run(
        program,
        {.arguments = std::move(arguments), .input = "k", .whileRunning = std::move(whileRunning)});
  }

  std::string startedIn() const { return std::filesystem::canonical(board.root()).string(); }
  std::string worksAsNobody() const {
    return " (the run works as nobody, the owner of " + startedIn() + ")";
  }

  void expectTrapped(const ProgramResult& result, const std::string& cause) const {
    EXPECT_TRUE(result.out.ends_with(kTrapOutput)) << result.out;
    EXPECT_EQ(result.err, "tobulletin: " + cause + "\n");
    EXPECT_EQ(result.status, 1);
  }

  Board board;
  uid_t other = 0;
  gid_t otherGroup = 0;
  std::string program;
};

/// Runs `command` as `account` (nobody unless told) in a process group of its own, until it
/// goes; returns once the command has said its first line.
class RunningAsNobody {
 public:
  explicit RunningAsNobody(std::vector<std::string> command, const std::string& account = "nobody",
                           const std::string& group = "nogroup") {
    command.insert(command.begin(), {"/usr/bin/setpriv", "--reuid=" + account, "--regid=" + group,
                                     "--clear-groups"});
    int said[2];
    if (pipe(said) != 0) throw std::runtime_error("pipe failed");
    pid_ = fork();
    if (pid_ == 0) {
      setpgid(0, 0);
      dup2(said[1], 1);
      std::vector<char*> words;
      for (std::string& word : command) words.push_back(word.data());
      words.push_back(nullptr);
      execv(words[0], words.data());
      _exit(127);
    }
    close(said[1]);
    char byte = 0;
    while (read(said[0], &byte, 1) == 1 && byte != '\n') {
    }
    close(said[0]);
  }
  ~RunningAsNobody() {
    kill(-pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  RunningAsNobody(const RunningAsNobody&) = delete;
  RunningAsNobody& operator=(const RunningAsNobody&) = delete;

 private:
  pid_t pid_ = -1;
};

}  // namespace tobulletin::testing
