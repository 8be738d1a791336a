#include "platform/process/spawn_interpreter.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string_view>

#include "platform/files/file_descriptor.h"
#include "platform/process/environment.h"
#include "platform/process/parent_watch.h"
#include "platform/run_failure.h"
#include "platform/stops/stop_signals.h"

namespace tobulletin {
namespace {

// The helper writes one line before it fails; a child that writes more is kept to its end.
constexpr std::size_t kKeptDiagnostics = 4096;

/// What posix_spawn takes besides the program: the signals the child starts with and, for the
/// listing helper, where its standard error goes.
class SpawnSettings {
 public:
  explicit SpawnSettings(const sigset_t& mask) {
    posix_spawnattr_init(&attributes_);
    posix_spawn_file_actions_init(&actions_);
    // The run ignores SIGPIPE for its own console and SIGXFSZ for its files; an ignored signal
    // stays ignored across exec, so the child gets the defaults back.
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGXFSZ);
    posix_spawnattr_setsigdefault(&attributes_, &defaults);
    posix_spawnattr_setsigmask(&attributes_, &mask);
    posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  }
  ~SpawnSettings() {
    posix_spawn_file_actions_destroy(&actions_);
    posix_spawnattr_destroy(&attributes_);
  }
  SpawnSettings(const SpawnSettings&) = delete;
  SpawnSettings& operator=(const SpawnSettings&) = delete;

  void sendStandardErrorTo(int fd) {
    posix_spawn_file_actions_adddup2(&actions_, fd, STDERR_FILENO);
  }
  const posix_spawnattr_t* attributes() const { return &attributes_; }
  const posix_spawn_file_actions_t* actions() const { return &actions_; }

 private:
  posix_spawnattr_t attributes_;
  posix_spawn_file_actions_t actions_;
};

std::vector<char*> pointersTo(std::vector<std::string>& words) {
  std::vector<char*> pointers;
  for (std::string& word : words) pointers.push_back(word.data());
  pointers.push_back(nullptr);
  return pointers;
}

/// The run's own environment; the listing helper also learns which process to end with.
std::vector<std::string> environmentFor(bool isHelper) {
  std::vector<std::string> entries = environmentEntries();
  if (isHelper) parentWatch::nameParentIn(entries);
  return entries;
}

/// How a failure names `program`: the board's own interpreter by where its name came from, so
/// that a sysop knows to look at COMSPEC, quoted so that an empty name shows.
std::string programLabel(const InterpreterProgram& program) {
  if (program.kind == InterpreterProgram::Kind::listingHelper)
    return "listing helper " + program.path;
  return "command interpreter named by COMSPEC \"" + program.path + "\"";
}

/// Starts the child with a stop guard from its first moment, so that a stop signal ends it as
/// well. `diagnostics`, unless -1, becomes its standard error.
pid_t startGuarded(const InterpreterProgram& program, std::vector<std::string>& words,
                   std::vector<std::string>& environment, int diagnostics,
                   std::optional<ChildEndedOnStop>& guard) {
  const std::vector<char*> argv = pointersTo(words);
  const std::vector<char*> envp = pointersTo(environment);
  const StopSignalsHeld held;
  SpawnSettings settings(held.previousMask());
  if (diagnostics >= 0) settings.sendStandardErrorTo(diagnostics);
  pid_t child = 0;
  const int error = posix_spawn(&child, program.path.c_str(), settings.actions(),
                                settings.attributes(), argv.data(), envp.data());
  if (error != 0) failWithSystemError("cannot start", programLabel(program), error);
  guard.emplace(child);
  return child;
}

/// Waits for the child to end, then drops its guard before it is reaped: until then its number
/// is not given to another process.
int waitFor(pid_t child, std::optional<ChildEndedOnStop>& guard) {
  siginfo_t ended{};
  while (waitid(P_PID, static_cast<id_t>(child), &ended, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
  }
  guard.reset();
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

/// What the child writes into `fd` until it closes it, to the last kKeptDiagnostics bytes.
std::string readToEnd(int fd) {
  std::string text;
  char buffer[512];
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return text;
    text.append(buffer, static_cast<std::size_t>(got));
    if (text.size() > kKeptDiagnostics) text.erase(0, text.size() - kKeptDiagnostics);
  }
}

/// The last line of `text` that holds more than its line end.
std::string lastLine(std::string_view text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
  const std::size_t start = text.find_last_of("\r\n");
  return std::string(start == std::string_view::npos ? text : text.substr(start + 1));
}

bool endedWell(int status) {
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

/// The cause of a failed listing helper: its own last line, or how it ended when it wrote none.
std::string causeOf(const std::string& diagnostics, int status, const std::string& program) {
  std::string cause = lastLine(diagnostics);
  if (!cause.empty()) return cause;
  cause = "listing helper " + program;
  if (WIFSIGNALED(status)) return cause + " was ended by signal " + strsignal(WTERMSIG(status));
  return cause + " failed with exit status " + std::to_string(WEXITSTATUS(status));
}

}  // namespace

void SpawnInterpreter::run(const InterpreterProgram& program,
                           const std::vector<std::string>& arguments) {
  const bool isHelper = program.kind == InterpreterProgram::Kind::listingHelper;
  std::vector<std::string> words{program.path};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<std::string> environment = environmentFor(isHelper);

  FileDescriptor diagnostics;
  FileDescriptor childDiagnostics;
  if (isHelper) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0)
      failWithSystemError("cannot start", programLabel(program), errno);
    diagnostics = FileDescriptor(ends[0]);
    childDiagnostics = FileDescriptor(ends[1]);
  }
  std::optional<ChildEndedOnStop> guard;
  const pid_t child =
      startGuarded(program, words, environment, isHelper ? childDiagnostics.get() : -1, guard);
  childDiagnostics.reset();  // so that the pipe ends when the child does

  const std::string written = isHelper ? readToEnd(diagnostics.get()) : "";
  const int status = waitFor(child, guard);
  if (isHelper && !endedWell(status)) throw RunFailure(causeOf(written, status, program.path));
}

}  // namespace tobulletin
