/*
 * Checks that nameParentIn drops an inherited TOBULLETIN_PARENT_PID entry and appends one holding
 * the calling process's own id, with the other entries kept in order.
 */
#include "platform/posix/parent_watch.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace tobulletin {
namespace {

TEST(ParentWatch, NamesThisProcessInPlaceOfAnyEntryTheRunWasGiven) {
  std::vector<std::string> environment{"PATH=/bin", "TOBULLETIN_PARENT_PID=1", "HOME=/root"};
  parentWatch::nameParentIn(environment);
  const std::vector<std::string> expected{"PATH=/bin", "HOME=/root",
                                          "TOBULLETIN_PARENT_PID=" + std::to_string(getpid())};
  EXPECT_EQ(environment, expected);
}

}  // namespace
}  // namespace tobulletin
