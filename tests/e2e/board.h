#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tobulletin::testing {

/// What one run of a program left: its standard output and error and its exit status.
struct ProgramResult {
  std::string out;
  std::string err;
  int status = -1;
};

/// How to start a program for a test.
struct ProgramRun {
  std::vector<std::string> arguments;
  std::optional<std::string> input;  // standard input as a pipe holding these bytes, then closed
  std::map<std::string, std::string> environment;  // added to a small clean environment
  long fileSizeLimit = -1;  // RLIMIT_FSIZE in bytes, with SIGXFSZ ignored; -1 for none
};

/// A board in a fresh temporary directory, removed when the test ends.
class Board {
 public:
  Board();
  ~Board();
  Board(const Board&) = delete;
  Board& operator=(const Board&) = delete;

  const std::filesystem::path& root() const { return root_; }
  void write(const std::string& relative, const std::string& bytes) const;
  std::string read(const std::string& relative) const;
  bool exists(const std::string& relative) const;
  /// Every file below the board's top with its bytes.
  std::map<std::string, std::string> snapshot() const;

  /// Runs `program` with the board as its current directory.
  ProgramResult run(const std::string& program, const ProgramRun& how) const;
  /// Runs `program` on a pseudo-terminal of 25 rows and 80 columns; returns what it showed.
  std::string runOnTerminal(const std::string& program, const std::vector<std::string>& arguments,
                            const std::string& typed) const;

 private:
  std::filesystem::path root_;
};

}  // namespace tobulletin::testing
