#include "platform/windows/windows_open_files.h"

#include <algorithm>
#include <limits>

#include "platform/windows/windows_error.h"

namespace tobulletin {
namespace {

// What one call reads or writes at most: a DWORD's worth, rounded down to whole blocks.
constexpr std::size_t kMostInOneCall = std::size_t{1} << 30;

DWORD sizeOfCall(std::size_t size) {
  return static_cast<DWORD>(std::min(size, kMostInOneCall));
}

class WindowsSequentialFile : public SequentialFile {
 public:
  WindowsSequentialFile(OwnedHandle handle, FileName file)
      : handle_(std::move(handle)), file_(std::move(file)), path_(file_.onDisk()) {}

  std::size_t read(char* buffer, std::size_t size) override {
    DWORD got = 0;
    if (!ReadFile(handle_.get(), buffer, sizeOfCall(size), &got, nullptr)) {
      const DWORD error = GetLastError();
      // A pipe's writer that has closed its end is the end of what it wrote.
      if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) return 0;
      failWithWindowsError("cannot read", file_.described(), error);
    }
    return got;
  }
  const std::string& path() const override { return path_; }

 private:
  OwnedHandle handle_;
  FileName file_;
  std::string path_;
};

class WindowsPositionedFile : public PositionedFile {
 public:
  WindowsPositionedFile(OwnedHandle handle, FileName file)
      : handle_(std::move(handle)), file_(std::move(file)), path_(file_.onDisk()) {}

  std::size_t readAt(std::uint64_t offset, char* buffer, std::size_t size) override {
    std::size_t done = 0;
    while (done < size) {
      // The offset goes with each call, so that no position is kept between reads.
      OVERLAPPED at{};
      const std::uint64_t from = offset + done;
      at.Offset = static_cast<DWORD>(from);
      at.OffsetHigh = static_cast<DWORD>(from >> 32);
      DWORD got = 0;
      if (!ReadFile(handle_.get(), buffer + done, sizeOfCall(size - done), &got, &at)) {
        const DWORD error = GetLastError();
        if (error == ERROR_HANDLE_EOF) break;
        failWithWindowsError("cannot read", file_.described(), error);
      }
      if (got == 0) break;
      done += got;
    }
    return done;
  }
  const std::string& path() const override { return path_; }

 private:
  OwnedHandle handle_;
  FileName file_;
  std::string path_;
};

class NulDeviceFile : public ReplacementFile {
 public:
  explicit NulDeviceFile(FileName file) : file_(std::move(file)) {
    handle_ = OwnedHandle(CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, 0, nullptr));
    if (!handle_.valid()) failWithWindowsError("cannot open", file_.described(), GetLastError());
  }
  void write(std::string_view bytes) override { writeAll(handle_.get(), bytes, file_); }
  void commit() override { handle_.reset(); }
  void discard() override { handle_.reset(); }

 private:
  FileName file_;
  OwnedHandle handle_;
};

}  // namespace

std::unique_ptr<SequentialFile> sequentialFile(OwnedHandle handle, FileName file) {
  return std::make_unique<WindowsSequentialFile>(std::move(handle), std::move(file));
}

std::unique_ptr<PositionedFile> positionedFile(OwnedHandle handle, FileName file) {
  return std::make_unique<WindowsPositionedFile>(std::move(handle), std::move(file));
}

std::unique_ptr<ReplacementFile> nulDeviceFile(FileName file) {
  return std::make_unique<NulDeviceFile>(std::move(file));
}

void writeAll(HANDLE handle, std::string_view bytes, const FileName& file) {
  while (!bytes.empty()) {
    DWORD written = 0;
    if (!WriteFile(handle, bytes.data(), sizeOfCall(bytes.size()), &written, nullptr))
      failWithWindowsError("cannot write", file.described(), GetLastError());
    // A write that takes nothing would take nothing again.
    if (written == 0) failWithWindowsError("cannot write", file.described(), ERROR_WRITE_FAULT);
    bytes.remove_prefix(written);
  }
}

}  // namespace tobulletin
