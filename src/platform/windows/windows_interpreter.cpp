#include "platform/windows/windows_interpreter.h"

#include <windows.h>

#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "base/line_relay.h"
#include "base/plain_text.h"
#include "base/run_failure.h"
#include "platform/windows/console_output.h"
#include "platform/windows/interpreter_command_line.h"
#include "platform/windows/owned_handle.h"
#include "platform/windows/stop_guards.h"
#include "platform/windows/wide_text.h"
#include "platform/windows/windows_error.h"

namespace tobulletin {
namespace {

[[noreturn]] void failToStart(const InterpreterProgram& program) {
  program.failToStart(windowsReason(GetLastError()));
}

/// Handles the child inherits; the run's own are never inheritable.
SECURITY_ATTRIBUTES* inherited() {
  static SECURITY_ATTRIBUTES attributes{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  return &attributes;
}

/// A pipe whose write end alone the child inherits, for its standard output or error.
std::pair<OwnedHandle, OwnedHandle> pipeFor(const InterpreterProgram& program) {
  HANDLE read = nullptr;
  HANDLE write = nullptr;
  if (!CreatePipe(&read, &write, inherited(), 0)) failToStart(program);
  OwnedHandle readEnd(read);
  OwnedHandle writeEnd(write);
  if (!SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0)) failToStart(program);
  return {std::move(readEnd), std::move(writeEnd)};
}

OwnedHandle nulFor(const InterpreterProgram& program) {
  OwnedHandle nul(CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, inherited(),
                              OPEN_EXISTING, 0, nullptr));
  if (!nul.valid()) failToStart(program);
  return nul;
}

/// A job that ends every process in it when its last handle closes, as the run's does when the
/// run ends, however it ends.
OwnedHandle jobFor(const InterpreterProgram& program) {
  OwnedHandle job(CreateJobObjectW(nullptr, nullptr));
  if (!job.valid()) failToStart(program);
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  if (!SetInformationJobObject(job.get(), JobObjectExtendedLimitInformation, &limits,
                               sizeof limits))
    failToStart(program);
  return job;
}

/// The child's ends of its standard streams, closed in the run once it has them.
struct ChildStreams {
  OwnedHandle input;
  OwnedHandle output;
  OwnedHandle errors;
};

/// What CreateProcessW takes besides the program: the child's standard streams, and the list
/// of the handles it inherits, which are those three alone, whatever else of the run's could be
/// inherited (the run's own standard streams, as its parent left them).
class StartSettings {
 public:
  explicit StartSettings(const ChildStreams& streams)
      : inherited_{streams.input.get(), streams.output.get(), streams.errors.get()} {
    SIZE_T size = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    storage_.resize(size);
    auto* const list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage_.data());
    ready_ = InitializeProcThreadAttributeList(list, 1, 0, &size) &&
             UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited_,
                                       sizeof inherited_, nullptr, nullptr);
    startup_.StartupInfo.cb = sizeof startup_;
    startup_.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    startup_.StartupInfo.hStdInput = inherited_[0];
    startup_.StartupInfo.hStdOutput = inherited_[1];
    startup_.StartupInfo.hStdError = inherited_[2];
    startup_.lpAttributeList = list;
  }
  ~StartSettings() { DeleteProcThreadAttributeList(startup_.lpAttributeList); }
  StartSettings(const StartSettings&) = delete;
  StartSettings& operator=(const StartSettings&) = delete;

  bool ready() const { return ready_; }
  STARTUPINFOW* startup() { return &startup_.StartupInfo; }

 private:
  HANDLE inherited_[3];
  std::vector<char> storage_;
  STARTUPINFOEXW startup_{};
  bool ready_ = false;
};

/// Starts the child suspended, puts it in `job` and guards it before it runs a single
/// instruction, so that nothing it starts can leave the job, nor a stop miss it.
OwnedHandle startInJob(const InterpreterProgram& program, const std::vector<std::string>& arguments,
                       const ChildStreams& streams, HANDLE job,
                       std::optional<JobEndedOnStop>& guard) {
  const std::wstring path = wideOf(program.path);
  std::wstring commandLine = wideOf(interpreterCommandLine(program.path, arguments));
  StartSettings settings(streams);
  if (!settings.ready()) failToStart(program);
  PROCESS_INFORMATION started{};
  const StopsHeld held;
  if (!CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                      CREATE_SUSPENDED | CREATE_NO_WINDOW | CREATE_UNICODE_ENVIRONMENT |
                          EXTENDED_STARTUPINFO_PRESENT,
                      nullptr, nullptr, settings.startup(), &started))
    failToStart(program);
  OwnedHandle child(started.hProcess);
  const OwnedHandle thread(started.hThread);
  if (!AssignProcessToJobObject(job, child.get())) {
    const DWORD error = GetLastError();
    TerminateProcess(child.get(), 1);
    program.failToStart(windowsReason(error));
  }
  guard.emplace(job, child.get());
  ResumeThread(thread.get());
  return child;
}

/// Passes what the child writes to `pipe` on to the run's `handle`, line by line through
/// plainText, so that not one byte of it reaches the sysop's console, mail or log raw.
void relay(HANDLE pipe, HANDLE handle) {
  LineRelay lines([handle](std::string_view line) { writeText(handle, plainText(line) + "\n"); });
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(pipe, buffer, sizeof buffer, &got, nullptr) && got > 0)
    lines.take(std::string_view(buffer, got));
  lines.finish();
}

}  // namespace

void WindowsInterpreter::run(const InterpreterProgram& program,
                             const std::vector<std::string>& arguments,
                             const std::function<void()>& meanwhile) {
  auto [output, childOutput] = pipeFor(program);
  auto [errors, childErrors] = pipeFor(program);
  ChildStreams streams{nulFor(program), std::move(childOutput), std::move(childErrors)};
  const OwnedHandle job = jobFor(program);
  std::optional<JobEndedOnStop> guard;
  const OwnedHandle child = startInJob(program, arguments, streams, job.get(), guard);
  streams = {};  // so that the pipes end when the child and what it started do
  DWORD exitCode = 0;
  {
    // Both at once: a child that fills one pipe while the run reads the other would wait on it.
    const std::jthread outputRelay(relay, output.get(), GetStdHandle(STD_OUTPUT_HANDLE));
    const std::jthread errorRelay(relay, errors.get(), GetStdHandle(STD_ERROR_HANDLE));
    meanwhile();
  }
  WaitForSingleObject(child.get(), INFINITE);
  GetExitCodeProcess(child.get(), &exitCode);
  guard.reset();
  // The board's own interpreter reports no reliable exit status: only the helper's is examined.
  if (program.kind == InterpreterProgram::Kind::listingHelper && exitCode != 0)
    throw RunFailure("listing helper " + program.path + " failed with exit status " +
                     std::to_string(exitCode));
}

}  // namespace tobulletin
