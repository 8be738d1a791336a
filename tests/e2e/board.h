#pragma once

#include <sys/types.h>
#include <termios.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tobulletin::testing {

/// What one run of a program left: its standard output and error and its exit status.
struct ProgramResult {
  std::string out;
  std::string err;
  int status = -1;  // as a shell shows it: 128 plus the signal's number after a death by signal
  int signal = 0;   // the signal that ended the program; 0 when it exited
};

/// How to start a program for a test.
struct ProgramRun {
  std::vector<std::string> arguments;
  std::optional<std::string> input;  // standard input as a pipe holding these bytes, then closed
  std::map<std::string, std::string> environment;  // added to a small clean environment
  long fileSizeLimit = -1;      // RLIMIT_FSIZE in bytes, SIGXFSZ left as it is; -1 for none
  long addressSpaceLimit = -1;  // RLIMIT_AS in bytes, as `ulimit -v` sets it; -1 for none
  std::function<void(pid_t)> whileRunning;  // called on a thread of its own with the program's pid
};

/// The lock file a run leaves in its start directory.
inline constexpr const char* kLockFile = ".tobulletin.lock";

/// Debian's strace, which aims a signal or a fault at one system call of a run.
inline constexpr const char* kStrace = "/usr/bin/strace";

/// Whether strace is installed and this machine lets it trace.
bool canTrace();

/// Which of the openat calls that strace wrote to `trace` (with -e trace=openat) is the first
/// to ask for an unnamed file, counting from 1; 0 for none. The file is removed.
int firstUnnamedFileCall(const std::filesystem::path& trace);

/// The user and group that stand for the board's own account in tests run as root.
struct BoardAccount {
  uid_t user;
  gid_t group;
};
/// nobody and nogroup; throws when the machine lacks them.
BoardAccount boardAccount();

/// What a failed run leaves on standard output: two bells and the one message.
inline const std::string kTrapOutput =
    "\a\aEither the config file was not found or it is not set up properly! Fix it!\r\n";

/// A board in a fresh temporary directory, removed when the test ends.
class Board {
 public:
  Board();
  ~Board();
  Board(const Board&) = delete;
  Board& operator=(const Board&) = delete;

  const std::filesystem::path& root() const { return root_; }
  /// `text` with every "<board>" replaced by the board's absolute path, as cause lines show it.
  std::string withRoot(std::string text) const;
  void write(const std::string& relative, const std::string& bytes) const;
  std::string read(const std::string& relative) const;
  bool exists(const std::string& relative) const;
  /// Makes tools/`name` a shell script running `body`; returns its path, to name in COMSPEC.
  std::string writeScript(const std::string& name, const std::string& body) const;
  /// A command interpreter that answers with `listing` as the listing file; returns its path.
  std::string writeListingInterpreter(const std::string& listing) const;
  /// Copies tobulletin and its listing helper into bin/ of the board, where a user other than
  /// the test's can run them (the build tree may lie where only its owner reaches); returns the
  /// copy of tobulletin.
  std::string copyProgramsForAnotherUser() const;
  /// Every file below the board's top with its bytes, but the board's lock file, which each run
  /// leaves in its start directory.
  std::map<std::string, std::string> snapshot() const;

  /// Runs `program` with the board as its current directory.
  ProgramResult run(const std::string& program, const ProgramRun& how) const;
  /// Runs `program` on a pseudo-terminal of 25 rows and 80 columns; returns what it showed.
  /// `whileRunning` is called on a thread of its own with the program's pid and the terminal's
  /// side to type into later; `modesLeft`, when given, receives the terminal's modes as the
  /// program left them.
  std::string runOnTerminal(const std::string& program, const std::vector<std::string>& arguments,
                            const std::string& typed,
                            const std::function<void(pid_t, int)>& whileRunning = {},
                            termios* modesLeft = nullptr) const;

 private:
  std::filesystem::path root_;
};

/// The bulletins a board showed before the run; a run that fails must leave them as they are.
inline const std::string kOldColour = "last night's colour bulletin";
inline const std::string kOldPlain = "last night's plain bulletin";

/// Lays out a board of one player, Kestrel, with a configuration naming TOPTEN.ANS and
/// TOPTEN.ASC, and last night's bulletins in their place.
void writeNightlyBoard(const Board& board);

}  // namespace tobulletin::testing
