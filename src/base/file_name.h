#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace tobulletin {

/// A file as a message names it for the sysop: its kind, the path as the board, the command line
/// or the disk gives it, and the host path a DOS path on a drive came to, which is where the
/// sysop must look. The one way a cause names a file.
struct FileName {
  FileName(const char* ofKind) : kind(ofKind) {}
  FileName(std::string_view ofKind, std::string asWritten = {}, std::string hostPath = {})
      : kind(ofKind), written(std::move(asWritten)), host(std::move(hostPath)) {}

  std::string_view kind;  // "colour bulletin": one of the program's own words, never read
  std::string written;    // empty: the path it is handed with, or none ("standard output")
  std::string host;       // beside a DOS path on a drive, in the disk's letter case once found;
                          // empty for any other path

  /// "colour bulletin C:\BBS\TOPTEN.ANS (/srv/bbs/BBS/TOPTEN.ANS)", "player file users/BOB.DAT".
  std::string described() const;
  /// The same file at `path`, as the run found it on disk: a DOS path on a drive keeps its
  /// written form, with `path`, in the letter case on disk, beside it.
  FileName at(std::string path) const {
    if (!host.empty()) return {kind, written, std::move(path)};
    return {kind, std::move(path)};
  }
  /// Where the file stands on disk, or would: the host path beside a DOS path, else the path.
  const std::string& onDisk() const { return host.empty() ? written : host; }
};

}  // namespace tobulletin
