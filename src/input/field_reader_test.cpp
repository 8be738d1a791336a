/*
 * Feeds byte strings to a FieldReader and compares what comes out. The table of FieldCase rows
 * goes through fieldsOf, which reads until a read fails, so each expected list closes with "!".
 * The separate tests cover what such a list can't show: the length limit, the number of reads, the
 * end checks and the line numbers.
 */
#include "input/field_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/run_failure.h"
#include "support/fake_platform.h"

namespace tobulletin {
namespace {

/// Reads fields until the data end; "!" stands for a read that failed.
std::vector<std::string> fieldsOf(const std::string& bytes) {
  testing::StringSequentialFile file(bytes);
  FieldReader reader(file, "test file");
  std::vector<std::string> fields;
  while (true) {
    try {
      // The view is copied into a string at once, because the next read reuses its bytes.
      fields.emplace_back(reader.readInputField());
    } catch (const RunFailure&) {
      // A field that is too long ends up here just like the end of the data, so "!" alone doesn't
      // tell the two apart.
      fields.push_back("!");
      return fields;
    }
  }
}

struct FieldCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> fields;
  // GoogleTest finds this by its argument type and prints the case's name in place of its
  // contents.
  friend void PrintTo(const FieldCase& c, std::ostream* out) { *out << c.name; }
};

class FieldReaderCases : public ::testing::TestWithParam<FieldCase> {};

TEST_P(FieldReaderCases, DeliversFieldsInOrder) {
  EXPECT_EQ(fieldsOf(GetParam().bytes), GetParam().fields);
}

// Built by count, since a literal such as "a\0b" would be cut at the zero when made into a
// std::string.
const std::string kZero(1, '\0');

// In TabBeforeQuoteIsUnquoted the tab is not skipped as a blank, so the bytes up to the CR are
// collected unquoted; formValue then keeps what stands between the quotes, and def is lost.
INSTANTIATE_TEST_SUITE_P(
    InputField, FieldReaderCases,
    ::testing::Values(
        FieldCase{"CrLfLines", "a\r\nb\r\nc\r\n", {"a", "b", "c", "!"}},
        FieldCase{"CommasOnOneLine", "a,b,c", {"a", "b", "c", "!"}},
        FieldCase{"BlanksAroundTrimmed", "  x  \r\n", {"x", "!"}},
        FieldCase{"TabAtEndStays", " \t x\t\r\n", {"x\t", "!"}},
        FieldCase{"QuotedKeepsCommaAndBlank", "\"x, y \"\r\n", {"x, y ", "!"}},
        FieldCase{"EmptyLineIsEmptyField", "\r\na\r\n", {"", "a", "!"}},
        FieldCase{"CommaAtLineEnd", "a,\r\nb", {"a", "", "b", "!"}},
        FieldCase{"TextAfterQuoteStartsNextField", "\"abc\"def\r\n", {"abc", "def", "!"}},
        FieldCase{"TabBeforeQuoteIsUnquoted", "\t\"abc\"def\r\nz", {"abc", "z", "!"}},
        FieldCase{"QuotedCollectsLineEnds", "\"a\r\nb\"\r\nc", {"a\r\nb", "c", "!"}},
        FieldCase{"MissingCloseQuoteRunsToEnd", "\"a,b\r\n", {"a,b\r\n", "!"}},
        FieldCase{"CrOnlyLines", "a\rb\rc\r", {"a", "b", "c", "!"}},
        FieldCase{"LastFieldWithoutLineEnd", "a\r\nb", {"a", "b", "!"}},
        FieldCase{"CtrlZEndsData",
                  "a\r\nb\r\n\x1a"
                  "c\r\n",
                  {"a", "b", "!"}},
        FieldCase{"BlanksOnlyAfterLastLine", "a\r\nb\r\n   ", {"a", "b", "!"}},
        FieldCase{"ZeroBytesDropped", "a" + kZero + "b\r\n", {"ab", "!"}},
        FieldCase{"ZeroFirstStopsBlankSkip", " " + kZero + "  x\r\n", {"x", "!"}},
        // The reader takes 512-byte blocks: a run that meets a block's end goes on in the next.
        FieldCase{"ZeroAtTheEndOfABlockDropped",
                  std::string(511, 'x') + kZero + "y\r\n",
                  {std::string(511, 'x') + "y", "!"}},
        FieldCase{"CommaAfterAFullBlock",
                  std::string(512, 'x') + ",z",
                  {std::string(512, 'x'), "z", "!"}},
        FieldCase{"EmptyFile", "", {"!"}},
        // Files written on Linux: an LF ends a line as a CR does, and LF CR is one line end.
        FieldCase{"LfOnlyLines", "a\nb\nc\n", {"a", "b", "c", "!"}},
        FieldCase{"LfCrLines", "a\n\rb\n\rc", {"a", "b", "c", "!"}},
        FieldCase{"EmptyLfLine", "\na\n", {"", "a", "!"}},
        FieldCase{"LfAfterClosingQuote", "\"a\"  \nb", {"a", "b", "!"}}),
    [](const ::testing::TestParamInfo<FieldCase>& param) { return std::string(param.param.name); });

TEST(FieldReader, FieldOf32766BytesIsAcceptedAndOneMoreFails) {
  // The limit is checked run by run: 63 full blocks give 32,256 bytes, and the last 510 bring the
  // total to exactly 32,766.
  EXPECT_EQ(fieldsOf(std::string(32766, 'x'))[0].size(), 32766u);
  EXPECT_EQ(fieldsOf(std::string(32767, 'x'))[0], "!");
}

TEST(FieldReader, ReadsInBlocksAndPutsBackIntoTheBlock) {
  testing::StringSequentialFile file(std::string(2000, 'x') + "\r\n\"q\"z\r\n");
  FieldReader reader(file, "test file");
  EXPECT_EQ(reader.readInputField().size(), 2000u);
  EXPECT_EQ(reader.readInputField(), "q");
  EXPECT_EQ(reader.readInputField(), "z");
  EXPECT_TRUE(reader.atEndOfData());
  // The data are 2,008 bytes, so with full blocks four reads fetch them and a fifth finds the end.
  EXPECT_LE(file.reads, 6);  // 512-byte blocks, not a read per byte
}

TEST(FieldReader, AtEndOfDataConsumesNothingAndStaysTrueAtCtrlZ) {
  // The literal is split because a \x escape takes in the hex digits that follow it, and c and d
  // are hex digits.
  testing::StringSequentialFile file(
      "ab\x1a"
      "cd");
  FieldReader reader(file, "test file");
  EXPECT_FALSE(reader.atEndOfData());
  // Asked twice to show that the byte looked at was put back; the field read next is still the
  // whole "ab".
  EXPECT_FALSE(reader.atEndOfData());
  EXPECT_EQ(reader.readInputField(), "ab");
  EXPECT_TRUE(reader.atEndOfData());
  EXPECT_TRUE(reader.atEndOfData());
  EXPECT_THROW(reader.readInputField(), RunFailure);
}

TEST(FieldReader, TellsTheLineEachFieldStartsOnAndWhenNoneIsLeft) {
  const struct {
    std::string bytes;
    std::vector<std::size_t> lines;  // of each field, then of the end
  } cases[] = {
      {"a\r\nb\r\nc\r\n", {1, 2, 3, 4}}, {"a\nb\rc", {1, 2, 3, 3}},
      {"a,b\r\n\r\nc", {1, 1, 2, 3, 3}}, {"a\r\n   ", {1, 2}},
      {"\"a\"  ,b\n", {1, 1, 2}},        {"", {1}},
  };
  for (const auto& c : cases) {
    testing::StringSequentialFile file(c.bytes);
    FieldReader reader(file, "test file");
    std::vector<std::size_t> lines;
    while (!reader.atEndOfFields()) {
      lines.push_back(reader.line());
      reader.readInputField();
    }
    lines.push_back(reader.line());
    EXPECT_EQ(lines, c.lines) << c.bytes;
  }
}

}  // namespace
}  // namespace tobulletin
