#include "platform/windows/directory_lock.h"

#include <cstdio>

#include "platform/windows/windows_error.h"

namespace tobulletin {
namespace {

/// The mutex of the directory of `key` in the namespace `scope`: "Global\" reaches the runs of
/// every session, "Local\" those of the run's own, where the account may make no global one.
std::wstring mutexName(const FileKey& key, const wchar_t* scope) {
  wchar_t name[80];
  std::swprintf(name, sizeof name / sizeof name[0], L"%lstobulletin-%llx-%llx", scope,
                static_cast<unsigned long long>(key.first),
                static_cast<unsigned long long>(key.second));
  return name;
}

}  // namespace

WindowsDirectoryLock::WindowsDirectoryLock(const FileKey& key, const std::string& named,
                                           std::chrono::milliseconds patience) {
  for (const wchar_t* scope : {L"Global\\", L"Local\\"}) {
    mutex_ = OwnedHandle(CreateMutexW(nullptr, FALSE, mutexName(key, scope).c_str()));
    if (mutex_.valid()) break;
  }
  if (!mutex_.valid()) return;
  const std::string waiting = "waiting for another run that writes into " + named + " to end";
  const std::string holder = "another run that writes into " + named + " still holds its lock";
  // A run that ended holding it has abandoned it, which leaves it to the next.
  const auto tryOnce = [this, &named] {
    const DWORD got = WaitForSingleObject(mutex_.get(), 0);
    if (got == WAIT_OBJECT_0 || got == WAIT_ABANDONED) return true;
    if (got == WAIT_FAILED) failWithWindowsError("cannot lock", named, GetLastError());
    return false;
  };
  held_ = waitForTurn(tryOnce, patience, {.named = named, .waiting = waiting, .holder = holder});
}

WindowsDirectoryLock::~WindowsDirectoryLock() {
  if (held_) ReleaseMutex(mutex_.get());
}

}  // namespace tobulletin
