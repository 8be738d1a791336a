/*
 * Checks number texts at zero, for both signs and at the ends of the 16-bit range, with the sign
 * column and closing blank included.
 */
#include "output/number_text.h"

#include <gtest/gtest.h>

namespace tobulletin {
namespace {

TEST(NumberText, WritesSignDigitsAndOneBlank) {
  const struct {
    std::int64_t value;
    const char* text;
  } cases[] = {{0, " 0 "},         {7, " 7 "},          {1234, " 1234 "}, {-5, "-5 "},
               {32767, " 32767 "}, {-32768, "-32768 "}, {1, " 1 "},       {500, " 500 "}};
  for (const auto& c : cases) EXPECT_EQ(numberText(c.value), c.text) << c.value;
}

}  // namespace
}  // namespace tobulletin
