#include "platform/windows/file_key.h"

#include "platform/windows/native_path.h"
#include "platform/windows/owned_handle.h"

namespace tobulletin {

std::optional<FileKey> keyOf(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION information;
  if (!GetFileInformationByHandle(handle, &information)) return std::nullopt;
  return FileKey{information.dwVolumeSerialNumber,
                 (std::uint64_t{information.nFileIndexHigh} << 32) | information.nFileIndexLow};
}

std::optional<FileKey> keyOfPath(const std::wstring& full, DWORD& error) {
  // Opened only to read what the system tells of it, sharing everything, so that no holder of
  // the file is disturbed; a directory needs backup semantics to be opened at all.
  const OwnedHandle file(CreateFileW(longPathOf(full).c_str(), FILE_READ_ATTRIBUTES,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!file.valid()) {
    error = GetLastError();
    return std::nullopt;
  }
  const std::optional<FileKey> key = keyOf(file.get());
  error = key ? 0 : GetLastError();
  return key;
}

}  // namespace tobulletin
