#include "shell/dir_listing.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <tuple>

namespace tobulletin {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

/// An entry that the listing shows, with its 8.3 name.
struct ListedEntry {
  DosName name;
  const DirEntry* entry;
};

bool listedBefore(const ListedEntry& a, const ListedEntry& b) {
  return std::tie(a.name.stem, a.name.extension, a.entry->name) <
         std::tie(b.name.stem, b.name.extension, b.entry->name);
}

std::vector<ListedEntry> listedEntries(const NamePattern& pattern,
                                       const std::vector<DirEntry>& entries) {
  std::vector<ListedEntry> listed;
  for (const DirEntry& entry : entries) {
    const std::optional<DosName> name = dosNameOf(entry.name);
    if (name && pattern.matches(*name)) listed.push_back({*name, &entry});
  }
  std::sort(listed.begin(), listed.end(), listedBefore);
  const auto sameName = [](const ListedEntry& a, const ListedEntry& b) { return a.name == b.name; };
  listed.erase(std::unique(listed.begin(), listed.end(), sameName), listed.end());
  return listed;
}

std::string withThousandsCommas(std::uint64_t number) {
  std::string digits = std::to_string(number);
  for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
  return digits;
}

std::string alignedRight(std::string_view text, std::size_t width) {
  std::string result(text.size() < width ? width - text.size() : 0, ' ');
  result += text;
  return result;
}

std::string alignedLeft(std::string_view text, std::size_t width) {
  std::string result(text);
  if (result.size() < width) result.resize(width, ' ');
  return result;
}

/// "12-22-26  12:41p": month, day, two-digit year, then the hour of a 12-hour clock.
std::string dateAndTime(const LocalTime& time) {
  const int hour = time.hour % 12 == 0 ? 12 : time.hour % 12;
  char text[64];
  std::snprintf(text, sizeof text, "%02d-%02d-%02d  %2d:%02d%c", time.month, time.day,
                time.year % 100, hour, time.minute, time.hour < 12 ? 'a' : 'p');
  return text;
}

std::string entryLine(const ListedEntry& listed) {
  const DirEntry& entry = *listed.entry;
  std::string line = alignedLeft(listed.name.stem, 8) + ' ' + alignedLeft(listed.name.extension, 3);
  // The size column is 14 wide and always begins with a blank, even for the largest sizes.
  line += entry.isDirectory ? " <DIR>        "
                            : ' ' + alignedRight(withThousandsCommas(entry.size), 13);
  line += ' ' + dateAndTime(entry.modified);
  return line;
}

}  // namespace

std::string formatListing(std::string_view shownDirectory, const NamePattern& pattern,
                          const std::vector<DirEntry>& entries, std::uint64_t bytesFree) {
  std::string text;
  const auto addLine = [&text](std::string_view line) {
    text += line;
    text += kLineEnd;
  };
  addLine(" Volume in drive C has no label");
  addLine(" Volume Serial Number is 0000-0000");
  addLine(std::string(" Directory of ") + std::string(shownDirectory));
  addLine("");

  const std::vector<ListedEntry> listed = listedEntries(pattern, entries);
  if (listed.empty()) {
    addLine("File not found");
    return text;
  }
  std::uint64_t files = 0;
  std::uint64_t bytes = 0;
  for (const ListedEntry& entry : listed) {
    addLine(entryLine(entry));
    if (entry.entry->isDirectory) continue;
    ++files;
    bytes += entry.entry->size;
  }
  addLine(alignedRight(std::to_string(files), 9) + " file(s) " +
          alignedRight(withThousandsCommas(bytes), 14) + " bytes");
  addLine(std::string(17, ' ') + alignedRight(withThousandsCommas(bytesFree), 15) + " bytes free");
  return text;
}

}  // namespace tobulletin
