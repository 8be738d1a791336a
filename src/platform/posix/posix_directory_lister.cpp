/*
 * Reads directories through descriptors: openDirectory has PosixFileSystem resolve the path and
 * wraps the outcome, found or not, in an object that hands out names one at a time and the status
 * of a name on request. Statuses are looked up relative to the reader's descriptor, so they still
 * concern the same directory if its path is renamed meanwhile. Output goes to a replacement file
 * or to standard output behind one interface.
 */
#include "platform/posix/posix_directory_lister.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <ctime>
#include <optional>
#include <string_view>
#include <utility>

#include "base/host_path.h"
#include "platform/posix/directory_reader.h"
#include "platform/posix/write_all.h"

namespace tobulletin {
namespace {

LocalTime localTimeOf(const timespec& moment) {
  std::tm parts{};
  localtime_r(&moment.tv_sec, &parts);
  // tm counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1.
  return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min};
}

class PosixHostDirectory : public HostDirectory {
 public:
  PosixHostDirectory(const PosixFileSystem& files, std::string path,
                     std::optional<FoundDirectory> found)
      : files_(files), path_(std::move(path)) {
    // With nothing found, path_ stays as asked and reader_ empty, which the other methods take as
    // a missing directory.
    if (!found) return;
    path_ = std::move(found->path);
    reader_.emplace(found->fd.get());  // which opens a descriptor of its own
    reader_->requireListed({"directory", path_});
  }

  bool exists() const override { return reader_.has_value(); }
  const std::string& path() const override { return path_; }

  std::uint64_t bytesFree() const override {
    struct statvfs status;
    // A missing directory is answered for by the file system of the current one.
    const int got = reader_ ? fstatvfs(reader_->descriptor(), &status) : statvfs(".", &status);
    if (got != 0) return 0;
    // Widened before multiplying, so that the product cannot overflow a 32-bit type; 1000 blocks
    // of 4096 bytes give 4096000.
    return static_cast<std::uint64_t>(status.f_bavail) * status.f_frsize;
  }

  std::optional<std::string_view> nextName() override {
    if (!reader_) return std::nullopt;
    const std::optional<std::string_view> name = reader_->next();
    if (!name) reader_->requireListed({"directory", path_});
    return name;
  }

  std::optional<EntryStatus> statusOf(const std::string& name) override {
    if (!reader_) return std::nullopt;
    const std::optional<struct stat> status =
        files_.entryStatus(reader_->descriptor(), name, {"entry", joinPath(path_, name)});
    if (!status) return std::nullopt;
    return EntryStatus{S_ISDIR(status->st_mode), static_cast<std::uint64_t>(status->st_size),
                       localTimeOf(status->st_mtim)};
  }

 private:
  // Borrowed from the lister, which must outlive the directories it opens.
  const PosixFileSystem& files_;
  std::string path_;
  std::optional<DirectoryReader> reader_;
};

class StandardOutput : public ReplacementFile {
 public:
  void write(std::string_view bytes) override {
    writeAll(STDOUT_FILENO, bytes, FileName("standard output"));
  }
  // Nothing is left to commit or discard, since write has already sent the bytes out.
  void commit() override {}
  void discard() override {}
};

}  // namespace

std::unique_ptr<HostDirectory> PosixDirectoryLister::openDirectory(const std::string& path) {
  return std::make_unique<PosixHostDirectory>(files_, path, files_.openDirectory(path));
}

std::unique_ptr<ReplacementFile> PosixDirectoryLister::replaceOwnFile(const std::string& path,
                                                                      const FileName& file) {
  return files_.replaceOwnFile(path, file);
}

std::unique_ptr<ReplacementFile> PosixDirectoryLister::standardOutput() {
  return std::make_unique<StandardOutput>();
}

}  // namespace tobulletin
