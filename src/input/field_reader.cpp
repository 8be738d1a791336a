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

// Each its own type, so that the scan of a block inlines its test.
constexpr auto endsQuotedRun = [](char byte) { return byte == kQuote; };
constexpr auto endsUnquotedRun = [](char byte) {
  return byte == kComma || byte == kCr || byte == kLf;
};

}  // namespace

FieldReader::FieldReader(SequentialFile& file, std::string label)
    : file_(file), label_(std::move(label)) {}

bool FieldReader::blockHasBytes() {
  if (!ended_ && position_ == filled_) {
    filled_ = file_.read(block_.data(), block_.size());
    position_ = 0;
    ended_ = filled_ == 0;
  }
  return !ended_;
}

std::optional<char> FieldReader::next() {
  if (!blockHasBytes()) return std::nullopt;
  if (block_[position_] == kCtrlZ) {
    ended_ = true;
    return std::nullopt;
  }
  return block_[position_++];
}

template <typename EndsRun>
void FieldReader::collectRun(EndsRun endsRun) {
  while (blockHasBytes()) {
    const char* const begin = block_.data() + position_;
    const char* const end = block_.data() + filled_;
    const char* stop = begin;
    while (stop != end && *stop != '\0' && *stop != kCtrlZ && !endsRun(*stop)) ++stop;
    collect(std::string_view(begin, static_cast<std::size_t>(stop - begin)));
    position_ += static_cast<std::size_t>(stop - begin);
    if (stop == end) continue;
    if (*stop != '\0') return;
    ++position_;
  }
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

void FieldReader::collect(std::string_view bytes) {
  if (collected_.size() + bytes.size() > kLongestField)
    throw RunFailure("field longer than 32,766 bytes in " + label_);
  collected_ += bytes;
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
  collected_.clear();
  if (*byte == kQuote) {
    collectQuotedField();
  } else {
    putBack();
    collectUnquotedField();
  }
  return formValue(collected_);
}

void FieldReader::collectQuotedField() {
  collected_ += kQuote;
  collectRun(endsQuotedRun);
  std::optional<char> byte = next();
  if (!byte) return;
  do {
    byte = next();
  } while (byte && *byte == kBlank);
  if (!byte || *byte == kComma) return;
  if (*byte == kCr || *byte == kLf) {
    consumeLineEnd(*byte);
  } else {
    putBack();
  }
}

void FieldReader::collectUnquotedField() {
  collectRun(endsUnquotedRun);
  if (const auto byte = next(); byte && (*byte == kCr || *byte == kLf)) consumeLineEnd(*byte);
}

}  // namespace tobulletin
