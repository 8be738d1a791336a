#include "platform/posix/root_monitor.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>
#include <utility>

#include "base/line_relay.h"
#include "base/program_name.h"
#include "base/run_failure.h"
#include "base/terminal_relay.h"
#include "platform/posix/file_descriptor.h"
#include "platform/posix/linux_only.h"
#include "platform/posix/monitored_console.h"
#include "platform/posix/stop_signals.h"
#include "platform/stops/deadline_cause.h"

namespace tobulletin {
namespace {

using Clock = std::chrono::steady_clock;

// How long a child asked to stop may take before it is killed: it ends its own interpreter
// within two seconds.
constexpr std::chrono::seconds kGrace{5};
// How often the monitor looks again for a child that has closed its pipes but not yet ended.
constexpr std::chrono::milliseconds kRecheck{10};

/// How the child's end came about.
struct ChildsEnd {
  int waitStatus = 0;
  int passedOn = 0;  // the stop signal the monitor passed on to it; 0 for none
  bool timedOut = false;
};

/// A pipe from the child to the monitor; the monitor's end never waits.
std::pair<FileDescriptor, FileDescriptor> pipeFromChild() {
  int ends[2];
  if (linuxOnly::pipeClosedOnExec(ends) != 0 || fcntl(ends[0], F_SETFL, O_NONBLOCK) != 0)
    failWithSystemError("cannot start", "the run's monitor", errno);
  return {FileDescriptor(ends[0]), FileDescriptor(ends[1])};
}

/// In the child: a session of its own without a controlling terminal, /dev/null to read,
/// `output` and `errors` as its standard output and error, and no other descriptor.
void leaveRootsTerminal(int output, int errors) {
  if (setsid() < 0) failWithSystemError("cannot start", "the run's own session", errno);
  const FileDescriptor nothing(open("/dev/null", O_RDONLY | O_CLOEXEC));
  if (!nothing.valid() || dup2(nothing.get(), STDIN_FILENO) < 0 ||
      dup2(output, STDOUT_FILENO) < 0 || dup2(errors, STDERR_FILENO) < 0)
    failWithSystemError("cannot start", "the run's part that works as the board's owner", errno);
}

/// Reads what `end` holds now; marks it closed at its end.
std::string readWaiting(pollfd& end) {
  std::string bytes;
  char buffer[4096];
  while (end.fd >= 0) {
    const ssize_t got = read(end.fd, buffer, sizeof buffer);
    if (got > 0) {
      bytes.append(buffer, static_cast<std::size_t>(got));
    } else if (got < 0 && errno == EINTR) {
      continue;
    } else {
      if (got == 0 || errno != EAGAIN) end.fd = -1;
      break;
    }
  }
  return bytes;
}

/// Shows the child's text and diagnostics on the monitor's console.
class ChildsConsole {
 public:
  explicit ChildsConsole(Console& console)
      : console_(console),
        diagnostics_([&console](std::string_view line) { console.diagnose(line); }) {}

  /// Takes what the child has written so far. Its errors are read before its output, and shown
  /// after it: all it wrote to its output before an error is in the pipe by then, so the
  /// trap's bells and message still come before the cause.
  void relay(pollfd& output, pollfd& errors) {
    const std::string diagnosed = readWaiting(errors);
    showText(readWaiting(output));
    if (shown_) diagnostics_.take(diagnosed);
  }
  void finish() {
    text_.end();
    if (shown_) diagnostics_.finish();
  }
  /// From now on the child's writes are dropped: it is being stopped, and the monitor tells why.
  void silence() { shown_ = false; }

 private:
  void showText(std::string_view bytes) {
    if (!shown_) return;
    for (std::size_t clear; (clear = bytes.find(monitorProtocol::kClearScreen)) != bytes.npos;) {
      console_.write(text_.take(bytes.substr(0, clear)));
      text_.end();
      console_.clear();
      bytes.remove_prefix(clear + 1);
    }
    console_.write(text_.take(bytes));
  }

