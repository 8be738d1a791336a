/*
 * Splits a file into text fields at commas and line ends, reading it in blocks of 512 bytes.
 * readInputField skips blanks, lets the first other byte choose the quoted or the unquoted path,
 * gathers the raw bytes in collected_ and has formValue cut the value out of them. The view it
 * returns points into collected_, which the next read overwrites. Single bytes come through next
 * and putBack, long runs through collectRun, and these share the position in the block.
 */
#include "input/field_reader.h"

#include <cstring>

#include "base/run_failure.h"

namespace tobulletin {
namespace {

constexpr char kBlank = ' ';
constexpr char kCr = '\r';
constexpr char kLf = '\n';
constexpr char kQuote = '"';
constexpr char kComma = ',';
constexpr char kCtrlZ = 26;
// Counts the bytes collected, not the value: an opening quote and trailing blanks use up room too.
constexpr std::size_t kLongestField = 32766;

/// The value of a field from the bytes collected for it.
std::string_view formValue(std::string_view collected) {
  const std::size_t start = collected.find_first_not_of(" \t");
  if (start == std::string_view::npos) return {};
  if (collected[start] == kQuote) {
    const std::size_t close = collected.find(kQuote, start + 1);
    const std::size_t end = close == std::string_view::npos ? collected.size() : close;
    return collected.substr(start + 1, end - start - 1);
  }
  // Only blanks go from the end, so a trailing tab stays in the value.
  const std::size_t last = collected.find_last_not_of(kBlank);
  return collected.substr(start, last + 1 - start);
}

// What ends a run of a field's bytes; Ctrl-Z ends the data wherever it stands.
constexpr char kQuotedRunEnds[] = {kQuote, kCtrlZ, '\0'};
constexpr char kUnquotedRunEnds[] = {kComma, kCr, kLf, kCtrlZ, '\0'};

}  // namespace

FieldReader::FieldReader(SequentialFile& file, FileName named)
    : file_(file), named_(std::move(named)) {}

bool FieldReader::blockHasBytes() {
  if (!ended_ && position_ == filled_) {
    // The block is one byte longer than kBlockSize, which leaves room for the zero byte after a
    // full read.
    filled_ = file_.read(block_.data(), kBlockSize);
    block_[filled_] = '\0';
    position_ = 0;
    ended_ = filled_ == 0;
  }
  return !ended_;
}

std::optional<char> FieldReader::next() {
  if (!blockHasBytes()) return std::nullopt;
  // Ctrl-Z is not stepped over; ended_ makes later calls stop before they look at the block.
  if (block_[position_] == kCtrlZ) {
    ended_ = true;
    return std::nullopt;
  }
  return block_[position_++];
}

// The zero byte after the data stops the search at the block's end, as a NUL in the data does.
void FieldReader::collectRun(const char* stops) {
  while (blockHasBytes()) {
    const char* const begin = block_.data() + position_;
    const std::size_t run = std::strcspn(begin, stops);
    collect(std::string_view(begin, run));
    position_ += run;
    // This test must come before the one for zero: at filled_ the zero is the terminator and the
    // next block is due, while before it a zero is data and is skipped.
    if (position_ == filled_) continue;
    if (block_[position_] != '\0') return;
    ++position_;
  }
}

// The byte read last is still in the block, so putting it back is a step back.
void FieldReader::putBack() {
  // Valid only straight after next has returned a byte, which means position_ is at least 1.
  --position_;
}

bool FieldReader::atEndOfData() {
  if (!next()) return true;
  putBack();
  return false;
}

bool FieldReader::atEndOfFields() {
  std::optional<char> byte;
  do {
    byte = next();
  } while (byte && *byte == kBlank);
  if (!byte) return true;
  putBack();
  return false;
}

void FieldReader::collect(std::string_view bytes) {
  if (collected_.size() + bytes.size() > kLongestField)
    throw RunFailure("field longer than 32,766 bytes in " + named_.described());
  collected_ += bytes;
}

void FieldReader::consumeLineEnd(char first) {
  ++lineEnds_;
  // "\r\n" is one line end, but in "\r\r" the second CR is put back and ends a line of its own.
  const char partner = first == kCr ? kLf : kCr;
  if (const auto following = next(); following && *following != partner) putBack();
}

std::string_view FieldReader::readInputField() {
  std::optional<char> byte;
  do {
    byte = next();
    if (!byte) throw RunFailure("a field is missing at the end of " + named_.described());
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
  // The quote is kept so that formValue takes its quoted branch and leaves blanks inside the
  // quotes alone.
  collected_ += kQuote;
  collectRun(kQuotedRunEnds);
  std::optional<char> byte = next();
  if (!byte) return;
  do {
    byte = next();
  } while (byte && *byte == kBlank);
  if (!byte || *byte == kComma) return;
  if (*byte == kCr || *byte == kLf) {
    consumeLineEnd(*byte);
  } else {
    // The byte belongs to the next field: "abc"def gives abc, then def.
    putBack();
  }
}

void FieldReader::collectUnquotedField() {
  collectRun(kUnquotedRunEnds);
  // A comma is consumed here as well, so "a," before a line end gives a and then an empty field.
  if (const auto byte = next(); byte && (*byte == kCr || *byte == kLf)) consumeLineEnd(*byte);
}

}  // namespace tobulletin
