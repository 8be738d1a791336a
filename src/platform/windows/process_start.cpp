/*
 * Carries out the command line's directory options: -C changes the process's directory, --drive is
 * only checked, and a failure of either ends in a RunFailure that names the option.
 */
#include "platform/windows/process_start.h"

#include <windows.h>

#include "base/run_failure.h"
#include "platform/windows/wide_text.h"
#include "platform/windows/windows_error.h"

namespace tobulletin {

void enterStartDirectory(const std::string& path) {
  if (!SetCurrentDirectoryW(wideOf(path).c_str()))
    failWithWindowsError("cannot enter", "directory " + path + ", given with -C", GetLastError());
}

void requireDriveDirectory(char letter, const std::string& directory) {
  const std::string named = directory + " of drive " + letter + ":, given with --drive";
  // A relative `directory` is looked up from the current directory, so this must run while that is
  // still the start directory.
  const DWORD attributes = GetFileAttributesW(wideOf(directory).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES)
    failWithWindowsError("cannot open directory", named, GetLastError());
  // The words of the other systems, where the name is a file's.
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
    throw RunFailure(operationFailure("cannot open directory", named, "Not a directory"));
}

}  // namespace tobulletin