  Console& console_;
  TerminalRelay text_;
  LineRelay diagnostics_;
  bool shown_ = true;
};

/// Asks `child` to stop by `signal`, and lets it go on to do so should it have been stopped.
void askToStop(pid_t child, int signal) {
  kill(child, signal);
  kill(child, SIGCONT);
}

/// The time left until `when`, for ppoll.
timespec timeUntil(Clock::time_point when) {
  const auto left =
      std::max(Clock::duration::zero(), when - Clock::now()) + std::chrono::milliseconds(1);
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(left);
  const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(left - seconds);
  return {static_cast<time_t>(seconds.count()), static_cast<long>(nanoseconds.count())};
}

/// Relays the child's writes and passes stops on until it has ended, and stops it at the
/// deadline. The stop signals are held back but in the wait, which `waitMask` lets them into.
ChildsEnd watchChild(pid_t child, int output, int errors, Console& console,
                     const MonitorSettings& settings, const sigset_t& waitMask) {
  sigset_t childsEnd;
  sigemptyset(&childsEnd);
  sigaddset(&childsEnd, SIGCHLD);
  sigprocmask(SIG_BLOCK, &childsEnd, nullptr);
  const StopsNoted stops;
  ChildsConsole shown(console);
  pollfd ends[2] = {{output, POLLIN, 0}, {errors, POLLIN, 0}};
  std::optional<Clock::time_point> deadline;
  if (settings.deadline.count() > 0) deadline = Clock::now() + settings.deadline;
  std::optional<Clock::time_point> killAt;
  ChildsEnd end;
  for (;;) {
    shown.relay(ends[0], ends[1]);
    if (waitpid(child, &end.waitStatus, WNOHANG) == child) break;
    const Clock::time_point now = Clock::now();
    if (end.passedOn == 0 && StopsNoted::noted() != 0) {
      end.passedOn = StopsNoted::noted();
      askToStop(child, end.passedOn);
      if (!killAt) killAt = now + kGrace;
    }
    if (deadline && now >= *deadline && !end.timedOut) {
      end.timedOut = true;
      shown.silence();
      askToStop(child, SIGTERM);
      if (!killAt) killAt = now + kGrace;
    }
    if (killAt && now >= *killAt) {
      kill(child, SIGKILL);
      killAt.reset();  // its end, or the end of its pipes, is what is waited for now
    }

    std::optional<Clock::time_point> wake = killAt;
    if (deadline && !end.timedOut && (!wake || *deadline < *wake)) wake = deadline;
    if (ends[0].fd < 0 && ends[1].fd < 0 && (!wake || now + kRecheck < *wake))
      wake = now + kRecheck;
    const timespec left = wake ? timeUntil(*wake) : timespec{};
    ppoll(ends, 2, wake ? &left : nullptr, &waitMask);
  }
  shown.relay(ends[0], ends[1]);
  shown.finish();
  return end;
}

/// Ends whatever the child left running, which has come to the monitor as its subreaper, and
/// reaps it.
void endDescendants() {
  for (;;) {
    for (const pid_t orphan : linuxOnly::childrenOfThisProcess()) kill(orphan, SIGKILL);
    const pid_t reaped = waitpid(-1, nullptr, WNOHANG);
    if (reaped < 0 && errno == ECHILD) return;
    if (reaped <= 0) poll(nullptr, 0, static_cast<int>(kRecheck.count()));
  }
}

/// Starts the child; in the monitor, watches it to its end. Nothing in the child.
std::optional<ChildsEnd> startAndWatch(const OwnerAccount& account, Console& console,
                                       const MonitorSettings& settings) {
  auto [output, childsOutput] = pipeFromChild();
  auto [errors, childsErrors] = pipeFromChild();
  const StopSignalsHeld held;  // the monitor notes stops before it lets any in
  const pid_t monitor = getpid();
  const pid_t child = fork();
  if (child < 0) failWithSystemError("cannot start", "the run's monitor", errno);
  if (child == 0) {
    leaveRootsTerminal(childsOutput.get(), childsErrors.get());
    for (FileDescriptor* end : {&output, &childsOutput, &errors, &childsErrors}) end->reset();
    linuxOnly::closeDescriptorsFrom(STDERR_FILENO + 1);
    workAs(account);
    // A change of identity clears the signal, so it is asked for after the last one.
    linuxOnly::signalWhenParentEnds(SIGTERM);
    if (getppid() != monitor) raise(SIGTERM);  // the monitor is gone: a stop, once let in
    return std::nullopt;
  }
  childsOutput.reset();  // so that the pipes end when the child does
  childsErrors.reset();
  const ChildsEnd end =
      watchChild(child, output.get(), errors.get(), console, settings, held.previousMask());
  endDescendants();
  return end;
}

/// The cause of a child that a signal ended which the monitor did not send.
std::string endedFromOutside(const OwnerAccount& account, int signal) {
  const char* name = linuxOnly::signalAbbreviation(signal);
  return "the part of the run that works as " + account.who + ", was ended by " +
         (name != nullptr ? "SIG" + std::string(name) : "signal " + std::to_string(signal)) +
         ", which the run did not send: see what else runs as that account, or whether the "
         "system ran out of memory";
}

}  // namespace

std::optional<int> monitorAsRoot(const OwnerAccount& account, Console& console,
                                 const MonitorSettings& settings) {
  if (linuxOnly::becomeSubreaper() != 0)
    failWithSystemError("cannot start", "the run's monitor", errno);
  const std::optional<ChildsEnd> end = startAndWatch(account, console, settings);
  if (!end) return std::nullopt;
  if (end->timedOut) {
    console.diagnose(causeLine(deadlineCause(settings.deadline)));
    return 1;
  }
  if (end->passedOn != 0) dieOfSignal(end->passedOn);
  if (WIFSIGNALED(end->waitStatus)) {
    console.diagnose(causeLine(endedFromOutside(account, WTERMSIG(end->waitStatus))));
    return 1;
  }
  const int status = WEXITSTATUS(end->waitStatus);
  if (status != monitorProtocol::kTrapped) return status;
  console.pauseForKey(settings.pause);
  return 1;
}

}  // namespace tobulletin
