#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tobulletin {

/// How every cause about the board's own interpreter ends: the way past it.
#ifdef _WIN32
inline constexpr std::string_view kWithoutComspec =
    "; without COMSPEC, the run uses %SystemRoot%\\System32\\cmd.exe";
#else
inline constexpr std::string_view kWithoutComspec =
    "; without COMSPEC, the run uses its own listing helper";
#endif

/// The program that makes the listing, and how far its end can be trusted.
struct InterpreterProgram {
  enum class Kind {
    /// The board's own interpreter, named by COMSPEC. DOS interpreters report no reliable exit
    /// status, so none is examined.
    board,
    /// tobulletin-shell. A non-zero exit status is a failure, and the last line it wrote to
    /// standard error is the cause.
    listingHelper,
  };
  std::string path;
  Kind kind = Kind::board;

  /// How a cause names it: the board's own interpreter by where its name came from, so that a
  /// sysop knows to look at COMSPEC, quoted so that an odd name shows as it is.
  std::string label() const;
  /// Throws the RunFailure of a start that failed for `reason`, the system's words for its error.
  [[noreturn]] void failToStart(std::string_view reason) const;
};

/// Starts another program and waits for it. Abstract so tests can stand in for the child.
class CommandInterpreter {
 public:
  virtual ~CommandInterpreter() = default;
  /// Runs `program` in the current directory with the run's own environment and waits for it to
  /// end, doing `meanwhile` as it runs; `meanwhile` throws nothing. Throws RunFailure when the
  /// program cannot be started, and when the listing helper fails.
  virtual void run(const InterpreterProgram& program, const std::vector<std::string>& arguments,
                   const std::function<void()>& meanwhile) = 0;
};

}  // namespace tobulletin
