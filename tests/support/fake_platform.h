#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/files/file_system.h"
#include "platform/process/command_interpreter.h"
#include "platform/terminal/console.h"
#include "run/platform_services.h"

namespace tobulletin::testing {

/// A file read from start to end, held in memory; counts its reads.
class StringSequentialFile : public SequentialFile {
 public:
  explicit StringSequentialFile(std::string content, std::string path = {})
      : content_(std::move(content)), path_(std::move(path)) {}
  std::size_t read(char* buffer, std::size_t size) override;
  const std::string& path() const override { return path_; }
  int reads = 0;

 private:
  std::string content_;
  std::string path_;
  std::size_t position_ = 0;
};

class FakeFileSystem;

/// A file read at offsets, held in memory; counts its reads. One that a FakeFileSystem opened
/// is counted there while it is open.
class StringPositionedFile : public PositionedFile {
 public:
  explicit StringPositionedFile(std::string content, std::string path = {},
                                FakeFileSystem* openedBy = nullptr);
  ~StringPositionedFile() override;
  std::size_t readAt(std::uint64_t offset, char* buffer, std::size_t size) override;
  /// Nothing while its file system holds its path in notInMemory.
  std::optional<std::size_t> readAtIfInMemory(std::uint64_t offset, char* buffer,
                                              std::size_t size) override;
  /// Noted in its file system's fetchedAhead, and takes its path out of notInMemory.
  void fetchAhead(std::uint64_t offset, std::size_t size) override;
  const std::string& path() const override { return path_; }
  int reads = 0;

 private:
  std::string content_;
  std::string path_;
  FakeFileSystem* openedBy_;
};

/// An in-memory board. Paths are kept as written, relative to the board's top, with the
/// current directory in front, and files found are named so; it logs what was opened and
/// removed so tests can assert it.
class FakeFileSystem : public FileSystem {
 public:
  FakeFileSystem() { spareOpenFiles(1000); }
  std::map<std::string, std::string> files;
  std::set<std::string> directories{""};
  std::string currentDirectory;
  std::vector<std::string> log;         // "open PATH", "remove PATH", "replace PATH", "cd PATH",
                                        // "cd start", "lock DIRECTORY", "unlock DIRECTORY"
  std::vector<std::size_t> writeSizes;  // of every write into a replacement file
  bool failWrites = false;              // a full disk: every write into a replacement fails
  bool failDiscards = false;            // a device error while a replacement is dropped
  std::multiset<std::string> removedOnStop;   // what a stop would remove now, by full path
  std::set<std::string> readOnlyDirectories;  // where a new file cannot be made (EACCES)
  std::size_t positionedOpen = 0;             // files from openPositioned open now
  std::size_t mostPositionedOpen = 0;         // the most of them open at once
  std::vector<std::string> fetchedAhead;      // "PATH OFFSET SIZE" of every fetchAhead
  std::set<std::string> notInMemory;          // files a read must wait for, until fetched

  /// Logged as "open PATH", whoever's file it is.
  std::unique_ptr<SequentialFile> openSequential(const std::string& path, const FileName& file,
                                                 FileOrigin origin) override;
  std::unique_ptr<PositionedFile> openPositioned(const std::string& path,
                                                 const FileName& file) override;
  /// Logged as "replace PATH", or as "replace host PATH" for a path looked up as written.
  std::unique_ptr<ReplacementFile> replaceFile(const std::string& path, const FileName& file,
                                               NameLookup lookup) override;
  /// Logged as "identify PATH"; a file's identity is its full path, as the fake has no links.
  FileIdentity identifyReplacement(const std::string& path, const FileName& file,
                                   NameLookup lookup) override;
  /// Logged as "lock DIRECTORY" ("." for the top), and as "unlock DIRECTORY" when the guard goes.
  std::unique_ptr<LockedDirectory> lockDirectoryOf(const std::string& path, const FileName& file,
                                                   NameLookup lookup) override;
  /// Logged as "remove PATH", or as "remove if present PATH" where a missing file is fine.
  bool removeFile(const std::string& path, const FileName& file, MissingFile missing) override;
  /// Holds the full path in removedOnStop while the guard lives.
  std::unique_ptr<RemovalOnStop> removeOnStop(const std::string& path) override;
  /// Logged as "cd PATH", and as "cd start" for the way back.
  void changeDirectory(const std::string& path) override;
  /// Logged as "names ahead PATH"; the fake looks no names up.
  void readNamesAhead(const std::string& path) override { log.push_back("names ahead " + path); }
  /// The last names of the files and directories just below `path`, in order.
  std::vector<std::string> directoryNames(const std::string& path) override;
  /// What openFilesToSpare answers.
  void spareOpenFiles(std::size_t count) { openFilesToSpare_ = count; }

  std::string fullPath(const std::string& path) const;

 private:
  /// The directory of `path`'s file, which must exist.
  std::string directoryOf(const std::string& path, const FileName& file) const;
};

/// Console text and diagnostics captured as strings; the pause returns at once.
class FakeConsole : public Console {
 public:
  std::string text;
  std::vector<std::string> diagnostics;
  bool cleared = false;
  std::chrono::milliseconds pausedFor{0};

  void write(std::string_view bytes) override { text += bytes; }
  void clear() override { cleared = true; }
  void diagnose(std::string_view line) override { diagnostics.emplace_back(line); }
  void pauseForKey(std::chrono::milliseconds limit) override { pausedFor = limit; }
};

/// Stands in for the child process: `onRun` does what the interpreter would, and throws for a
/// listing helper that fails.
class FakeInterpreter : public CommandInterpreter {
 public:
  std::vector<std::vector<std::string>> calls;  // the program's path, then its arguments
  std::vector<InterpreterProgram::Kind> kinds;  // of each call
  std::function<void()> onRun;

  void run(const InterpreterProgram& program, const std::vector<std::string>& arguments,
           const std::function<void()>& meanwhile) override;
};

struct FakePlatform {
  FakeFileSystem files;
  FakeConsole console;
  FakeInterpreter interpreter;
  std::vector<std::string> lockedWith;  // the files the run had opened when it took the lock
  PlatformServices services{files, console, interpreter, [this] { lockedWith = files.log; },
                            {},    "helper"};
};

}  // namespace tobulletin::testing
