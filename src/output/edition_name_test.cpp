/*
 * Runs a table of raw names through editionName and compares the UTF-8 results.
 */
#include "output/edition_name.h"

#include <gtest/gtest.h>

namespace tobulletin {
namespace {

// Trailing blanks go but leading ones stay, as in "  Pip". Byte \xff becomes a no-break space,
// which is not trimmed.
TEST(EditionName, ShowsTheGlyphsWithoutPaddingOrControlBytes) {
  const struct {
    std::string_view displayName;
    std::string shown;
  } cases[] = {
      {"KESTREL          ", "KESTREL"},
      {"MARA QUILL       ", "MARA QUILL"},
      {"  Pip            ", "  Pip"},
      {"J\x94rg \xc9\xcd\xbb        ", "Jörg ╔═╗"},
      {"\x1b[31mRed\x07\x7f      ", "?[31mRed??"},
      {"Nyx\xff             ", "Nyx\u00a0"},
      {"                 ", ""},
      {"", ""},
  };
  for (const auto& each : cases)
    EXPECT_EQ(editionName(each.displayName), each.shown) << each.displayName;
}

}  // namespace
}  // namespace tobulletin
