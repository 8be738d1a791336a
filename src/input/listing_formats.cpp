#include "input/listing_formats.h"

#include <algorithm>

#include "base/ascii_case.h"
#include "base/dos_name.h"
#include "model/player_table.h"

namespace tobulletin {
namespace {

// The board's dir pads the stem to its width, then one blank: the extension is in columns 10 to 12.
constexpr std::size_t kExtensionColumn = kDosStemWidth + 1;
constexpr std::string_view kPlayerExtension = "DAT";

/// The leading bytes of `text` for which `keep` holds, taken off it.
template <typename Keep>
std::string_view take(std::string_view& text, Keep keep) {
  const auto end = std::find_if_not(text.begin(), text.end(), keep);
  const std::string_view taken = text.substr(0, static_cast<std::size_t>(end - text.begin()));
  text.remove_prefix(taken.size());
  return taken;
}

bool takeBlanks(std::string_view& text) {
  return !take(text, isBlankOrTab).empty();
}

std::string_view withoutTrailingBlanks(std::string_view text) {
  while (!text.empty() && isBlankOrTab(text.back())) text.remove_suffix(1);
  return text;
}

/// Three groups of digits with one separator between them, as every locale of cmd.exe writes
/// a date: "12/25/2026", "25.12.2026", "2026-12-25".
bool takeDate(std::string_view& text) {
  if (take(text, isAsciiDigit).empty() || text.empty()) return false;
  const char separator = text.front();
  if (separator != '/' && separator != '.' && separator != '-') return false;
  for (int group = 0; group < 2; ++group) {
    if (!text.starts_with(separator)) return false;
    text.remove_prefix(1);
    if (take(text, isAsciiDigit).empty()) return false;
  }
  return true;
}

/// "0:05", "23:59" or "12:00 AM": the hour and minute on either clock.
bool takeTime(std::string_view& text) {
  const std::string_view hour = take(text, isAsciiDigit);
  if (hour.empty() || hour.size() > 2 || !text.starts_with(':')) return false;
  text.remove_prefix(1);
  if (take(text, isAsciiDigit).size() != 2) return false;
  std::string_view afterMarker = text;
  if (takeBlanks(afterMarker) && afterMarker.size() >= 2 &&
      std::string_view("AaPp").find(afterMarker[0]) != std::string_view::npos &&
      (afterMarker[1] == 'M' || afterMarker[1] == 'm')) {
    afterMarker.remove_prefix(2);
    text = afterMarker;
  }
  return true;
}

enum class EntryLine { kNone, kCut, kWhole };

/// Whether `line` is a cmd.exe entry: its date, time, then "<DIR>" or the size with thousands
/// separators, then the whole name, which is left in `name`. kCut for one whose size ends the
/// field: the rest follows after a thousands comma, in the fields after it.
EntryLine cmdEntryOf(std::string_view line, std::string_view& name) {
  if (!takeDate(line) || !takeBlanks(line) || !takeTime(line) || !takeBlanks(line))
    return EntryLine::kNone;
  if (line.starts_with('<')) {
    const std::size_t end = line.find('>');
    if (end == std::string_view::npos) return EntryLine::kNone;
    line.remove_prefix(end + 1);
  } else {
    const std::string_view size =
        take(line, [](char c) { return isAsciiDigit(c) || c == ',' || c == '.'; });
    if (size.empty() || !isAsciiDigit(size.front()) || !isAsciiDigit(size.back()))
      return EntryLine::kNone;
    if (line.empty()) return EntryLine::kCut;
  }
  if (!takeBlanks(line)) return EntryLine::kNone;
  name = withoutTrailingBlanks(line);
  return name.empty() ? EntryLine::kNone : EntryLine::kWhole;
}

/// A field that goes on with a cut entry's size: three digits, then the end or a blank.
bool continuesASize(std::string_view field) {
  return field.size() >= 3 && std::all_of(field.begin(), field.begin() + 3, isAsciiDigit) &&
         (field.size() == 3 || isBlankOrTab(field[3]));
}

/// The stem of a whole file name, in capitals, when it is an 8.3 name with the extension DAT.
std::optional<std::string> stemOfName(std::string_view name) {
  const std::optional<DosName> dosName = dosNameOf(name);
  if (!dosName || dosName->extension != kPlayerExtension) return std::nullopt;
  return dosName->stem;
}

/// Whether a word of `field` is a file name, not a path, ending in ".DAT".
bool namesAPlayerFile(std::string_view field) {
  for (takeBlanks(field); !field.empty(); takeBlanks(field)) {
    const std::string_view word = take(field, [](char c) { return !isBlankOrTab(c); });
    const std::size_t dot = word.rfind('.');
    if (dot != std::string_view::npos && dot > 0 &&
        word.find_first_of("\\/:") == std::string_view::npos &&
        equalIgnoringAsciiCase(word.substr(dot + 1), kPlayerExtension))
      return true;
  }
  return false;
}

}  // namespace

std::optional<std::string_view> dosEntryStemOf(std::string_view field) {
  if (field.substr(std::min(field.size(), kExtensionColumn), kDosExtensionWidth) !=
      kPlayerExtension)
    return std::nullopt;
  std::string_view stem = field.substr(0, kDosStemWidth);
  while (!stem.empty() && stem.back() == ' ') stem.remove_suffix(1);
  return stem;
}

std::optional<std::string> ListingFormats::stemOf(std::string_view field) {
  if (!cutEntry_.empty()) {
    std::string joined = std::move(cutEntry_);
    cutEntry_.clear();
    if (continuesASize(field)) {
      joined += ',';
      joined += field;
      std::string_view name;
      switch (cmdEntryOf(joined, name)) {
        case EntryLine::kCut:
          cutEntry_ = std::move(joined);
          return std::nullopt;
        case EntryLine::kWhole:
          return stemOfName(name);
        case EntryLine::kNone:
          break;
      }
    }
    // Not the rest of an entry after all: the field stands by itself.
  }
  return stemOfWholeField(field);
}

std::optional<std::string> ListingFormats::stemOfWholeField(std::string_view field) {
  if (const auto stem = dosEntryStemOf(field)) return std::string(*stem);
  std::string_view name;
  switch (cmdEntryOf(field, name)) {
    case EntryLine::kCut:
      cutEntry_ = field;
      return std::nullopt;
    case EntryLine::kWhole:
      return stemOfName(name);
    case EntryLine::kNone:
      break;
  }
  if (auto stem = stemOfName(withoutTrailingBlanks(field))) return stem;
  if (namesAPlayerFile(field)) metUnreadPlayerFile_ = true;
  return std::nullopt;
}

}  // namespace tobulletin
