#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace tobulletin {

/// A file read from its start to its end in blocks.
class SequentialFile {
 public:
  virtual ~SequentialFile() = default;
  /// Fills up to `size` bytes; 0 means the physical end. Throws RunFailure on a read error.
  virtual std::size_t read(char* buffer, std::size_t size) = 0;
};

/// A file read at chosen offsets.
class PositionedFile {
 public:
  virtual ~PositionedFile() = default;
  /// Reads up to `size` bytes at `offset`; fewer only where the file ends. Throws RunFailure.
  virtual std::size_t readAt(std::uint64_t offset, char* buffer, std::size_t size) = 0;
};

/// A file that takes the place of an existing one only when it is complete: until commit()
/// nothing of the old file changes, and a replacement that is never committed leaves no trace.
class ReplacementFile {
 public:
  virtual ~ReplacementFile() = default;
  /// Throws RunFailure on a write error (a full disk, a quota, a device error).
  virtual void write(std::string_view bytes) = 0;
  /// Makes the written bytes durable and puts them in place of the target. Throws RunFailure.
  virtual void commit() = 0;
  /// Removes what was written without touching the target. Throws RunFailure.
  virtual void discard() = 0;
};

/// Everything the run asks of the file system. Paths use '/' and are relative to the current
/// directory; each component is matched without regard to ASCII letter case, because the
/// board's data come from a file system that tells no case apart. `kind` names the file in
/// failure messages ("cannot open <kind> <path>: <reason>"). Abstract so tests can use an
/// in-memory board.
class FileSystem {
 public:
  virtual ~FileSystem() = default;
  /// Throws RunFailure when the file cannot be opened.
  virtual std::unique_ptr<SequentialFile> openSequential(const std::string& path,
                                                         std::string_view kind) = 0;
  /// Opens for reading only; nullptr when there is no such file. Throws on any other failure.
  virtual std::unique_ptr<PositionedFile> openPositioned(const std::string& path,
                                                         std::string_view kind) = 0;
  /// Starts the replacement of `path`; throws RunFailure when it cannot be created.
  virtual std::unique_ptr<ReplacementFile> replaceFile(const std::string& path,
                                                       std::string_view kind) = 0;
  virtual void removeFile(const std::string& path, std::string_view kind) = 0;
  /// Removes `path` when there is such a file; false when there is none. Throws on any other
  /// failure.
  virtual bool removeFileIfPresent(const std::string& path, std::string_view kind) = 0;
  virtual void changeDirectory(const std::string& path) = 0;
};

}  // namespace tobulletin
