#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "base/file_name.h"
#include "platform/files/file_system.h"

namespace tobulletin {

/// Reads text fields from a file read from start to end: the rule shared by the configuration
/// file and the directory listing. The data end at the file's end or at its first Ctrl-Z.
class FieldReader {
 public:
  /// `named` names the file in failure messages.
  FieldReader(SequentialFile& file, FileName named);

  /// The next field, valid until the next read. Throws RunFailure when the data end before the
  /// field begins, or when the field collects more than 32,766 bytes.
  std::string_view readInputField();

  /// True when the next read would meet the end of the data; consumes nothing.
  bool atEndOfData();

  /// True when no field is left: the data end, or hold nothing but blanks up to their end.
  /// Consumes the blanks, which the next read would skip.
  bool atEndOfFields();

  /// The line the next field starts on, counting from 1: one more than the line ends read.
  std::size_t line() const { return lineEnds_ + 1; }

 private:
  static constexpr std::size_t kBlockSize = 512;

  /// True while the data go on; reads the next block when the current one is used up.
  bool blockHasBytes();
  std::optional<char> next();
  void putBack();
  /// Collects the bytes up to the first of `stops` (a zero-terminated set), scanning block by
  /// block, so that the next read returns that byte (or meets the end of the data). NULs are
  /// dropped.
  void collectRun(const char* stops);
  void collectQuotedField();
  void collectUnquotedField();
  void collect(std::string_view bytes);
  /// After a CR or an LF that ends a line, consumes its partner (LF or CR) if it follows at once.
  void consumeLineEnd(char first);

  SequentialFile& file_;
  FileName named_;
  std::array<char, kBlockSize + 1> block_{};  // the data read, then a zero byte
  std::size_t position_ = 0;
  std::size_t filled_ = 0;
  bool ended_ = false;
  std::size_t lineEnds_ = 0;
  // The bytes of the field being read, which hold its value; kept to spare an allocation a field.
  std::string collected_;
};

}  // namespace tobulletin
