/*
 * Checks the dir listing on directories held in memory, from the whole text down to single
 * columns. `listing` does what a caller does: it collects the matching names, then formats them
 * from the same directory object. Other helpers cut the entry lines out of the text or read it
 * back by column, as the scan of the board does.
 */
#include "shell/dir_listing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "support/string_channel.h"

namespace tobulletin {
namespace {

const std::string kHeading =
    " Volume in drive C has no label\r\n"
    " Volume Serial Number is 0000-0000\r\n"
    " Directory of C:\\BBS\\USERS\r\n"
    "\r\n";

// Just after noon, so it must show as 12:41p and not as 0:41p.
constexpr LocalTime kNoon{2026, 12, 22, 12, 41};

/// One name of a directory held in memory, with what stat tells of it.
struct DirEntry {
  std::string name;
  bool isDirectory = false;
  std::uint64_t size = 0;
  LocalTime modified;
};

/// A directory held in memory; a name given twice stats as its first entry, and names in `gone`
/// are listed but have gone when stat asks for them.
class DirectoryInMemory : public ListedDirectory {
 public:
  // Keeps a reference to `entries`, so the caller's vector must outlive this object; `gone` is
  // taken over by value.
  explicit DirectoryInMemory(const std::vector<DirEntry>& entries,
                             std::vector<std::string> gone = {})
      : entries_(entries), gone_(std::move(gone)) {}

  std::optional<std::string_view> nextName() override {
    if (next_ == entries_.size()) return std::nullopt;
    // The view points into the entry itself, so it stays valid even beyond the next call that the
    // interface promises.
    return entries_[next_++].name;
  }
  std::optional<EntryStatus> statusOf(const std::string& name) override {
    // Asked first, so a name in `gone` is missing even though `entries_` still has it.
    if (std::find(gone_.begin(), gone_.end(), name) != gone_.end()) return std::nullopt;
    for (const DirEntry& entry : entries_) {
      if (entry.name == name) return EntryStatus{entry.isDirectory, entry.size, entry.modified};
    }
    return std::nullopt;
  }

 private:
  const std::vector<DirEntry>& entries_;
  std::vector<std::string> gone_;
  std::size_t next_ = 0;
};

DirEntry file(std::string name, std::uint64_t size, LocalTime modified = kNoon) {
  return {std::move(name), false, size, modified};
}

DirEntry directory(std::string name, LocalTime modified = kNoon) {
  return {std::move(name), true, 0, modified};
}

std::string listing(const std::vector<DirEntry>& entries, const char* pattern = "*.dat",
                    std::uint64_t bytesFree = 987654321, std::vector<std::string> gone = {}) {
  // One object serves both passes: matchingNames uses up its names, and formatListing only asks
  // for their status.
  DirectoryInMemory directory(entries, std::move(gone));
  const std::vector<ListedName> names = matchingNames(NamePattern(pattern), directory);
  testing::StringChannel out;
  formatListing("C:\\BBS\\USERS", names, directory, bytesFree, out);
  return out.bytes;
}

/// The lines between the heading and the totals.
std::vector<std::string> entryLines(const std::string& text) {
  std::vector<std::string> lines;
  // The heading is skipped by its length alone, so its text is not checked here.
  std::istringstream in(text.substr(kHeading.size()));
  for (std::string line; std::getline(in, line);) {
    // An entry line starts with its stem, while both lines of totals are padded on the left.
    if (line.starts_with(' ')) break;  // the totals
    // getline has taken the line feed; this drops the carriage return before it.
    lines.push_back(line.substr(0, line.size() - 1));
  }
  return lines;
}

TEST(FormatListing, WritesHeadingMatchingEntriesAndTotals) {
  // notes.txt fails the pattern and "longplayer" is too long for a stem of 8. X is listed but not
  // counted, hence 2 files and 1,234 bytes.
  const std::string text = listing({
      file("kestrel.dat", 1234),
      file("notes.txt", 50),
      directory("x.dat", {2000, 3, 4, 9, 30}),
      file("longplayer.dat", 700),
      file("OLVANE.DAT", 0, {1999, 1, 5, 0, 7}),
  });
  EXPECT_EQ(text, kHeading +
                      "KESTREL  DAT         1,234 12-22-26  12:41p\r\n"
                      "OLVANE   DAT             0 01-05-99  12:07a\r\n"
                      "X        DAT <DIR>         03-04-00   9:30a\r\n"
                      "        2 file(s)          1,234 bytes\r\n"
                      "                     987,654,321 bytes free\r\n");
}

TEST(FormatListing, SaysFileNotFoundWhenNothingMatches) {
  const std::string expected = kHeading + "File not found\r\n";
  EXPECT_EQ(listing({}), expected);
  // players.dat.bak contains ".dat" but does not end in it, so it must not match.
  EXPECT_EQ(listing({file("notes.txt", 5), file("players.dat.bak", 5)}), expected);
}

struct ColumnCase {
  std::uint64_t size;
  LocalTime modified;
  const char* line;
  friend void PrintTo(const ColumnCase& c, std::ostream* out) { *out << c.line; }
};

class EntryColumns : public ::testing::TestWithParam<ColumnCase> {};

TEST_P(EntryColumns, AlignSizeWithCommasThenDateAndTwelveHourTime) {
  const std::vector<std::string> lines =
      entryLines(listing({file("MARA.DAT", GetParam().size, GetParam().modified)}));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], GetParam().line);
}

