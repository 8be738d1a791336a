// The Debian package as cpack builds it from this build: its control data and files, as dpkg-deb
// and lintian read them, and the program run from the package's files.
#include <gtest/gtest.h>

#include "e2e/board.h"

namespace tobulletin::testing {
namespace {

namespace fs = std::filesystem;

class DebianPackage : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"dpkg-deb", "dpkg-shlibdeps"})
      if (!has(tool)) GTEST_SKIP() << tool << " not installed";
    const ProgramResult cpack =
        work.run(TOBULLETIN_CPACK,
                 {.arguments = {"-G", "DEB", "--config", TOBULLETIN_BUILD_DIR "/CPackConfig.cmake",
                                "-B", work.root().string()}});
    ASSERT_EQ(cpack.status, 0) << cpack.out << cpack.err;
    package = (work.root() / "tobulletin_" TOBULLETIN_VERSION "_amd64.deb").string();
    if (!fs::exists(package))  // another architecture
      for (const auto& item : fs::directory_iterator(work.root()))
        if (item.path().extension() == ".deb") package = item.path().string();
    ASSERT_TRUE(fs::exists(package)) << cpack.out;
  }

  ProgramResult shell(const std::string& command) const {
    return work.run("/bin/sh", {.arguments = {"-c", command}});
  }
  bool has(const std::string& tool) const {
    return shell("command -v " + tool + " >/dev/null").status == 0;
  }
  std::string field(const std::string& name) const {
    return shell("dpkg-deb -f '" + package + "' " + name).out;
  }

  Board work;
  std::string package;
};

TEST_F(DebianPackage, CarriesItsControlDataAndFilesWhereDebianWantsThem) {
  EXPECT_EQ(field("Package"), "tobulletin\n");
  EXPECT_EQ(field("Version"), TOBULLETIN_VERSION "\n");
  // Computed by dpkg-shlibdeps from the programs' own libraries.
  const std::string depends = field("Depends");
  EXPECT_NE(depends.find("libc6 (>= "), std::string::npos) << depends;
  EXPECT_NE(depends.find("libstdc++6 (>= "), std::string::npos) << depends;

  const ProgramResult contents = shell("dpkg-deb -c '" + package + "'");
  ASSERT_EQ(contents.status, 0) << contents.err;
  for (const char* path :
       {"./usr/bin/tobulletin", "./usr/libexec/tobulletin/tobulletin-shell",
        "./usr/share/man/man1/tobulletin.1.gz", "./usr/lib/systemd/system/tobulletin@.service",
        "./usr/lib/systemd/system/tobulletin@.timer", "./usr/share/doc/tobulletin/copyright",
        "./usr/share/doc/tobulletin/changelog.gz", "./usr/share/doc/tobulletin/NEWS.gz",
        "./usr/share/doc/tobulletin/examples/bulletin.cfg"})
    EXPECT_NE(contents.out.find(std::string(path) + "\n"), std::string::npos) << path;
  EXPECT_EQ(contents.out.find("tobulletin.1\n"), std::string::npos) << "manual not compressed";
}

TEST_F(DebianPackage, PassesLintian) {
  if (!has("lintian")) GTEST_SKIP() << "lintian not installed";
  const ProgramResult lintian = shell("lintian --fail-on error,warning '" + package + "'");
  EXPECT_EQ(lintian.status, 0) << lintian.out << lintian.err;
}

TEST_F(DebianPackage, ItsProgramRunsTheSampleBoard) {
  const fs::path root = work.root() / "root";
  const ProgramResult extract = shell("dpkg-deb -x '" + package + "' '" + root.string() + "'");
  ASSERT_EQ(extract.status, 0) << extract.err;
  const std::string service = work.read("root/usr/lib/systemd/system/tobulletin@.service");
  EXPECT_NE(service.find("\nExecStart=/usr/bin/tobulletin -C \"%I\" $TOBULLETIN_OPTIONS "
                         "bulletin.cfg\n"),
            std::string::npos);

  Board board;
  fs::copy(fs::path(TOBULLETIN_SOURCE_DIR) / "examples/board", board.root(),
           fs::copy_options::recursive);
  const ProgramResult result = board.run((root / "usr/bin/tobulletin").string(),
                                         {.arguments = {"-q", "bulletin.cfg"}, .input = ""});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out + result.err, "");
  EXPECT_NE(board.read("TOPTEN.ASC").find("Threx & Olvane"), std::string::npos);
  EXPECT_NE(board.read("TOPTEN.ANS").find("Automatic Bulletin Creator!"), std::string::npos);
}

}  // namespace
}  // namespace tobulletin::testing
