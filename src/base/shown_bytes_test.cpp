/*
 * Checks the two byte tests against their full range or against lists written out here.
 */
#include "base/shown_bytes.h"

#include <gtest/gtest.h>

namespace tobulletin {
namespace {

TEST(ShownBytes, ControlBytesAreTheLowThirtyTwoAndDelete) {
  // The counter is an int because a one-byte counter would wrap round and never reach 256.
  for (int byte = 0; byte < 256; ++byte) {
    const bool control = byte < 32 || byte == 127;
    EXPECT_EQ(isControlByte(static_cast<char>(byte)), control) << byte;
  }
}

TEST(ShownBytes, TheDosReservedPunctuationLeavesTheDotAndTheBlankOut) {
  // The string_view leaves out the literal's closing zero, which a loop over the bare array would
  // also test and find not reserved.
  for (const char c : std::string_view("\"*+,/:;<=>?[\\]|")) EXPECT_TRUE(isDosReserved(c)) << c;
  for (const char c : std::string_view(". !#$%&'()-@^_`{}~\x7f"))
    EXPECT_FALSE(isDosReserved(c)) << c;
}

}  // namespace
}  // namespace tobulletin
