#include "input/field_reader.h"

#include "platform/run_failure.h"

namespace tobulletin {
namespace {

constexpr char kBlank = ' ';
constexpr char kCr = '\r';
constexpr char kLf = '\n';
constexpr char kQuote = '"';
constexpr char kComma = ',';
constexpr char kCtrlZ = 26;
constexpr std::size_t kLongestField = 32766;

/// The value of a field from the bytes collected for it.
std::string formValue(const std::string& collected) {
  const std::size_t start = collected.find_first_not_of(" \t");
  if (start == std::string::npos) return {};
  if (collected[start] == kQuote) {
    const std::size_t close = collected.find(kQuote, start + 1);
    const std::size_t end = close == std::string::npos ? collected.size() : close;
    return collected.substr(start + 1, end - start - 1);
  }
  const std::size_t last = collected.find_last_not_of(kBlank);
  return collected.substr(start, last + 1 - start);
}

}  // namespace

FieldReader::FieldReader(SequentialFile& file, std::string label)
    : file_(file), label_(std::move(label)) {}

std::optional<char> FieldReader::next() {
  if (ended_) return std::nullopt;
  if (position_ == filled_) {
    filled_ = file_.read(block_.data(), block_.size());
    position_ = 0;
  }
  if (filled_ == 0 || block_[position_] == kCtrlZ) {
    ended_ = true;
    return std::nullopt;
  }
  return block_[position_++];
}

// The byte read last is still in the block, so putting it back is a step back.
void FieldReader::putBack() {
  --position_;
}

bool FieldReader::atEndOfData() {
  if (!next()) return true;
  putBack();
  return false;
}

void FieldReader::collect(std::string& text, char byte) const {
  if (byte == '\0') return;
  if (text.size() == kLongestField) throw RunFailure("field longer than 32,766 bytes in " + label_);
  text += byte;
}

void FieldReader::consumeLineEnd(char first) {
  const char partner = first == kCr ? kLf : kCr;
  if (const auto following = next(); following && *following != partner) putBack();
}

std::string FieldReader::readInputField() {
  std::optional<char> byte;
  do {
    byte = next();
    if (!byte) throw RunFailure("a field is missing at the end of " + label_);
  } while (*byte == kBlank);
  return formValue(*byte == kQuote ? quotedField() : unquotedField(*byte));
}

std::string FieldReader::quotedField() {
  std::string collected(1, kQuote);
  std::optional<char> byte;
  while ((byte = next()) && *byte != kQuote) collect(collected, *byte);
  if (!byte) return collected;
  do {
    byte = next();
  } while (byte && *byte == kBlank);
  if (!byte || *byte == kComma) return collected;
  if (*byte == kCr || *byte == kLf) {
    consumeLineEnd(*byte);
  } else {
    putBack();
  }
  return collected;
}

std::string FieldReader::unquotedField(char first) {
  std::string collected;
  for (std::optional<char> byte = first; byte; byte = next()) {
    if (*byte == kComma) break;
    if (*byte == kCr || *byte == kLf) {
      consumeLineEnd(*byte);
      break;
    }
    collect(collected, *byte);
  }
  return collected;
}

}  // namespace tobulletin
