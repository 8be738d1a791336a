/*
 * Checks how a player file's prefix is read as length-prefixed text and as signed 16-bit numbers,
 * and how names are brought to 17 bytes. The helpers build file contents as strings, prefixOf
 * reads such a file into a RecordPrefix, and the readers under test work on that. The cases sit at
 * the limits: an empty file, the longest name that fits, a file that ends inside a number.
 */
#include "input/player_record.h"

#include <gtest/gtest.h>

#include "base/run_failure.h"
#include "support/fake_platform.h"

namespace tobulletin {
namespace {

/// The prefix of `file`, as the player loop reads it.
RecordPrefix prefixOf(PositionedFile& file) {
  RecordPrefix prefix;
  prefix.readFrom(file);
  return prefix;
}

/// A file whose record 1 holds the length bytes `low`, `high` and then `text`.
std::string nameRecord(unsigned char low, unsigned char high, const std::string& text) {
  return std::string{static_cast<char>(low), static_cast<char>(high)} + text;
}

/// A 770-byte file with the given bytes at the start of records 5, 6 and 7.
std::string numbers(std::string experience, std::string level, std::string gold) {
  // The filler is not zero, so a number read from a wrong offset shows as 0x5555 instead of
  // passing for an empty field.
  std::string bytes(770, '\x55');
  bytes.replace(512, 2, experience);
  bytes.replace(640, 2, level);
  bytes.replace(768, 2, gold);
  return bytes;
}

TEST(ReadStringRecord, TakesTheLengthPrefixedTextByteForByte) {
  // The zero byte is added by count because a C string would end there. In all 4 + 1 + 3 = 8
  // bytes, the length its case gives.
  const std::string control = std::string("\x1b[2J", 4) + std::string(1, '\0') + " x ";
  const struct {
    std::string file;
    std::string name;
  } cases[] = {
      {"", ""},
      {nameRecord(3, 0, "ABCrest"), "ABC"},
      {nameRecord(8, 0, control), control},
      {nameRecord(10, 0, "abcde"), std::string("abcde") + std::string(5, '\0')},
      {nameRecord(126, 0, std::string(126, 'n')), std::string(126, 'n')},
  };
  // The case with length 10 over five letters expects five zero bytes after them, as the prefix is
  // zero past the end of the file.
  for (const auto& c : cases) {
    testing::StringPositionedFile file(c.file);
    // The view points into the temporary prefix, which lives until the comparison is done.
    EXPECT_EQ(readStringRecord(prefixOf(file), PlayerRecord::name, "X.DAT"), c.name);
    EXPECT_EQ(file.reads, 1);
  }
}

TEST(ReadStringRecord, ALengthThatDoesNotFitTheRecordFailsNamingTheFile) {
  // The file has only five bytes, so it is the length word alone that makes the read fail.
  testing::StringPositionedFile named(nameRecord(127, 0, "abc"));
  try {
    readStringRecord(prefixOf(named), PlayerRecord::name, "X.DAT");
    FAIL() << "a length of 127 was accepted";
  } catch (const RunFailure& failure) {
    EXPECT_STREQ(failure.what(), "name length 127 does not fit a record in player file X.DAT");
  }

  // The pair 255, 255 makes 65535, the largest length a word can hold.
  for (const auto& [low, high] : {std::pair{127, 0}, std::pair{255, 255}}) {
    testing::StringPositionedFile file(
        nameRecord(static_cast<unsigned char>(low), static_cast<unsigned char>(high), "abc"));
    EXPECT_THROW(readStringRecord(prefixOf(file), PlayerRecord::name, "X.DAT"), RunFailure);
  }
}

TEST(ReadIntegerRecord, ReadsSignedLittleEndianAndZeroPastTheEnd) {
  const struct {
    std::string bytes;
    std::int16_t value;
  } cases[] = {{"\xff\xff", -1},
               {std::string("\0\x80", 2), -32768},
               {"\xff\x7f", 32767},
               {"\x34\x12", 4660},
               {std::string("\0\0", 2), 0}};
  for (const auto& c : cases) {
    testing::StringPositionedFile file(numbers(c.bytes, "\x01\x00", "\x02\x00"));
    EXPECT_EQ(readIntegerRecord(prefixOf(file), PlayerRecord::experience), c.value);
  }
  // Level starts at byte 640, so 641 bytes hold its low byte only; the high byte reads as 0, which
  // gives 0x7f and not 0x7f7f.
  testing::StringPositionedFile cutFile(
      std::string(641, '\x7f'));  // level cut after its first byte, gold missing
  const RecordPrefix cut = prefixOf(cutFile);
  EXPECT_EQ(readIntegerRecord(cut, PlayerRecord::level), 0x7f);
  EXPECT_EQ(readIntegerRecord(cut, PlayerRecord::gold), 0);
  // 600 bytes reach past experience at 512 but end before level at 640.
  testing::StringPositionedFile file600(std::string(600, '\x01'));
  const RecordPrefix short600 = prefixOf(file600);
  EXPECT_EQ(readIntegerRecord(short600, PlayerRecord::experience), 0x0101);
  EXPECT_EQ(readIntegerRecord(short600, PlayerRecord::level), 0);
  EXPECT_EQ(readIntegerRecord(RecordPrefix(), PlayerRecord::gold), 0);
}

TEST(NormaliseName, CutsOrFillsToSeventeen) {
  const struct {
    std::string name;
    std::string normal;
  } cases[] = {{"", std::string(17, ' ')},
               {"ABC", "ABC" + std::string(14, ' ')},
               {"SEVENTEEN-LETTERS", "SEVENTEEN-LETTERS"},
               {"TWENTY-LETTERS-LONG!", "TWENTY-LETTERS-LO"},
               {std::string("ab\0de", 5), std::string("ab\0de", 5) + std::string(12, ' ')}};
  // A zero byte inside a name counts as text: "ab\0de" keeps its five bytes and gets 12 blanks.
  for (const auto& c : cases) EXPECT_EQ(normaliseName(c.name).view(), c.normal);
}

}  // namespace
}  // namespace tobulletin
