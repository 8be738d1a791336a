/*
 * Turns a directory's names into the text of a DOS-style listing in two steps. matchingNames
 * drains the name reader, keeps the names whose 8.3 form fits the pattern and sorts them.
 * formatListing then walks that list, asks the directory for statuses and prints line by line. It
 * relies on the sort, because it expects names sharing one 8.3 form to be neighbours.
 */
#include "shell/dir_listing.h"

#include <algorithm>
#include <cstdio>
#include <optional>

namespace tobulletin {
namespace {

std::string withThousandsCommas(std::uint64_t number) {
  std::string digits = std::to_string(number);
  // Works from the right, so an inserted comma never shifts the places still to come: 1234567
  // becomes 1234,567 and then 1,234,567.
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
  // Hours 0 and 12 both show as 12 and differ only in the letter: 0:05 gives 12:05a, 12:05 gives
  // 12:05p.
  const int hour = time.hour % 12 == 0 ? 12 : time.hour % 12;
  char text[64];
  std::snprintf(text, sizeof text, "%02d-%02d-%02d  %2d:%02d%c", time.month, time.day,
                time.year % 100, hour, time.minute, time.hour < 12 ? 'a' : 'p');
  return text;
}

std::string entryLine(const DosName& name, const EntryStatus& entry) {
  std::string line =
      alignedLeft(name.stem, kDosStemWidth) + ' ' + alignedLeft(name.extension, kDosExtensionWidth);
  // The size column is 14 wide and always begins with a blank, even for the largest sizes.
  line += entry.isDirectory ? " <DIR>        "
                            : ' ' + alignedRight(withThousandsCommas(entry.size), 13);
  line += ' ' + dateAndTime(entry.modified);
  return line;
}

}  // namespace

// Case twins sort side by side.
std::vector<ListedName> matchingNames(const NamePattern& pattern, ListedDirectory& directory) {
  std::vector<ListedName> names;
  while (const std::optional<std::string_view> name = directory.nextName()) {
    const std::optional<DosName> dosName = dosNameOf(*name);
    if (dosName && pattern.matches(*dosName)) names.emplace_back(*dosName, *name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

void formatListing(std::string_view shownDirectory, const std::vector<ListedName>& names,
                   ListedDirectory& directory, std::uint64_t bytesFree, PrintChannel& out) {
  const auto addLine = [&out](std::string_view line) {
    out.printText(line);
    out.endLine();
  };
  addLine(" Volume in drive C has no label");
  addLine(" Volume Serial Number is 0000-0000");
  addLine(std::string(" Directory of ") + std::string(shownDirectory));
  addLine("");

  std::uint64_t entries = 0;
  std::uint64_t files = 0;
  std::uint64_t bytes = 0;
  for (auto twin = names.begin(); twin != names.end();) {
    // Of the names that stand for one 8.3 name, the first that stat still finds is listed.
    std::optional<EntryStatus> status;
    // The loop steps past the name it found, which is therefore twin[-1]; an empty status
    // afterwards means the list ran out.
    for (; twin != names.end() && !status; ++twin) status = directory.statusOf(twin->hostName());
    if (!status) break;
    const ListedName& listed = twin[-1];
    while (twin != names.end() && twin->sameDosName(listed)) ++twin;
    addLine(entryLine(listed.dosName(), *status));
    ++entries;
    // A directory counts as an entry but not as a file, so a listing of directories alone ends in
    // totals of 0 rather than "File not found".
    if (status->isDirectory) continue;
    ++files;
    bytes += status->size;
  }
  if (entries == 0) {
    addLine("File not found");
    return;
  }
  addLine(alignedRight(std::to_string(files), 9) + " file(s) " +
          alignedRight(withThousandsCommas(bytes), 14) + " bytes");
  // 17 + 15 columns end where 9 + 9 + 14 do in the line above, so both byte counts align at column
  // 32.
  addLine(std::string(17, ' ') + alignedRight(withThousandsCommas(bytesFree), 15) + " bytes free");
}

}  // namespace tobulletin
