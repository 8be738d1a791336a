#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/file_name.h"

namespace tobulletin {

/// A file read from its start to its end in blocks.
class SequentialFile {
 public:
  virtual ~SequentialFile() = default;
  /// Fills up to `size` bytes; 0 means the physical end. Throws RunFailure on a read error.
  virtual std::size_t read(char* buffer, std::size_t size) = 0;
  /// Where the file stands on disk, from the start directory, as failure messages name it.
  virtual const std::string& path() const = 0;
};

/// A file read at chosen offsets.
class PositionedFile {
 public:
  virtual ~PositionedFile() = default;
  /// Reads up to `size` bytes at `offset`; fewer only where the file ends. Throws RunFailure.
  virtual std::size_t readAt(std::uint64_t offset, char* buffer, std::size_t size) = 0;
  /// As readAt, but only while the bytes are in memory: nothing when the read would have to
  /// wait for the disk, or when the system cannot tell.
  virtual std::optional<std::size_t> readAtIfInMemory(std::uint64_t /*offset*/, char* /*buffer*/,
                                                      std::size_t /*size*/) {
    return std::nullopt;
  }
  /// Has the disk fetch `size` bytes at `offset` now, so that a readAt of them later finds them
  /// in memory. A hint only: it never fails and never waits for the disk.
  virtual void fetchAhead(std::uint64_t /*offset*/, std::size_t /*size*/) {}
  /// Where the file stands on disk, from the start directory, as failure messages name it.
  virtual const std::string& path() const = 0;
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

/// While it lives, a stop of the run removes a file the run has made; when it goes, the file is
/// the run's to keep or remove.
class RemovalOnStop {
 public:
  virtual ~RemovalOnStop() = default;
};

/// While it lives, the run holds its lock on a directory that it writes into; when it goes,
/// another run may write there.
class LockedDirectory {
 public:
  virtual ~LockedDirectory() = default;
};

/// A file's identity on the machine: its device and inode.
using FileKey = std::pair<std::uint64_t, std::uint64_t>;

/// How the names of a path are matched on disk.
enum class NameLookup {
  anyLetterCase,  // each name in any ASCII letter case: a path as the board writes it
  asWritten,      // each name exactly as written: a path of the host as the sysop gave it
};

/// Where a replacement would put its file, found without making or changing anything.
struct FileIdentity {
  std::string foundPath;      // as it stands on disk, or would, from the start directory
  bool exists = false;        // there is a file (or a directory) of that name to be replaced
  FileKey file{};             // when it exists
  FileKey directory{};        // the directory it lies in, or would be made in
  std::string name;           // its name there: as on disk, or as it would be made
  std::string directoryPath;  // that directory, from the start directory
  bool inPlace = false;       // a device or a FIFO, written where it is and never replaced
  std::string cannotReplace;  // why no file can take its place (it is a directory), as the
                              // replacement's failure reads; empty when one can
  std::string cannotWrite;    // why the run could not make it in its directory, or write it in
                              // place (a directory it may not write, a read-only file system),
                              // as the run's failure would read; empty when it can
};

/// Whose file a read opens.
enum class FileOrigin {
  board,  // the board's: a link there is followed by the root rule's and the trust's checks
  run,    // one the run had made for itself (the listing): a link there is refused
};

/// What a missing file means to a removal.
enum class MissingFile {
  fails,   // the file was the run's to remove, so its absence is a failure
  isFine,  // the removal only makes sure it is gone
};

/// Everything the run asks of the file system. Paths use '/' and are relative to the current
/// directory; each component is matched without regard to ASCII letter case, because the
/// board's data come from a file system that tells no case apart. A failure names the file by
/// the FileName given with its path for as long as it is not found, and as it stands on disk,
/// from the start directory ("player file users/bob.dat"), once it is, a DOS path on a drive
/// keeping its words beside that (see FileName::at): "cannot open <file>: <reason>". Abstract so
/// tests can use an in-memory board; the hints have bodies that do nothing.
class FileSystem {
 public:
  virtual ~FileSystem() = default;
  /// Throws RunFailure when the file cannot be opened, and, for a file of the board's in a run
  /// as root, when another account could change it: it is the configuration, which tells the
  /// run where to write.
  virtual std::unique_ptr<SequentialFile> openSequential(const std::string& path,
                                                         const FileName& file,
                                                         FileOrigin origin) = 0;
  /// Opens a file for reading at offsets only; nullptr when there is no such file. Throws on any
  /// other failure; what cannot be read at an offset (a directory, a FIFO, a terminal) throws at
  /// its first read. The open never waits, as for a FIFO.
  virtual std::unique_ptr<PositionedFile> openPositioned(const std::string& path,
                                                         const FileName& file) = 0;
  /// Starts the replacement of `path`, its names looked up as `lookup` says; throws RunFailure
  /// when it cannot be created.
  virtual std::unique_ptr<ReplacementFile> replaceFile(const std::string& path,
                                                       const FileName& file, NameLookup lookup) = 0;
  /// Finds the file that replaceFile would replace for `path`, following links as it would, and
  /// changes nothing. Throws RunFailure where the replacement would fail on the way (a directory
  /// that is missing).
  virtual FileIdentity identifyReplacement(const std::string& path, const FileName& file,
                                           NameLookup lookup) = 0;
  /// Locks the directory that the replacement of `path` (found as identifyReplacement finds
  /// it) renames its file into, until the returned guard goes, so that runs writing there take
  /// turns. Another run's lock is waited for, a bounded time; one held only by accounts that
  /// may not write the directory is passed over. Where the file system cannot lock, or the run
  /// may not read the directory, the guard holds nothing. Throws RunFailure, naming the
  /// directory, when the wait runs out.
  virtual std::unique_ptr<LockedDirectory> lockDirectoryOf(const std::string& path,
                                                           const FileName& file,
                                                           NameLookup lookup) = 0;
  /// Removes the name `path`; a symbolic link there is removed, not what it points to. False
  /// when there is no such file and `missing` lets that be; throws on any other failure.
  virtual bool removeFile(const std::string& path, const FileName& file, MissingFile missing) = 0;
  /// Has a stop remove `path`, a file of the run's own in the current directory, by the name
  /// as written, until the returned guard goes; the run stays in that directory meanwhile.
  virtual std::unique_ptr<RemovalOnStop> removeOnStop(const std::string& path) = 0;
  /// Makes the directory `path` current; the empty path makes the directory the run started in
  /// current again, whatever the changes on the way went through (a symbolic link's ".." is the
  /// target's parent, not the start directory).
  virtual void changeDirectory(const std::string& path) = 0;
  void returnToStart() { changeDirectory({}); }
  /// The names in the directory `path` (".": the current one) as they stand on disk, for a cause
  /// that offers them. It fails nothing: a directory that cannot be listed has no names here.
  virtual std::vector<std::string> directoryNames(const std::string& path) = 0;
  /// A hint: reads the names of the directory `path` for the lookups there after a
  /// changeDirectory into it, while the run waits on something else. It fails nothing: a
  /// directory that cannot be entered or listed fails where the run enters it or looks a name
  /// up there.
  virtual void readNamesAhead(const std::string& /*path*/) {}
  /// How many files the run may hold open at once, besides the few of its own that any run
  /// holds, within the process's limit on open files; none where the implementation tells none.
  std::size_t openFilesToSpare() const { return openFilesToSpare_; }

 protected:
  std::size_t openFilesToSpare_ = 0;
};

}  // namespace tobulletin
