#include "platform/windows/windows_replacement.h"

#include <windows.h>

#include <array>
#include <optional>
#include <thread>

#include "base/run_failure.h"
#include "base/temporary_name.h"
#include "platform/windows/directory_names.h"
#include "platform/windows/native_path.h"
#include "platform/windows/owned_handle.h"
#include "platform/windows/stop_guards.h"
#include "platform/windows/unguessable_number.h"
#include "platform/windows/wide_text.h"
#include "platform/windows/windows_error.h"
#include "platform/windows/windows_open_files.h"

namespace tobulletin {
namespace {

constexpr int kAttempts = 100;
constexpr std::chrono::milliseconds kRetryStep{100};
/// What a new bulletin takes over from the old: not read-only, which no replacement gets past.
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                  FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

/// A collision with a name that stands already only costs another try.
std::wstring newTemporaryName() {
  std::array<unsigned char, kTemporaryRandomLength> random{};
  std::uint64_t number = unguessableNumber();
  for (unsigned char& byte : random) {
    byte = static_cast<unsigned char>(number);
    number >>= 8;
  }
  return wideOf(temporaryNameFrom(random));
}

/// The errors of a target that another program holds open without sharing its deletion.
bool isHeldOpen(DWORD error) {
  return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
         error == ERROR_UNABLE_TO_REMOVE_REPLACED;
}

bool exists(const std::wstring& full) {
  return GetFileAttributesW(longPathOf(full).c_str()) != INVALID_FILE_ATTRIBUTES;
}

class WindowsReplacementFile : public ReplacementFile {
 public:
  WindowsReplacementFile(std::wstring directory, std::wstring target, FileName file,
                         std::chrono::milliseconds holderPatience)
      : directory_(std::move(directory)),
        target_(std::move(target)),
        file_(std::move(file)),
        holderPatience_(holderPatience) {
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
      const std::wstring temporary = joinNative(directory_, newTemporaryName());
      // Shared for deletion alone: a stop may remove it, and no sweep, which opens what it
      // removes unshared, can open it while the run writes it.
      handle_ =
          OwnedHandle(CreateFileW(longPathOf(temporary).c_str(), GENERIC_WRITE, FILE_SHARE_DELETE,
                                  nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
      if (handle_.valid()) {
        temporary_ = temporary;
        removedOnStop_.emplace(longPathOf(temporary));
        return;
      }
      const DWORD error = GetLastError();
      if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) failToCreate(error);
    }
    failToCreate(ERROR_FILE_EXISTS);
  }

  ~WindowsReplacementFile() override { cleanUp(); }

  void write(std::string_view bytes) override {
    try {
      writeAll(handle_.get(), bytes, file_);
    } catch (const RunFailure&) {
      cleanUp();
      throw;
    }
  }

  void commit() override {
    // Once flushed, the bytes are on disk: what the close would report, the flush has.
    if (!FlushFileBuffers(handle_.get())) fail("cannot write", GetLastError());
    handle_.reset();
    // A reader that shares no deletion holds the target for as long as it reads; a caller's
    // door showing a bulletin lets go within moments.
    const auto giveUpAt = std::chrono::steady_clock::now() + holderPatience_;
    for (;;) {
      const DWORD error = putInPlace();
      if (error == 0) break;
      if (!isHeldOpen(error)) failToReplace(error);
      if (std::chrono::steady_clock::now() >= giveUpAt) failHeld();
      std::this_thread::sleep_for(kRetryStep);
    }
    removedOnStop_.reset();
    temporary_.clear();
  }

  void discard() override {
    const std::wstring temporary = temporary_;
    if (const DWORD error = cleanUp(); error != 0)
      failWithWindowsError("cannot remove", utf8OfWide(temporary), error);
  }

