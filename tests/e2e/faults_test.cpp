// Faults from outside: what the file system, limits and other programs can do to a run. Each
// run ends well or through the one trap, and never loses the player data or a good bulletin.
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <future>
#include <set>

#include "e2e/board.h"
#include "support/boards.h"

namespace tobulletin::testing {
namespace {

class FaultBoard : public ::testing::Test {
 protected:
  FaultBoard() { writeNightlyBoard(board); }

  ProgramResult run(const std::string& comspec, long fileSizeLimit = -1) const {
    ProgramRun how{.arguments = {"bulletin.cfg"}, .input = "k", .fileSizeLimit = fileSizeLimit};
    if (!comspec.empty()) how.environment["COMSPEC"] = comspec;
    return board.run(TOBULLETIN_PROGRAM, how);
  }

  void expectTrappedWithEarlierBulletins(const ProgramResult& result, const std::string& cause) {
    EXPECT_TRUE(result.out.ends_with(kTrapOutput)) << result.out;
    EXPECT_NE(result.err.find(cause), std::string::npos) << result.err;
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(board.read("TOPTEN.ANS"), "last night's colour bulletin");
    EXPECT_EQ(board.read("TOPTEN.ASC"), "last night's plain bulletin");
    EXPECT_EQ(board.read("users/KESTREL.DAT"), playerFile({"Kestrel", 1234, 12, 250}));
  }

  /// Whether unprivilegedRun can be had: root needs setpriv to become another user.
  static bool canRunUnprivileged() {
    return geteuid() != 0 || std::filesystem::exists("/usr/bin/setpriv");
  }

  /// The name of the user unprivilegedRun runs as.
  static std::string unprivilegedUser() {
    const passwd* user = getpwuid(geteuid() == 0 ? 65534 : geteuid());
    return user != nullptr ? user->pw_name : "user " + std::to_string(geteuid());
  }

  /// The command line of a run of the board by a user whom permissions bind: root, which
  /// reads and writes anywhere, hands the run to nobody.
  std::vector<std::string> unprivilegedRun() const {
    if (geteuid() != 0) return {TOBULLETIN_PROGRAM, "bulletin.cfg"};
    return {"/usr/bin/setpriv",
            "--reuid=65534",
            "--regid=65534",
            "--clear-groups",
            board.copyProgramsForAnotherUser(),
            "bulletin.cfg"};
  }

