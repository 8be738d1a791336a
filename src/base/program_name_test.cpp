/*
 * Checks the line under the default name and the helper's, and that an escape byte in the cause
 * becomes "\033".
 */
#include "base/program_name.h"

#include <gtest/gtest.h>

namespace tobulletin {
namespace {

TEST(CauseLine, NamesTheProgramAndShowsTheCauseAsPlainText) {
  EXPECT_EQ(causeLine("cannot open users/\x1b[2J.dat: Permission denied"),
            "tobulletin: cannot open users/\\033[2J.dat: Permission denied");
  EXPECT_EQ(causeLine("out of memory", kHelperName), "tobulletin-shell: out of memory");
}

}  // namespace
}  // namespace tobulletin
