/*
 * Makes runs on one board take turns through an exclusive lock on a file in the current directory.
 * The constructor does it all in order: open or create the file, check what was opened, wait for
 * the lock, then clear leftovers. The lock belongs to the handle kept in file_, so it lasts no
 * longer than that handle stays open.
 */
#include "platform/windows/board_lock.h"

#include <string>

#include "base/run_failure.h"
#include "platform/windows/native_path.h"
#include "platform/windows/wide_text.h"
#include "platform/windows/windows_error.h"
#include "platform/windows/windows_replacement.h"

namespace tobulletin {
namespace {

constexpr const char* kBoardLockName = ".tobulletin.lock";

}  // namespace

WindowsBoardLock::WindowsBoardLock(std::chrono::milliseconds patience) {
  const std::wstring here = fullPathOf(".");
  const std::wstring path = longPathOf(joinNative(here, wideOf(kBoardLockName)));
  const std::string named = std::string("board lock ") + kBoardLockName;
  // A link planted under its name is opened as itself, and refused, never followed.
  file_ = OwnedHandle(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT,
                                  nullptr));
  if (!file_.valid()) {
    // Read at once, because the attribute query below may overwrite the thread's last error.
    const DWORD error = GetLastError();
    // Denied access with no attributes to be read is taken as a file that could not be made, and
    // the run goes on without lock or cleanup. Denied access to a file that is there is a failure.
    if (error == ERROR_ACCESS_DENIED && GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES)
      return;
    failWithWindowsError("cannot open", named, error);
  }
  BY_HANDLE_FILE_INFORMATION information;
  if (!GetFileInformationByHandle(file_.get(), &information))
    failWithWindowsError("cannot open", named, GetLastError());
  if (information.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))
    throw RunFailure("cannot open " + named + ": not a regular file");
  const std::string holder =
      std::string("another run on this board still holds its lock ") + kBoardLockName;
  const auto tryOnce = [this, &named] {
    // The zeroed offset and a length of 1 lock the first byte, the same one for every run. Windows
    // allows a lock past the end of a file, so an empty file will do.
    OVERLAPPED whole{};
    if (LockFileEx(file_.get(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                   &whole))
      return true;
    const DWORD error = GetLastError();
    // These two errors mean that the lock is held elsewhere, so the attempt can be repeated; any
    // other would not go away by waiting.
    if (error != ERROR_LOCK_VIOLATION && error != ERROR_IO_PENDING)
      failWithWindowsError("cannot lock", named, error);
    return false;
  };
  waitForTurn(tryOnce, patience,
              {.named = kBoardLockName,
               .waiting = "waiting for another run on this board to end",
               .holder = holder});
  // What killed runs left here goes now; a temporary that any run still holds stays.
  removeAbandonedTemporaries(here);
}

}  // namespace tobulletin