  Board board;
};

TEST_F(FaultBoard, AnInterpreterThatWritesNothing) {
  const std::string silent = board.writeScript("silent.sh", "exit 0\n");
  expectTrappedWithEarlierBulletins(
      run(silent), "the COMSPEC interpreter " + silent + " made no listing file userlist.txt");
}

TEST_F(FaultBoard, AListingThatCannotBeWrittenForAFileSizeLimitOfZero) {
  const auto before = board.snapshot();
  const ProgramResult result = run("", 0);
  EXPECT_EQ(board.snapshot(), before);  // no listing, no temporary file
  EXPECT_EQ(result.out, kTrapOutput);
  expectTrappedWithEarlierBulletins(result, "File too large");
  EXPECT_EQ(
      result.err,
      "tobulletin: tobulletin-shell: cannot write output file userlist.txt: File too large\n");
}

TEST_F(FaultBoard, AnOldListingIsNeverReadAsThisRuns) {
  // Left by an earlier run that was killed, in any case, naming a player who has gone since.
  board.write("UserList.Txt", listingEntry("GONE") + listingEntry("KESTREL"));
  expectTrappedWithEarlierBulletins(run(board.writeScript("failing.sh", "exit 1\n")),
                                    "made no listing file userlist.txt");
  EXPECT_FALSE(board.exists("UserList.Txt"));
}

TEST_F(FaultBoard, AListingHelperThatFailsNamesItsOwnCauseAsTheOneLine) {
  std::filesystem::remove_all(board.root() / "users");
  std::filesystem::create_directory_symlink("users", board.root() / "users");
  const ProgramResult result = run("");
  EXPECT_EQ(result.out, kTrapOutput);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
  EXPECT_TRUE(result.err.starts_with("tobulletin: tobulletin-shell: ")) << result.err;
  EXPECT_NE(result.err.find("Too many levels of symbolic links"), std::string::npos) << result.err;
  EXPECT_FALSE(board.exists("userlist.txt"));
  EXPECT_EQ(board.read("TOPTEN.ANS"), "last night's colour bulletin");
}

TEST_F(FaultBoard, AStartDirectoryThatCannotBeWrittenIsTheOneCause) {
  namespace fs = std::filesystem;
  if (!canRunUnprivileged()) GTEST_SKIP() << "needs setpriv";
  const std::vector<std::string> command = unprivilegedRun();
  const auto readOnly = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                        fs::perms::others_exec;
  fs::permissions(board.root(), readOnly);
  const ProgramResult result =
      board.run(command.front(), {.arguments = {command.begin() + 1, command.end()}, .input = "k"});
  fs::permissions(board.root(), fs::perms::owner_all);
  EXPECT_EQ(result.out, kTrapOutput);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
  EXPECT_TRUE(result.err.starts_with("tobulletin: tobulletin-shell: ")) << result.err;
  EXPECT_NE(result.err.find("Permission denied"), std::string::npos) << result.err;
}

TEST_F(FaultBoard, AStartDirectoryThatCannotBeOpenedIsOneLineBeforeTheRun) {
  namespace fs = std::filesystem;
  // The run starts in a directory that it may not read, as nobody does in root's of mode 0700.
  fs::permissions(board.root(), fs::perms(0755));
  fs::create_directory(board.root() / "closed");
  if (!canRunUnprivileged()) GTEST_SKIP() << "needs setpriv";
  const std::vector<std::string> program = unprivilegedRun();
  // The shell enters the directory before it is closed, and root's stays readable to its owner.
  const std::string mode = geteuid() == 0 ? "0700" : "0000";
  std::vector<std::string> arguments{"-c", "cd closed && chmod " + mode + " . && exec \"$@\"",
                                     "sh"};
  arguments.insert(arguments.end(), program.begin(), program.end());
  const ProgramResult result = board.run("/bin/sh", {.arguments = arguments, .input = "k"});
  fs::permissions(board.root() / "closed", fs::perms::owner_all);
  EXPECT_EQ(result.err, "tobulletin: cannot open the start directory " +
                            fs::canonical(board.root() / "closed").string() +
                            ": Permission denied (the run works as " + unprivilegedUser() + ")\n");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.signal, 0);
  EXPECT_EQ(result.out, "");
}

TEST_F(FaultBoard, AListingLineOverTheLongestField) {
  expectTrappedWithEarlierBulletins(
      run(board.writeListingInterpreter(std::string(40000, 'x') + "\r\n")),
      "field longer than 32,766 bytes in listing file userlist.txt");
}

TEST_F(FaultBoard, AHugeListingIsReadWhole) {
  std::string listing;
  for (int line = 0; line < 100000; ++line)
    listing += "Not a player line " + std::to_string(line) + "\r\n";
  const ProgramResult result =
      run(board.writeListingInterpreter(listing + listingEntry("KESTREL")));
  EXPECT_EQ(result.out, "Processing User Number 1 with 1234 experience.\r\n");
  EXPECT_EQ(result.status, 0);
  EXPECT_FALSE(board.exists("userlist.txt"));
}

TEST_F(FaultBoard, AFullDiskForThePlainBulletinLeavesTheNewColourOne) {
  // The colour bulletin goes to a device, which no file-size limit applies to, and is written
  // in place: a device is never replaced by a file.
  board.write("bulletin.cfg", "reserved\r\n/dev/null\r\nTOPTEN.ASC\r\n");
  const auto before = board.snapshot();
  const ProgramResult result = run("", 400);  // the listing fits, the plain bulletin does not
  expectTrappedWithEarlierBulletins(result, "cannot write plain bulletin TOPTEN.ASC");
  EXPECT_EQ(board.snapshot(), before);  // no listing, no temporary file
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
}

TEST_F(FaultBoard, TwoRunsAtOnceTakeTurns) {
  board.write("users/MARA.DAT", playerFile({"Mara", 99, 1, 1}));
  const std::string slow =
      board.writeScript("slow.sh", "\"$(dirname \"$0\")/../helper\" \"$@\"\nsleep 0.3\n");
  std::filesystem::copy_file(TOBULLETIN_SHELL, board.root() / "helper");
  auto first = std::async(std::launch::async, [&] { return run(slow); });
  auto second = std::async(std::launch::async, [&] { return run(slow); });
  std::multiset<std::string> said;
  for (const ProgramResult& result : {first.get(), second.get()}) {
    EXPECT_EQ(result.out,
              "Processing User Number 1 with 1234 experience.\r\n"
              "Processing User Number 2 with 99 experience.\r\n");
    said.insert(result.err);
    EXPECT_EQ(result.status, 0);
  }
  // The one that came second says it waits.
  EXPECT_EQ(said, (std::multiset<std::string>{
                      "", "tobulletin: waiting for another run on this board to end\n"}));
  EXPECT_FALSE(board.exists("userlist.txt"));
  EXPECT_NE(board.read("TOPTEN.ASC").find("Kestrel"), std::string::npos);
}

TEST_F(FaultBoard, AConsoleThatHasGoneAwayDoesNotStopTheBulletins) {
  // The reader of standard output has ended before the first progress line is written.
  const std::string slow =
      board.writeScript("slow.sh", "sleep 0.2\nexec \"$(dirname \"$0\")/../helper\" \"$@\"\n");
  std::filesystem::copy_file(TOBULLETIN_SHELL, board.root() / "helper");
  const ProgramResult result = board.run(
      "/bin/sh",
      {.arguments = {"-c", "{ \"$0\" bulletin.cfg; echo $? >status; } | :", TOBULLETIN_PROGRAM},
       .environment = {{"COMSPEC", slow}}});
  EXPECT_EQ(board.read("status"), "0\n");
  EXPECT_NE(board.read("TOPTEN.ASC").find("Kestrel"), std::string::npos);
}

}  // namespace
}  // namespace tobulletin::testing
