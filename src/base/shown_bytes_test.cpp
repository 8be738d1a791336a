/*
 * Runs isControlByte over all 256 byte values, including those from 128 up, which a signed char
 * holds as negatives.
 */
#include "base/shown_bytes.h"

#include <gtest/gtest.h>

namespace tobulletin {
namespace {

TEST(ShownBytes, ControlBytesAreTheLowThirtyTwoAndDelete) {
  for (int byte = 0; byte < 256; ++byte) {
    const bool control = byte < 32 || byte == 127;
    EXPECT_EQ(isControlByte(static_cast<char>(byte)), control) << byte;
  }
}

}  // namespace
}  // namespace tobulletin