// The size has 13 places after a blank. 12,345,678,901 needs 14 and 123,456,789,012 needs 15, so
// those lines grow and the date moves right. The times cover both twelves, midnight and noon, and
// the last minute before each.
INSTANTIATE_TEST_SUITE_P(
    Columns, EntryColumns,
    ::testing::Values(
        ColumnCase{999, {2026, 12, 22, 12, 41}, "MARA     DAT           999 12-22-26  12:41p"},
        ColumnCase{1000, {2026, 1, 2, 0, 0}, "MARA     DAT         1,000 01-02-26  12:00a"},
        ColumnCase{999999, {2026, 1, 2, 11, 59}, "MARA     DAT       999,999 01-02-26  11:59a"},
        ColumnCase{1234567, {2026, 1, 2, 13, 5}, "MARA     DAT     1,234,567 01-02-26   1:05p"},
        ColumnCase{
            12345678901, {2026, 1, 2, 23, 59}, "MARA     DAT 12,345,678,901 01-02-26  11:59p"},
        ColumnCase{
            123456789012, {2000, 1, 2, 9, 0}, "MARA     DAT 123,456,789,012 01-02-00   9:00a"}));

TEST(FormatListing, SortsByCapitalisedNameAndListsCaseTwinsOnce) {
  // Blank sorts before '-' and '-' before letters, hence A, A B, A-B, AB. Of the three twins
  // "A.DAT" is first in byte order, so size 4 is shown and 2 and 5 are not added: 4 + 7 + 3 + 6 +
  // 1 = 21.
  const std::string text =
      listing({file("b.dat", 1), file("a.dat", 2), file("A-B.DAT", 3), file("A.DAT", 4),
               file("a.Dat", 5), file("ab.dat", 6), file("a b.dat", 7)},
              "*.dat", 0);
  EXPECT_EQ(entryLines(text), (std::vector<std::string>{
                                  "A        DAT             4 12-22-26  12:41p",
                                  "A B      DAT             7 12-22-26  12:41p",
                                  "A-B      DAT             3 12-22-26  12:41p",
                                  "AB       DAT             6 12-22-26  12:41p",
                                  "B        DAT             1 12-22-26  12:41p",
                              }));
  EXPECT_TRUE(
      text.ends_with("        5 file(s)             21 bytes\r\n"
                     "                               0 bytes free\r\n"));
}

TEST(FormatListing, ANameGoneBeforeItsLineGivesWayToItsCaseTwin) {
  const std::vector<DirEntry> entries = {file("A.DAT", 4), file("a.dat", 2), file("b.dat", 1)};
  // Size 2 shows that the line now comes from a.dat, though the name printed is the same.
  EXPECT_EQ(entryLines(listing(entries, "*.dat", 0, {"A.DAT"})),
            (std::vector<std::string>{"A        DAT             2 12-22-26  12:41p",
                                      "B        DAT             1 12-22-26  12:41p"}));
  // Names did match here, but none could be listed, so the outcome is the same as for no match.
  EXPECT_EQ(listing(entries, "*.dat", 0, {"A.DAT", "a.dat", "b.dat"}),
            kHeading + "File not found\r\n");
}

/// The stems the directory scan takes from a listing: every field (a line cut at commas, without
/// its leading blanks) whose columns 10 to 12 read "DAT" gives its first 8 columns, less
/// trailing blanks.
std::vector<std::string> stemsTheScanReads(const std::string& text) {
  std::vector<std::string> stems;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line, '\n');) {
    if (line.ends_with('\r')) line.pop_back();
    std::istringstream fields(line);
    // Commas in a size cut a line up: "KESTREL  DAT" with 1,234,567 gives a field with the stem,
    // then "234", then "567" with the date. Only the first has "DAT" in the right columns.
    for (std::string field; std::getline(fields, field, ',');) {
      // A field of blanks alone becomes empty here and fails the length test next, which also
      // keeps substr within bounds.
      field.erase(0, field.find_first_not_of(" \t"));
      if (field.size() < 12 || field.substr(9, 3) != "DAT") continue;
      std::string stem = field.substr(0, 8);
      stem.erase(stem.find_last_not_of(' ') + 1);
      stems.push_back(stem);
    }
  }
  return stems;
}

TEST(FormatListing, GivesTheScanExactlyTheStemsOfTheDatEntries) {
  // The names try to mislead the scan: stems made of "DAT", a stem of digits, and "dat" without an
  // extension, which must give no stem. Large sizes and a large free space add fields after
  // commas. The directory x.dat does give a stem, since its columns read like a file's.
  const std::string text =
      listing({file("kestrel.dat", 1234567), file("DAT.DAT", 999999), file("dat", 1000),
               file("ABCDEFGH.DAT", 12345678901), file("old mara.dat", 0), directory("x.dat"),
               file("datdatda.dat", 5000), file("12345678.dat", 1000)},
              "*.*", 123456789012345);
  EXPECT_EQ(stemsTheScanReads(text),
            (std::vector<std::string>{"12345678", "ABCDEFGH", "DAT", "DATDATDA", "KESTREL",
                                      "OLD MARA", "X"}));
}

}  // namespace
}  // namespace tobulletin
