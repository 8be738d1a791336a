#pragma once

// For the Windows platform's tests: the test program run again as a child that does one step of
// a test in a process of its own, on a console of its own, which a stop may end.

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace tobulletin::testing {

/// The environment variable that tells a run of the test program that it is a child, and what
/// it is to do; the child's test is skipped in every other run.
inline constexpr wchar_t kChildVariable[] = L"TOBULLETIN_TEST_CHILD";

/// What the child was asked to do, empty in a run that is no child's.
inline std::wstring childTask() {
  wchar_t task[256];
  const DWORD length = GetEnvironmentVariableW(kChildVariable, task, 256);
  return length > 0 && length < 256 ? std::wstring(task, length) : std::wstring();
}

/// What a child run of the test program left: its exit status and what it wrote to standard
/// error.
struct ChildEnd {
  DWORD status = 0;
  std::string errors;
};

/// A pseudo console (the system's since Windows 10 1809, and Wine's), which gives a child a
/// real console without a window: GetConsoleMode, the screen buffer and Ctrl+C work there as on
/// a sysop's console, even where the tests run redirected. Called through the system's library,
/// since the compiler's headers declare it only for programs that need that Windows.
class PseudoConsole {
 public:
  PseudoConsole() {
    const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    const auto create = reinterpret_cast<HRESULT(WINAPI*)(COORD, HANDLE, HANDLE, DWORD, void**)>(
        reinterpret_cast<void*>(GetProcAddress(kernel, "CreatePseudoConsole")));
    close_ = reinterpret_cast<void(WINAPI*)(void*)>(
        reinterpret_cast<void*>(GetProcAddress(kernel, "ClosePseudoConsole")));
    HANDLE inputRead = nullptr;
    HANDLE outputWrite = nullptr;
    if (create == nullptr || close_ == nullptr || !CreatePipe(&inputRead, &input_, nullptr, 0) ||
        !CreatePipe(&output_, &outputWrite, nullptr, 0) ||
        create(COORD{80, 25}, inputRead, outputWrite, 0, &console_) != S_OK)
      console_ = nullptr;
    if (inputRead != nullptr) CloseHandle(inputRead);
    if (outputWrite != nullptr) CloseHandle(outputWrite);
    // What the console sends on is not looked at, but must be read, or the console would wait.
    // The reader is left to the end of the process: a process the console started (Wine's
    // desktop, which outlives it) may hold the pipe, so that it never ends.
    std::thread([output = output_] {
      char buffer[4096];
      DWORD got = 0;
      while (output != nullptr && ReadFile(output, buffer, sizeof buffer, &got, nullptr) &&
             got > 0) {
      }
    }).detach();
  }
  ~PseudoConsole() {
    if (console_ != nullptr) close_(console_);
    if (input_ != nullptr) CloseHandle(input_);
  }
  PseudoConsole(const PseudoConsole&) = delete;
  PseudoConsole& operator=(const PseudoConsole&) = delete;

  void* handle() const { return console_; }
  /// Types `keys` on the console, as a sysop at its keyboard would.
  void type(std::string_view keys) const {
    DWORD written = 0;
    WriteFile(input_, keys.data(), static_cast<DWORD>(keys.size()), &written, nullptr);
  }

 private:
  void* console_ = nullptr;
  void(WINAPI* close_)(void*) = nullptr;
  HANDLE input_ = nullptr;
  HANDLE output_ = nullptr;  // the reader's
};

/// Runs this test program again with `arguments` after its name, on a pseudo console of its
/// own (so that a Ctrl+C there reaches it alone, and so that it can write to a real console
/// and read it back through CONOUT$), with kChildVariable set to `task` and its standard output
/// and error into `errorsFile`; `typed` is typed on that console once the child has started.
/// Waits for it to end.
inline ChildEnd runChild(const std::wstring& task, const std::wstring& arguments,
                         const std::filesystem::path& errorsFile, std::string_view typed = {}) {
  ChildEnd end;
  const PseudoConsole console;
  if (console.handle() == nullptr) {
    ADD_FAILURE() << "no pseudo console: error " << GetLastError();
    return end;
  }
  SIZE_T size = 0;
  InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
  std::vector<char> storage(size);
  const auto attributes = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage.data());
  InitializeProcThreadAttributeList(attributes, 1, 0, &size);
  constexpr DWORD_PTR kPseudoConsoleAttribute = 0x20016;  // PROC_THREAD_ATTRIBUTE_PSEUDOCONSOLE
  UpdateProcThreadAttribute(attributes, 0, kPseudoConsoleAttribute, console.handle(), sizeof(void*),
                            nullptr, nullptr);
  wchar_t program[MAX_PATH];
  GetModuleFileNameW(nullptr, program, MAX_PATH);
  std::wstring commandLine = L"\"" + std::wstring(program) + L"\" " + arguments;
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  const HANDLE errors = CreateFileW(errorsFile.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherited,
                                    CREATE_ALWAYS, 0, nullptr);
  STARTUPINFOEXW startup{};
  startup.StartupInfo.cb = sizeof startup;
  startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  startup.StartupInfo.hStdOutput = errors;
  startup.StartupInfo.hStdError = errors;
  startup.lpAttributeList = attributes;
  SetEnvironmentVariableW(kChildVariable, task.c_str());
  PROCESS_INFORMATION started{};
  const BOOL made = CreateProcessW(program, commandLine.data(), nullptr, nullptr, TRUE,
                                   EXTENDED_STARTUPINFO_PRESENT, nullptr, nullptr,
                                   &startup.StartupInfo, &started);
  SetEnvironmentVariableW(kChildVariable, nullptr);
  CloseHandle(errors);
  DeleteProcThreadAttributeList(attributes);
  if (!made) {
    ADD_FAILURE() << "cannot start the test program again: error " << GetLastError();
    return end;
  }
  if (!typed.empty()) console.type(typed);
  WaitForSingleObject(started.hProcess, INFINITE);
  GetExitCodeProcess(started.hProcess, &end.status);
  CloseHandle(started.hThread);
  CloseHandle(started.hProcess);
  std::ifstream written(errorsFile, std::ios::binary);
  end.errors.assign(std::istreambuf_iterator<char>(written), std::istreambuf_iterator<char>());
  return end;
}

}  // namespace tobulletin::testing
