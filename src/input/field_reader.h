#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/files/file_system.h"

namespace tobulletin {

/// Reads text fields from a file read from start to end: the rule shared by the configuration
/// file and the directory listing. The data end at the file's end or at its first Ctrl-Z.
class FieldReader {
 public:
  /// `label` names the file in failure messages.
  FieldReader(SequentialFile& file, std::string label);

  /// The next field. Throws RunFailure when the data end before the field begins, or when the
  /// field collects more than 32,766 bytes.
  std::string readInputField();

  /// True when the next read would meet the end of the data; consumes nothing.
  bool atEndOfData();

 private:
  static constexpr std::size_t kBlockSize = 512;

  /// True while the data go on; reads the next block when the current one is used up.
  bool blockHasBytes();
  std::optional<char> next();
  void putBack();
  /// Collects the bytes up to the first for which `endsRun` holds, scanning block by block, so
  /// that the next read returns that byte (or meets the end of the data). NULs are dropped.
  template <typename EndsRun>
  void collectRun(EndsRun endsRun);
  void collectQuotedField();
  void collectUnquotedField();
  void collect(std::string_view bytes);
  /// After a CR or an LF that ends a line, consumes its partner (LF or CR) if it follows at once.
  void consumeLineEnd(char first);

  SequentialFile& file_;
  std::string label_;
  std::array<char, kBlockSize> block_{};
  std::size_t position_ = 0;
  std::size_t filled_ = 0;
  bool ended_ = false;
  std::string collected_;  // the bytes of the field being read; kept to spare an allocation a field
};

}  // namespace tobulletin
