/*
 * Gathers print output in a fixed block and hands it to the replacement file whenever the block is
 * full. close() must follow the last print, since it alone writes the remainder and commits.
 */
#include "output/output_channel.h"

#include <algorithm>

namespace tobulletin {

OutputChannel::OutputChannel(std::unique_ptr<ReplacementFile> file)
    : PrintChannel(std::nullopt), file_(std::move(file)) {}

void OutputChannel::emit(std::string_view bytes) {
  while (!bytes.empty()) {
    // With 500 bytes held, a 20-byte piece gives 12 to this block and 8 to the next.
    const std::size_t taken = std::min(bytes.size(), kBlockSize - used_);
    bytes.copy(block_.data() + used_, taken);
    used_ += taken;
    bytes.remove_prefix(taken);
    if (used_ == kBlockSize) {
      file_->write({block_.data(), used_});
      used_ = 0;
    }
  }
}

void OutputChannel::close() {
  file_->write({block_.data(), used_});
  used_ = 0;
  file_->commit();
}

void OutputChannel::discard() {
  file_->discard();
}

std::unique_ptr<OutputChannel> openOutput(FileSystem& files, const std::string& path,
                                          const FileName& file, NameLookup lookup) {
  return std::make_unique<OutputChannel>(files.replaceFile(path, file, lookup));
}

}  // namespace tobulletin
