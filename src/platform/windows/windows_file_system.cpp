#include "platform/windows/windows_file_system.h"

#include <windows.h>

#include <optional>

#include "base/run_failure.h"
#include "platform/files/path_failure.h"
#include "platform/windows/device_name.h"
#include "platform/windows/directory_lock.h"
#include "platform/windows/directory_names.h"
#include "platform/windows/file_key.h"
#include "platform/windows/native_path.h"
#include "platform/windows/owned_handle.h"
#include "platform/windows/stop_guards.h"
#include "platform/windows/wide_text.h"
#include "platform/windows/windows_error.h"
#include "platform/windows/windows_open_files.h"

namespace tobulletin {
namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

bool isMissing(DWORD error) {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

/// A failure on `found`: named as written where it is missing, as found on disk otherwise.
[[noreturn]] void failOn(const FoundPath& found, std::string_view operation, DWORD error,
                         std::string_view after = {}) {
  const FileName& named = isMissing(error) ? found.written : found.found;
  failWithWindowsError(operation, named.described(), error, after);
}

/// Opens the file at `full` to read, sharing everything, so that the run never holds back a
/// program that writes or replaces it.
OwnedHandle openToRead(const std::wstring& full, DWORD flags) {
  return OwnedHandle(CreateFileW(longPathOf(full).c_str(), GENERIC_READ, kShareAll, nullptr,
                                 OPEN_EXISTING, flags, nullptr));
}

std::string lastNameOf(std::string_view path) {
  return std::string(path.substr(path.find_last_of("/\\") + 1));
}

/// Whether the output `path` names the device NUL, written in place. Any other device, a modem
/// or a printer that the system would open for any directory, is refused: a bulletin never goes
/// there.
bool isNul(const std::string& path, const FileName& file) {
  const std::optional<std::string> device = deviceOfName(lastNameOf(path));
  if (!device || *device == "NUL") return device.has_value();
  const FileName named = file.written.empty() ? file.at(path) : file;
  throw RunFailure("cannot create " + named.described() + ": it is a device (" + *device +
                   "), which the run never opens to write in place: name a file for it, or "
                   "NUL to write none");
}

/// A LockedDirectory that holds nothing, for an output that is written in place.
class NoLock : public LockedDirectory {};

}  // namespace

WindowsFileSystem::WindowsFileSystem(std::chrono::milliseconds holderPatience)
    : resolver_(fullPathOf(".")), holderPatience_(holderPatience) {
  // The run reads one player file after another: opened ahead, a file would wait for its turn
  // all the same, as Windows tells no read from memory apart.
  openFilesToSpare_ = 0;
}

std::unique_ptr<SequentialFile> WindowsFileSystem::openSequential(const std::string& path,
                                                                  const FileName& file,
                                                                  FileOrigin origin) {
  const FoundPath found = resolver_.resolve(path, file, NameLookup::anyLetterCase, "cannot open");
  // The run's own file is opened as itself: a link planted under its name is refused.
  const bool own = origin == FileOrigin::run;
  OwnedHandle handle =
      openToRead(found.full, FILE_FLAG_SEQUENTIAL_SCAN | (own ? FILE_FLAG_OPEN_REPARSE_POINT : 0));
  if (!handle.valid()) failOn(found, "cannot open", GetLastError());
  if (own) {
    FILE_ATTRIBUTE_TAG_INFO tag{};
    if (GetFileInformationByHandleEx(handle.get(), FileAttributeTagInfo, &tag, sizeof tag) &&
        (tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
      throw RunFailure("cannot open " + found.found.described() +
                       ": it is a link, which the run never follows to a file of its own: "
                       "remove it, and the next run makes the file anew");
  }
  return sequentialFile(std::move(handle), found.found);
}

std::unique_ptr<PositionedFile> WindowsFileSystem::openPositioned(const std::string& path,
                                                                  const FileName& file) {
  const FoundPath found = resolver_.resolve(path, file, NameLookup::anyLetterCase, "cannot open");
  OwnedHandle handle = openToRead(found.full, FILE_FLAG_RANDOM_ACCESS);
  if (handle.valid()) return positionedFile(std::move(handle), found.found);
  const DWORD error = GetLastError();
  if (isMissing(error)) return nullptr;
  failOn(found, "cannot open", error);
}

FoundPath WindowsFileSystem::resolveTarget(const std::string& path, const FileName& file,
                                           NameLookup lookup) {
  if (path.empty() || path.back() == '/' || path.back() == '\\') {
    const FileName named = file.written.empty() ? file.at(path) : file;
    throw RunFailure("cannot create " + named.described() + ": its last name is empty");
  }
  return resolver_.resolve(path, file, lookup, "cannot create");
}

std::unique_ptr<ReplacementFile> WindowsFileSystem::replaceFile(const std::string& path,
                                                                const FileName& file,
                                                                NameLookup lookup) {
  if (isNul(path, file)) return nulDeviceFile(file.written.empty() ? file.at(path) : file);
  const FoundPath target = resolveTarget(path, file, lookup);
  const DWORD attributes = GetFileAttributesW(longPathOf(target.full).c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
    throw RunFailure("cannot create " + target.found.described() + ": it is a directory");
  // The board's lock has cleared the start directory of leftovers already; an output directory
  // elsewhere is cleared here, under its own lock.
  if (shownFrom(resolver_.start(), target.directory) != ".")
    removeAbandonedTemporaries(target.directory);
  return createReplacement(target.directory, target.full, target.found, holderPatience_);
}

FileIdentity WindowsFileSystem::identifyReplacement(const std::string& path, const FileName& file,
                                                    NameLookup lookup) {
  if (isNul(path, file))
    return {.foundPath = path,
            .exists = true,
            .name = lastNameOf(path),
            .directoryPath = {},
            .inPlace = true,
            .cannotReplace = {},
            .cannotWrite = {}};
  const FoundPath target = resolveTarget(path, file, lookup);
  DWORD error = 0;
  const std::optional<FileKey> directory = keyOfPath(target.directory, error);
  if (!directory) failOn(target, "cannot create", error);
  const std::optional<FileKey> existing = keyOfPath(target.full, error);
  if (!existing && !isMissing(error)) failOn(target, "cannot create", error);
  const DWORD attributes = GetFileAttributesW(longPathOf(target.full).c_str());
  const bool isDirectory =
      existing && attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
  const bool readOnly = existing && !isDirectory && attributes != INVALID_FILE_ATTRIBUTES &&
                        (attributes & FILE_ATTRIBUTE_READONLY);
  const std::string named = target.found.described();
  return {.foundPath = target.found.onDisk(),
          .exists = existing.has_value(),
          .file = existing.value_or(FileKey{}),
          .directory = *directory,
          .name = target.name,
          .directoryPath = target.directoryShown,
          .cannotReplace = isDirectory ? "cannot create " + named + ": it is a directory" : "",
          .cannotWrite = readOnly ? "cannot replace " + named +
                                        ": it is read-only: clear that (attrib -R " +
                                        utf8OfWide(target.full) + ")"
                                  : ""};
}

std::unique_ptr<LockedDirectory> WindowsFileSystem::lockDirectoryOf(const std::string& path,
                                                                    const FileName& file,
                                                                    NameLookup lookup) {
  if (isNul(path, file)) return std::make_unique<NoLock>();
  const FoundPath target = resolveTarget(path, file, lookup);
  DWORD error = 0;
  const std::optional<FileKey> key = keyOfPath(target.directory, error);
  if (!key) failOn(target, "cannot create", error);
  return std::make_unique<WindowsDirectoryLock>(*key, "directory " + utf8OfWide(target.directory));
}

bool WindowsFileSystem::removeFile(const std::string& path, const FileName& file,
                                   MissingFile missing) {
  const FoundPath found = resolver_.resolve(path, file, NameLookup::anyLetterCase, "cannot remove");
  // A link is removed itself, never what it leads to.
  if (DeleteFileW(longPathOf(found.full).c_str())) return true;
  const DWORD error = GetLastError();
  if (isMissing(error) && missing == MissingFile::isFine) return false;
  failOn(found, "cannot remove", error);
}

std::unique_ptr<RemovalOnStop> WindowsFileSystem::removeOnStop(const std::string& path) {
  return std::make_unique<FileDeletedOnStop>(longPathOf(fullPathOf(path)));
}

void WindowsFileSystem::changeDirectory(const std::string& path) {
  if (path.empty()) {
    if (!SetCurrentDirectoryW(resolver_.start().c_str()))
      failWithWindowsError("cannot return to", startDirectoryNamed(), GetLastError());
    return resolver_.entered(resolver_.start());
  }
  // A failure says where it looked, since a relative path depends on where the run started.
  const bool relative = isRelativePath(path);
  const std::string current = utf8OfWide(resolver_.current());
  const std::string where =
      relative ? (resolver_.shownCurrent() == "." ? path : resolver_.shownCurrent() + "\\" + path) +
                     " in " + current
               : path;
  const FoundPath entered = resolver_.resolve(path, FileName("directory", where),
                                              NameLookup::anyLetterCase, "cannot enter");
  if (!SetCurrentDirectoryW(entered.full.c_str()))
    failOn(entered, "cannot enter", GetLastError(),
           relative && resolver_.shownCurrent() == "."
               ? "; a run starts in the game's directory, or in the one named with -C"
               : "");
  resolver_.entered(entered.full);
}

void WindowsFileSystem::readNamesAhead(const std::string& path) {
  // A hint only: what fails here fails again, and is named, where the run enters the directory.
  try {
    resolver_.readNamesAhead(
        resolver_.resolve(path, "directory", NameLookup::anyLetterCase, "cannot list").full);
  } catch (const RunFailure&) {
  }
}

std::vector<std::string> WindowsFileSystem::directoryNames(const std::string& path) {
  try {
    DWORD error = 0;
    return namesIn(
               resolver_.resolve(path, "directory", NameLookup::anyLetterCase, "cannot list").full,
               error)
        .value_or(std::vector<std::string>());
  } catch (const RunFailure&) {
    return {};  // the cause that asked for them stands without them
  }
}

}  // namespace tobulletin
