#include "platform/posix/spawn_interpreter.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "base/line_relay.h"
#include "base/plain_text.h"
#include "base/run_failure.h"
#include "platform/posix/environment.h"
#include "platform/posix/file_descriptor.h"
#include "platform/posix/linux_only.h"
#include "platform/posix/parent_watch.h"
#include "platform/posix/stop_signals.h"
#include "platform/posix/trusted_interpreter.h"
#include "platform/posix/write_all.h"

namespace tobulletin {
namespace {

// The helper writes one line before it fails; a child that writes more is kept to its end.
constexpr std::size_t kKeptDiagnostics = 4096;

/// What posix_spawn takes besides the program. The child starts as a daemon's children do, with
/// nothing of the run's that another account could use once the child is that account's: a
/// session of its own without a controlling terminal, standard input from /dev/null, standard
/// output and error into the pipes `output` and `errors`, and no other descriptor at all, not
/// even one the run inherited without close-on-exec. Its signals are the defaults.
class SpawnSettings {
 public:
  SpawnSettings(const sigset_t& mask, int output, int errors) {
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
    posix_spawnattr_setflags(&attributes_,
                             POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSID);
    posix_spawn_file_actions_addopen(&actions_, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions_, output, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions_, errors, STDERR_FILENO);
    linuxOnly::closeFromInChild(actions_, STDERR_FILENO + 1);
  }
  ~SpawnSettings() {
    posix_spawn_file_actions_destroy(&actions_);
    posix_spawnattr_destroy(&attributes_);
  }
  SpawnSettings(const SpawnSettings&) = delete;
  SpawnSettings& operator=(const SpawnSettings&) = delete;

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

/// Starts the child with a stop guard from its first moment, so that a stop signal ends it as
/// well. `output` and `errors` become its standard output and error.
pid_t startGuarded(const InterpreterProgram& program, const std::string& path,
                   std::vector<std::string>& words, std::vector<std::string>& environment,
                   int output, int errors, std::optional<ChildEndedOnStop>& guard) {
  const std::vector<char*> argv = pointersTo(words);
  const std::vector<char*> envp = pointersTo(environment);
  const StopSignalsHeld held;
  SpawnSettings settings(held.previousMask(), output, errors);
  pid_t child = 0;
  const int error = posix_spawn(&child, path.c_str(), settings.actions(), settings.attributes(),
                                argv.data(), envp.data());
  if (error != 0) program.failToStart(systemReason(error));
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

/// Writes `line` to the run's own `fd` through plainText, so that not one byte of what a child
/// writes reaches the sysop's terminal, mail or journal raw.
void writePlainLine(int fd, std::string_view line) {
  // Best effort, as for the child's own writes: a console that has gone fails nothing here.
  writeEveryByte(fd, plainText(line) + "\n");
}

/// Reads the child's standard output and error until it has closed both. Its output is passed
/// on to the run's; its errors are passed on too, unless `kept`, which then takes their last
/// kKeptDiagnostics bytes instead.
void readChildsWrites(int output, int errors, std::string* kept) {
  LineRelay outputRelay([](std::string_view line) { writePlainLine(STDOUT_FILENO, line); });
  LineRelay errorRelay([](std::string_view line) { writePlainLine(STDERR_FILENO, line); });
  pollfd ends[2] = {{output, POLLIN, 0}, {errors, POLLIN, 0}};
  char buffer[4096];
  while (ends[0].fd >= 0 || ends[1].fd >= 0) {
    if (poll(ends, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    for (pollfd& end : ends) {
      if (end.fd < 0 || end.revents == 0) continue;
      const ssize_t got = read(end.fd, buffer, sizeof buffer);
      if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (got <= 0) {
        end.fd = -1;
        continue;
      }
      const std::string_view bytes(buffer, static_cast<std::size_t>(got));
      if (end.fd == output) {
        outputRelay.take(bytes);
      } else if (kept != nullptr) {
        kept->append(bytes);
        if (kept->size() > kKeptDiagnostics) kept->erase(0, kept->size() - kKeptDiagnostics);
      } else {
        errorRelay.take(bytes);
      }
    }
  }
  outputRelay.finish();
  errorRelay.finish();
}

/// A pipe whose ends close on exec; the child gets its write end by dup2 alone.
std::pair<FileDescriptor, FileDescriptor> pipeFor(const InterpreterProgram& program) {
  int ends[2];
  if (linuxOnly::pipeClosedOnExec(ends) != 0) program.failToStart(systemReason(errno));
  return {FileDescriptor(ends[0]), FileDescriptor(ends[1])};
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
                           const std::vector<std::string>& arguments,
                           const std::function<void()>& meanwhile) {
  const bool isHelper = program.kind == InterpreterProgram::Kind::listingHelper;
  // The board's interpreter keeps the name COMSPEC gives it, wherever its links led.
  const std::string path =
      isHelper || !trust_ ? program.path : trustedInterpreterPath(program.path, *trust_);
  std::vector<std::string> words{program.path};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<std::string> environment = environmentFor(isHelper);

  auto [output, childOutput] = pipeFor(program);
  auto [errors, childErrors] = pipeFor(program);
  std::optional<ChildEndedOnStop> guard;
  const pid_t child =
      startGuarded(program, path, words, environment, childOutput.get(), childErrors.get(), guard);
  childOutput.reset();  // so that the pipes end when the child does
  childErrors.reset();
  meanwhile();  // what the child writes waits in its pipes

  std::string written;
  readChildsWrites(output.get(), errors.get(), isHelper ? &written : nullptr);
  const int status = waitFor(child, guard);
  if (isHelper && !endedWell(status)) throw RunFailure(causeOf(written, status, program.path));
}

}  // namespace tobulletin
