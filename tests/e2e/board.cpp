/*
 * Gives end-to-end tests a temporary directory to fill with files, runs programs in it and
 * collects what they leave. Board::run connects the child by three pipes and returns output,
 * errors and status apart; runOnTerminal uses a pseudo-terminal and returns one mixed text. Both
 * build a small environment, fork, start the optional watcher thread, read until the output ends,
 * join the watcher and only then reap the child.
 */
#include "e2e/board.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pty.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "support/boards.h"

namespace tobulletin::testing {

bool canTrace() {
  // The static keeps the answer, so the trial run happens once in a test process. It is needed
  // because an installed strace may still be forbidden to trace.
  static const bool traces =
      std::filesystem::exists(kStrace) &&
      std::system("/usr/bin/strace -qq -o /dev/null /bin/true >/dev/null 2>&1") == 0;
  return traces;
}

// Only lines that begin with the call count. If the third of them is the first to hold O_TMPFILE,
// the result is 3 and reading stops there.
int firstUnnamedFileCall(const std::filesystem::path& trace) {
  std::ifstream lines(trace);
  int call = 0;
  int unnamed = 0;
  for (std::string line; std::getline(lines, line) && unnamed == 0;) {
    if (line.starts_with("openat(")) ++call;
    if (line.find("O_TMPFILE") != std::string::npos) unnamed = call;
  }
  std::filesystem::remove(trace);
  return unnamed;
}

BoardAccount boardAccount() {
  const passwd* nobody = getpwnam("nobody");
  const group* nogroup = getgrnam("nogroup");
  if (nobody == nullptr || nogroup == nullptr)
    throw std::runtime_error("no user nobody or no group nogroup");
  return {nobody->pw_uid, nogroup->gr_gid};
}

namespace {

// Apart from the sanitizer options, nothing is taken over from the test's own environment, so a
// run does not depend on who starts it.
std::vector<std::string> cleanEnvironment(const std::map<std::string, std::string>& added) {
  std::vector<std::string> entries{"PATH=/usr/bin:/bin", "LC_ALL=C"};
  // A sanitized build reports through its own exit status, which no test mistakes for the
  // program's.
  for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS"})
    if (const char* value = std::getenv(name)) entries.push_back(std::string(name) + "=" + value);
  for (const auto& [name, value] : added) entries.push_back(name + "=" + value);
  return entries;
}

// The result points into `words`, which must stay alive and unchanged until execve has read it.
// The null pointer marks the end of the list.
std::vector<char*> pointers(std::vector<std::string>& words) {
  std::vector<char*> result;
  for (auto& word : words) result.push_back(word.data());
  result.push_back(nullptr);
  return result;
}

/// Reads both pipes to their ends.
void drain(int outFd, int errFd, ProgramResult& result) {
  // Both pipes are watched at once: reading one to its end first could hang, with the program
  // blocked on the other one, full.
  pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
  std::string* sinks[2] = {&result.out, &result.err};
  int open = 2;
  while (open > 0) {
    if (poll(fds, 2, -1) < 0) continue;
    for (int i = 0; i < 2; ++i) {
      // poll skips a negative descriptor and reports no events for it, so a finished pipe stays
      // quiet while the other goes on. A hang-up also counts as an event, and the read then
      // returns 0.
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
      if (got > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(got));
      } else {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
}

void writeAll(int fd, const std::string& bytes) {
  std::string_view rest = bytes;
  // A write may take only part of the bytes, so the rest is offered again; an error ends the loop
  // without a report.
  while (!rest.empty()) {
    const ssize_t put = ::write(fd, rest.data(), rest.size());
    if (put <= 0) return;
    rest.remove_prefix(static_cast<std::size_t>(put));
  }
}

/// Writes `bytes` as the input of a program that may end before it reads them (a usage error,
/// a -C it cannot enter): the write then fails with EPIPE, and the SIGPIPE it raises in this
/// thread is blocked and taken, so that it never ends the test.
void writeInput(int fd, const std::string& bytes) {
  sigset_t pipeSignal, previous;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
  writeAll(fd, bytes);
  // With a zero timeout the call takes a pending SIGPIPE or returns at once. This must come before
  // the old mask is restored, which would deliver the signal.
  const timespec now{};
  while (sigtimedwait(&pipeSignal, nullptr, &now) == SIGPIPE) {
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

}  // namespace

Board::Board() {
  std::string pattern = (std::filesystem::temp_directory_path() / "board.XXXXXX").string();
  // mkdtemp puts the real name in place of the X's, so `pattern` is the directory's path only
  // after the call.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  root_ = pattern;
}

Board::~Board() {
  // The error code keeps remove_all from throwing out of a destructor.
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
}

void Board::write(const std::string& relative, const std::string& bytes) const {
  const auto path = root_ / relative;
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string Board::writeScript(const std::string& name, const std::string& body) const {
  write("tools/" + name, "#!/bin/sh\n" + body);
  const auto path = root_ / "tools" / name;
  std::filesystem::permissions(path, std::filesystem::perms::owner_all);
  return path.string();
}

std::string Board::copyProgramsForAnotherUser() const {
  namespace fs = std::filesystem;
  const fs::path bin = root_ / "bin";
  fs::create_directories(bin);
  // The mode is set outright because the umask may have narrowed it at creation.
  fs::permissions(bin, fs::perms(0755));
  for (const char* program : {TOBULLETIN_PROGRAM, TOBULLETIN_SHELL})
    fs::copy_file(program, bin / fs::path(program).filename(),
                  fs::copy_options::overwrite_existing);
  return (bin / fs::path(TOBULLETIN_PROGRAM).filename()).string();
}

std::string Board::writeListingInterpreter(const std::string& listing) const {
  write("tools/listing.txt", listing);
  // The script finds listing.txt beside itself through $0, while userlist.txt lands in the
  // directory it is run from.
  return writeScript("listing.sh", "cat \"$(dirname \"$0\")/listing.txt\" >userlist.txt\n");
}

std::string Board::read(const std::string& relative) const {
  std::ifstream in(root_ / relative, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::string Board::withRoot(std::string text) const {
  const std::string marker = "<board>";
  // The canonical path has its symbolic links resolved, which matters where the temporary
  // directory is reached through one.
  const std::string path = std::filesystem::canonical(root_).string();
  for (std::size_t at; (at = text.find(marker)) != std::string::npos;)
    text.replace(at, marker.size(), path);
  return text;
}

bool Board::exists(const std::string& relative) const {
  // The link itself is examined, so a dangling symbolic link counts as existing.
  return std::filesystem::exists(std::filesystem::symlink_status(root_ / relative));
}

std::map<std::string, std::string> Board::snapshot() const {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root_)) {
    const std::string relative = std::filesystem::relative(entry.path(), root_).string();
    if (relative == kLockFile) continue;
    // Directories are recorded too, so a run that adds or removes an empty one changes the
    // snapshot.
    files[relative] = entry.is_regular_file() ? read(relative) : "<dir>";
  }
  return files;
}

ProgramResult Board::run(const std::string& program, const ProgramRun& how) const {
  int in[2], out[2], err[2];
  if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) throw std::runtime_error("pipe failed");
  std::vector<std::string> words{program};
  words.insert(words.end(), how.arguments.begin(), how.arguments.end());
  std::vector<std::string> environment = cleanEnvironment(how.environment);

  const pid_t child = fork();
  if (child == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    // The child must drop its copy of in[1] as well, or it would never see the end of its own
    // input.
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
    // Without input, descriptor 0 is closed altogether, which differs from an empty input.
    if (!how.input) close(0);
    // The limits are set after the fork, so they bind the program and not the test.
    if (how.fileSizeLimit >= 0) {
      const rlimit limit{static_cast<rlim_t>(how.fileSizeLimit),
                         static_cast<rlim_t>(how.fileSizeLimit)};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (how.addressSpaceLimit >= 0) {
      const rlimit limit{static_cast<rlim_t>(how.addressSpaceLimit),
                         static_cast<rlim_t>(how.addressSpaceLimit)};
      setrlimit(RLIMIT_AS, &limit);
    }
    // _exit leaves the test's exit handlers and buffered output alone in the child. As in a shell,
    // 127 means that the program could not be started.
    if (chdir(root_.c_str()) != 0) _exit(126);
    execve(program.c_str(), pointers(words).data(), pointers(environment).data());
    _exit(127);
  }
  // While the parent held out[1] or err[1], drain would wait forever; while it held in[0], writing
  // to a dead program would not fail with EPIPE.
  close(in[0]);
  close(out[1]);
  close(err[1]);
  std::thread watcher;
  if (how.whileRunning) watcher = std::thread(how.whileRunning, child);
  if (how.input) writeInput(in[1], *how.input);
  close(in[1]);
  ProgramResult result;
  drain(out[0], err[0], result);
  // The child is reaped only after the watcher ends, so the pid the watcher holds cannot pass to
  // another process meanwhile.
  if (watcher.joinable()) watcher.join();
  int status = 0;
  waitpid(child, &status, 0);
  result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  // A death by SIGKILL, 9, gives signal 9 and status 137.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + result.signal;
  return result;
}

std::string Board::runOnTerminal(const std::string& program,
                                 const std::vector<std::string>& arguments,
                                 const std::string& typed,
                                 const std::function<void(pid_t, int)>& whileRunning,
                                 termios* modesLeft) const {
  std::vector<std::string> words{program};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<std::string> environment = cleanEnvironment({{"TERM", "ansi"}});
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  int master = -1;
  // forkpty makes the terminal the child's standard input, output and error, and its controlling
  // terminal.
  const pid_t child = forkpty(&master, nullptr, nullptr, &size);
  if (child == 0) {
    if (chdir(root_.c_str()) != 0) _exit(126);
    execve(program.c_str(), pointers(words).data(), pointers(environment).data());
    _exit(127);
  }
  std::thread watcher;
  if (whileRunning) watcher = std::thread(whileRunning, child, master);
  writeAll(master, typed);
  std::string shown;
  for (;;) {
    char buffer[4096];
    const ssize_t got = ::read(master, buffer, sizeof buffer);
    if (got <= 0) break;  // EIO once the child has gone
    shown.append(buffer, static_cast<std::size_t>(got));
  }
  if (watcher.joinable()) watcher.join();
  waitpid(child, nullptr, 0);
  // The modes are read once the program has ended, and before the last descriptor of the terminal
  // is closed.
  if (modesLeft != nullptr) tcgetattr(master, modesLeft);
  close(master);
  return shown;
}

void writeNightlyBoard(const Board& board) {
  board.write("bulletin.cfg", "reserved\r\nTOPTEN.ANS\r\nTOPTEN.ASC\r\n");
  board.write("TOPTEN.ANS", kOldColour);
  board.write("TOPTEN.ASC", kOldPlain);
  // Board::write creates users/ on the way.
  board.write("users/KESTREL.DAT", playerFile({"Kestrel", 1234, 12, 250}));
}

}  // namespace tobulletin::testing
