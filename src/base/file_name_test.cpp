#include "base/file_name.h"

#include <gtest/gtest.h>

namespace tobulletin {
namespace {

struct DescribedCase {
  FileName name;
  std::string expected;
};

TEST(FileName, DescribesItsKindItsPathAndTheHostPathOfADrive) {
  const DescribedCase cases[] = {
      {{"player file", "users/BOB.DAT"}, "player file users/BOB.DAT"},
      {{"colour bulletin", "C:\\BBS\\TOPTEN.ANS", "/srv/bbs/BBS/TOPTEN.ANS"},
       "colour bulletin C:\\BBS\\TOPTEN.ANS (/srv/bbs/BBS/TOPTEN.ANS)"},
      {FileName("configuration file", "BULL.CFG").at("/srv/bbs/bull.cfg"),
       "configuration file /srv/bbs/bull.cfg"},
      // Found on disk, a DOS path keeps its words, and shows the host path in the disk's case.
      {FileName("colour bulletin", "C:\\BBS\\TOPTEN.ANS", "/srv/bbs/BBS/TOPTEN.ANS")
           .at("/srv/bbs/bbs/TOPTEN.ANS"),
       "colour bulletin C:\\BBS\\TOPTEN.ANS (/srv/bbs/bbs/TOPTEN.ANS)"},
  };
  for (const DescribedCase& c : cases) EXPECT_EQ(c.name.described(), c.expected);
}

}  // namespace
}  // namespace tobulletin