 private:
  /// One try at putting the temporary in place of the target; the error, or 0.
  DWORD putInPlace() {
    const std::wstring temporary = longPathOf(temporary_);
    const std::wstring target = longPathOf(target_);
    const DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
      if (MoveFileExW(temporary.c_str(), target.c_str(),
                      MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return 0;
      return GetLastError();
    }
    // The new file shows as the old one did (hidden, say, from a file list). ReplaceFileW
    // carries the attributes over itself, but Wine's does not.
    const DWORD kept = attributes & kKeptAttributes;
    SetFileAttributesW(temporary.c_str(), kept != 0 ? kept : FILE_ATTRIBUTE_NORMAL);
    // The old file goes under a temporary name of its own, which the sweep knows.
    const std::wstring backup = longPathOf(joinNative(directory_, newTemporaryName()));
    if (ReplaceFileW(target.c_str(), temporary.c_str(), backup.c_str(),
                     REPLACEFILE_IGNORE_MERGE_ERRORS | REPLACEFILE_IGNORE_ACL_ERRORS, nullptr,
                     nullptr)) {
      DeleteFileW(backup.c_str());
      return 0;
    }
    const DWORD error = GetLastError();
    // Where the new file could not be moved in, the old one may stand under the backup name.
    if (exists(target_))
      DeleteFileW(backup.c_str());
    else if (GetFileAttributesW(backup.c_str()) != INVALID_FILE_ATTRIBUTES)
      MoveFileExW(backup.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH);
    return error;
  }

  [[noreturn]] void failHeld() {
    cleanUp();
    const auto seconds = std::chrono::ceil<std::chrono::seconds>(holderPatience_).count();
    throw RunFailure("cannot replace " + file_.described() +
                     ": another program holds it open, and still did after " +
                     std::to_string(seconds) + (seconds == 1 ? " second" : " seconds") +
                     ": close what shows it (a caller's door, a viewer), then run again");
  }

  [[noreturn]] void failToReplace(DWORD error) {
    cleanUp();
    const DWORD attributes = GetFileAttributesW(longPathOf(target_).c_str());
    if (error == ERROR_ACCESS_DENIED && attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & FILE_ATTRIBUTE_READONLY))
      throw RunFailure("cannot replace " + file_.described() +
                       ": it is read-only: clear that (attrib -R " + utf8OfWide(target_) + ")");
    failWithWindowsError("cannot replace", file_.described(), error);
  }

  /// A creation the directory refuses is the directory's to answer for.
  [[noreturn]] void failToCreate(DWORD error) {
    const std::string named = file_.described();
    if (error == ERROR_ACCESS_DENIED)
      throw RunFailure(operationFailure(
          "cannot create", named,
          "cannot write in directory " + utf8OfWide(directory_) + ": " + windowsReason(error)));
    failWithWindowsError("cannot create", named, error);
  }

  [[noreturn]] void fail(std::string_view operation, DWORD error) {
    cleanUp();
    failWithWindowsError(operation, file_.described(), error);
  }

  /// The one clean-up, on every way out but a commit: closes the file and removes the
  /// temporary, if there is one. The error of a removal that failed, else 0.
  DWORD cleanUp() {
    handle_.reset();
    if (temporary_.empty()) return 0;
    const DWORD error = DeleteFileW(longPathOf(temporary_).c_str()) ? 0 : GetLastError();
    removedOnStop_.reset();
    temporary_.clear();
    return error;
  }

  std::wstring directory_;
  std::wstring target_;
  FileName file_;
  std::chrono::milliseconds holderPatience_;
  std::wstring temporary_;                          // the temporary's full path while it exists
  std::optional<FileDeletedOnStop> removedOnStop_;  // while temporary_ is set
  OwnedHandle handle_;
};

}  // namespace

std::unique_ptr<ReplacementFile> createReplacement(std::wstring directory, std::wstring target,
                                                   FileName file,
                                                   std::chrono::milliseconds holderPatience) {
  return std::make_unique<WindowsReplacementFile>(std::move(directory), std::move(target),
                                                  std::move(file), holderPatience);
}

void removeAbandonedTemporaries(const std::wstring& directory) {
  DWORD error = 0;
  const std::optional<std::vector<std::string>> names = namesIn(directory, error);
  if (!names) return;
  for (const std::string& name : *names) {
    if (!isTemporaryName(name)) continue;
    // Opened unshared, it opens only where no process holds it; a directory under such a name
    // is left alone, and a link goes itself, never what it leads to. It goes when this handle
    // closes.
    const OwnedHandle abandoned(CreateFileW(
        longPathOf(joinNative(directory, wideOf(name))).c_str(), DELETE, 0, nullptr, OPEN_EXISTING,
        FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
  }
}

}  // namespace tobulletin
