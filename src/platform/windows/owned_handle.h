#pragma once

#include <windows.h>

#include <utility>

namespace tobulletin {

/// A handle of the run's own, closed when it goes; INVALID_HANDLE_VALUE while it holds none.
class OwnedHandle {
 public:
  OwnedHandle() = default;
  explicit OwnedHandle(HANDLE handle) : handle_(handle ? handle : INVALID_HANDLE_VALUE) {}
  OwnedHandle(OwnedHandle&& other) noexcept : handle_(other.release()) {}
  OwnedHandle& operator=(OwnedHandle&& other) noexcept {
    if (this != &other) {
      reset();
      handle_ = other.release();
    }
    return *this;
  }
  ~OwnedHandle() { reset(); }

  bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return handle_; }
  HANDLE release() { return std::exchange(handle_, INVALID_HANDLE_VALUE); }
  /// Closes the handle; false where the close failed, as a file's last writes may.
  bool reset() {
    if (!valid()) return true;
    return CloseHandle(release()) != 0;
  }

 private:
  HANDLE handle_ = INVALID_HANDLE_VALUE;
};

}  // namespace tobulletin
