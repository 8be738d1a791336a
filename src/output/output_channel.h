#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "output/print_channel.h"
#include "platform/files/file_system.h"

namespace tobulletin {

/// Print lines into a file that replaces an earlier one only when it is complete. Bytes are
/// collected in 512-byte blocks, so a bulletin is written a block at a time, never byte by byte.
class OutputChannel : public PrintChannel {
 public:
  explicit OutputChannel(std::unique_ptr<ReplacementFile> file);

  /// Writes out the last block and puts the file in place of the old one.
  void close();
  /// Drops everything written; the old file stays as it was.
  void discard();

 private:
  static constexpr std::size_t kBlockSize = 512;
  void emit(std::string_view bytes) override;

  std::unique_ptr<ReplacementFile> file_;
  std::array<char, kBlockSize> block_{};
  std::size_t used_ = 0;
};

/// Starts a new file for `path`: the host's form of a path the board wrote, each name of which
/// is looked up without regard to letter case, or a path of the host used as written, as
/// `lookup` says; `file` names it in failure messages.
std::unique_ptr<OutputChannel> openOutput(FileSystem& files, const std::string& path,
                                          const FileName& file, NameLookup lookup);

}  // namespace tobulletin
