#include "run/output_locks.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/fake_platform.h"

namespace tobulletin {
namespace {

using Kind = PlannedOutput::Kind;

PlannedOutput output(Kind kind, const std::string& path, FileKey directory, bool inPlace = false) {
  FileIdentity identity;
  identity.directory = directory;
  identity.inPlace = inPlace;
  return {kind, {"output", path}, path, NameLookup::asWritten, identity};
}

TEST(OutputLocks, EachDirectoryRenamedIntoIsLockedOnceInTheOrderOfItsIdentity) {
  // Two bulletins in one directory, an edition in another of a lower identity, one written in
  // place; whatever order a board names them in, every run takes the directories alike.
  std::vector<PlannedOutput> outputs{
      output(Kind::colourBulletin, "gfiles/TOPTEN.ANS", {2, 9}),
      output(Kind::plainBulletin, "gfiles/TOPTEN.ASC", {2, 9}),
      output(Kind::edition, "web/top.html", {1, 40}),
      output(Kind::edition, "/dev/null", {0, 5}, true),
  };
  for (int order = 0; order < 2; ++order) {
    SCOPED_TRACE(order);
    if (order == 1) std::ranges::reverse(outputs);
    testing::FakeFileSystem files;
    files.directories.insert({"gfiles", "web"});
    {
      const OutputLocks locks = lockOutputDirectories(files, outputs);
      EXPECT_EQ(files.log, (std::vector<std::string>{"lock web", "lock gfiles"}));
    }
    EXPECT_EQ(files.log.size(), 4u);  // both let go once the locks go
    EXPECT_EQ(std::ranges::count(files.log, "unlock web"), 1);
    EXPECT_EQ(std::ranges::count(files.log, "unlock gfiles"), 1);
  }
}

}  // namespace
}  // namespace tobulletin
