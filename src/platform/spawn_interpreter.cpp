#include "platform/spawn_interpreter.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

#include "platform/file_descriptor.h"
#include "platform/run_failure.h"

extern char** environ;

namespace tobulletin {
namespace {

// The helper writes one line before it fails; a child that writes more is kept to its end.
constexpr std::size_t kKeptDiagnostics = 4096;

std::vector<char*> pointersTo(std::vector<std::string>& words) {
  std::vector<char*> pointers;
  for (std::string& word : words) pointers.push_back(word.data());
  pointers.push_back(nullptr);
  return pointers;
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

int waitFor(pid_t child) {
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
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
  std::vector<char*> argv = pointersTo(words);

  // The run ignores SIGPIPE for its own console and SIGXFSZ for its files; an ignored signal
  // stays ignored across exec, so the child gets the defaults back.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGXFSZ);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  FileDescriptor diagnostics;
  FileDescriptor childDiagnostics;
  if (isHelper) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0)
      failWithSystemError("cannot start", "listing helper " + program.path, errno);
    diagnostics = FileDescriptor(ends[0]);
    childDiagnostics = FileDescriptor(ends[1]);
    posix_spawn_file_actions_adddup2(&actions, childDiagnostics.get(), STDERR_FILENO);
  }

  pid_t child = 0;
  const int error =
      posix_spawn(&child, program.path.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  childDiagnostics.reset();  // so that the pipe ends when the child does
  if (error != 0) failWithSystemError("cannot start", "command interpreter " + program.path, error);

  const std::string written = isHelper ? readToEnd(diagnostics.get()) : "";
  const int status = waitFor(child);
  if (isHelper && !endedWell(status)) throw RunFailure(causeOf(written, status, program.path));
}

}  // namespace tobulletin
