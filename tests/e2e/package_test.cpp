// The Debian package as cpack builds it from this build: its control data, maintainer scripts and
// files, as dpkg-deb reads them, and the program run from the package's files; and as sysops
// build it, as lintian reads it.
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "e2e/board.h"

namespace tobulletin::testing {
namespace {

namespace fs = std::filesystem;

class DebianPackage : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip or a fatal failure in SetUp also keeps the test body from running, so no test goes on
    // with an empty `package`.
    for (const char* tool : {"dpkg-deb", "dpkg-shlibdeps"})
      if (!has(tool)) GTEST_SKIP() << tool << " not installed";
    // Only the configuration comes from the build tree. -B sends the package into this test's own
    // directory, so tests running side by side do not overwrite each other's.
    const ProgramResult cpack =
        work.run(TOBULLETIN_CPACK,
                 {.arguments = {"-G", "DEB", "--config", TOBULLETIN_BUILD_DIR "/CPackConfig.cmake",
                                "-B", work.root().string()}});
    ASSERT_EQ(cpack.status, 0) << cpack.out << cpack.err;
    package = (work.root() / "tobulletin_" TOBULLETIN_VERSION "_amd64.deb").string();
    // The name above is right for amd64 only; elsewhere the .deb that cpack left in the directory
    // is taken. If there is none, `package` keeps the amd64 name and the assertion below fails
    // with cpack's output.
    if (!fs::exists(package))  // another architecture
      for (const auto& item : fs::directory_iterator(work.root()))
        if (item.path().extension() == ".deb") package = item.path().string();
    ASSERT_TRUE(fs::exists(package)) << cpack.out;
  }

  // The command is a whole shell line, so pipes, redirections and globs work, and callers have to
  // quote paths themselves.
  ProgramResult shell(const std::string& command) const {
    return work.run("/bin/sh", {.arguments = {"-c", command}});
  }
  // `command -v` is built into the shell, so the question has to go through one; its status is 0
  // when the tool is found.
  bool has(const std::string& tool) const {
    return shell("command -v " + tool + " >/dev/null").status == 0;
  }
  // The value keeps the newline that dpkg-deb prints after it, which is why expected values end in
  // one.
  std::string field(const std::string& name) const {
    return shell("dpkg-deb -f '" + package + "' " + name).out;
  }

  Board work;
  std::string package;
};

TEST_F(DebianPackage, CarriesItsControlDataAndFilesWhereDebianWantsThem) {
  EXPECT_EQ(field("Package"), "tobulletin\n");
  EXPECT_EQ(field("Version"), TOBULLETIN_VERSION "\n");
  // Computed by dpkg-shlibdeps from the programs' own libraries; a package that declares none
  // would install where the programs cannot run.
  const std::string depends = field("Depends");
  ASSERT_NE(depends, "\n") << "the package declares no dependencies";
  // The bracket and >= ask for a version bound; a bare `libc6` would not match.
  EXPECT_NE(depends.find("libc6 (>= "), std::string::npos) << depends;
  EXPECT_NE(depends.find("libstdc++6 (>= "), std::string::npos) << depends;

  const ProgramResult contents = shell("dpkg-deb -c '" + package + "'");
  ASSERT_EQ(contents.status, 0) << contents.err;
  // Each path is sought with the newline that ends its line, so a longer name that merely begins
  // with it, such as one with a suffix, does not count.
  for (const char* path :
       {"./usr/bin/tobulletin", "./usr/libexec/tobulletin/tobulletin-shell",
        "./usr/share/man/man1/tobulletin.1.gz", "./usr/lib/systemd/system/tobulletin@.service",
        "./usr/lib/systemd/system/tobulletin@.timer", "./usr/share/doc/tobulletin/copyright",
        "./usr/share/doc/tobulletin/changelog.gz", "./usr/share/doc/tobulletin/NEWS.gz",
        "./usr/share/doc/tobulletin/examples/bulletin.cfg"})
    EXPECT_NE(contents.out.find(std::string(path) + "\n"), std::string::npos) << path;
  // An entry ending in tobulletin.1.gz does not match, because .gz stands between the 1 and the
  // newline.
  EXPECT_EQ(contents.out.find("tobulletin.1\n"), std::string::npos) << "manual not compressed";
}

// Stands outside the fixture because each case needs a cpack run under its own PATH.
TEST(DebianPackageBuild, NeverMakesAPackageThatDeclaresNoDependencies) {
  Board work;
  if (work.run("/bin/sh", {.arguments = {"-c", "command -v dpkg-deb"}}).status != 0)
    GTEST_SKIP() << "dpkg-deb not installed";
  // A dpkg-shlibdeps first on PATH that cannot run is passed over; one that runs and answers
  // nothing would leave the package without a Depends, so the build fails and keeps no package.
  const struct {
    const char* standIn;
    mode_t mode;
    bool builds;
  } cases[] = {{"#!/bin/sh\nexit 1\n", 0644, true}, {"#!/bin/sh\nexit 0\n", 0755, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    // The mode is printed in decimal: 0644 gives out420 and 0755 gives out493. Separate
    // directories keep the first case's package from being counted in the second.
    const fs::path out = work.root() / ("out" + std::to_string(c.mode));
    work.write("stand-in/dpkg-shlibdeps", c.standIn);
    // Both cases reuse one path, so the mode is set anew after each write. Without an execute bit,
    // 0644 makes the search go on to the next dpkg-shlibdeps on PATH.
    fs::permissions(work.root() / "stand-in/dpkg-shlibdeps", static_cast<fs::perms>(c.mode));
    const ProgramResult cpack = work.run(
        "/bin/sh",
        {.arguments = {"-c", "PATH=\"$0:$PATH\" exec \"$@\"", (work.root() / "stand-in").string(),
                       TOBULLETIN_CPACK, "-G", "DEB", "--config",
                       TOBULLETIN_BUILD_DIR "/CPackConfig.cmake", "-B", out.string()}});
    std::vector<std::string> packages;
    // Iterating throws if `out` does not exist, so this relies on cpack making the directory even
    // when the build fails.
    for (const auto& item : fs::directory_iterator(out))
      if (item.path().extension() == ".deb") packages.push_back(item.path().string());
    EXPECT_EQ(cpack.err.find("CMake is using it for compatibility"), std::string::npos)
        << cpack.err;
    if (c.builds) {
      EXPECT_EQ(cpack.status, 0) << cpack.out << cpack.err;
      // Fatal, because packages[0] is read next.
      ASSERT_EQ(packages.size(), 1u);
      const ProgramResult depends =
          work.run("/bin/sh", {.arguments = {"-c", "dpkg-deb -f \"$0\" Depends", packages[0]}});
      EXPECT_NE(depends.out.find("libc6 (>= "), std::string::npos) << depends.out << depends.err;
    } else {
      EXPECT_NE(cpack.status, 0);
      EXPECT_NE(cpack.err.find("declares no dependencies"), std::string::npos) << cpack.err;
      EXPECT_TRUE(packages.empty());
    }
  }
}

TEST_F(DebianPackage, ItsMaintainerScriptsReloadSystemdWhereItRuns) {
  // A pipeline's status is that of its last command, so the check below sees tar's.
  const ProgramResult control = shell("dpkg-deb --ctrl-tarfile '" + package + "' | tar -tvf -");
  ASSERT_EQ(control.status, 0) << control.err;
  // Matched to the letter, tabs included. The guard skips the reload under another root or where
  // systemd is not running, and `|| true` keeps a failed reload from failing the script.
  const std::string reload =
      "if [ -z \"$DPKG_ROOT\" ] && [ -d /run/systemd/system ]; then\n"
      "\t\tsystemctl --system daemon-reload >/dev/null || true\n";
  for (const char* script : {"postinst", "prerm", "postrm"}) {
    SCOPED_TRACE(script);
    const std::regex executable("-rwxr-xr-x root/root +[0-9]+ [-0-9]+ [0-9:]+ \\./" +
                                std::string(script) + "\n");
    EXPECT_TRUE(std::regex_search(control.out, executable)) << control.out;
    const ProgramResult text = shell("dpkg-deb -I '" + package + "' " + script);
    EXPECT_TRUE(text.out.starts_with("#!/bin/sh\n")) << text.out;
    // prerm runs while the unit files are still in place; the other two run after they have
    // changed, so only those must reload.
    if (std::string(script) != "prerm") {
      EXPECT_NE(text.out.find(reload), std::string::npos) << text.out;
    }
  }
}

TEST_F(DebianPackage, APurgeTakesTheTimersTheSysopEnabledAndARemoveKeepsThem) {
  if (!has("deb-systemd-helper")) GTEST_SKIP() << "deb-systemd-helper not installed";
  const ProgramResult control =
      shell("dpkg-deb -e '" + package + "' '" + (work.root() / "control").string() + "'");
  ASSERT_EQ(control.status, 0) << control.err;
  // A root as systemctl enable leaves it for two boards, beside another package's timer.
  const fs::path root = work.root() / "root";
  const fs::path wants = root / "etc/systemd/system/timers.target.wants";
  fs::create_directories(wants);
  for (const char* board : {"srv-bbs-threx", "srv-bbs-other"})
    fs::create_symlink("/usr/lib/systemd/system/tobulletin@.timer",
                       wants / ("tobulletin@" + std::string(board) + ".timer"));
  fs::create_symlink("/usr/lib/systemd/system/logrotate.timer", wants / "logrotate.timer");
  // DPKG_ROOT points the script at the tree made above instead of the host's, and the package name
  // is passed as dpkg would set it.
  const auto postrm = [&](const char* action) {
    return work.run("/bin/sh", {.arguments = {(work.root() / "control/postrm").string(), action},
                                .environment = {{"DPKG_ROOT", root.string()},
                                                {"DPKG_MAINTSCRIPT_PACKAGE", "tobulletin"}}});
  };
  const auto linked = [&] {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(wants))
      names.insert(entry.path().filename().string());
    return names;
  };

  // The remove comes first, as in dpkg's own order, so the purge starts from links that the remove
  // has kept.
  const ProgramResult removed = postrm("remove");
  EXPECT_EQ(removed.status, 0) << removed.err;
  EXPECT_EQ(linked(), (std::set<std::string>{"logrotate.timer", "tobulletin@srv-bbs-other.timer",
                                             "tobulletin@srv-bbs-threx.timer"}));
  const ProgramResult purged = postrm("purge");
  EXPECT_EQ(purged.status, 0) << purged.err;
  EXPECT_EQ(purged.out + purged.err, "");
  EXPECT_EQ(linked(), std::set<std::string>{"logrotate.timer"});
}

TEST_F(DebianPackage, BuiltAsSysopsBuildItPassesLintianWithoutAnyTag) {
  if (!has("lintian")) GTEST_SKIP() << "lintian not installed";
  // The package sysops install comes from the package preset, which carries Debian's hardening
  // flags; the test build does not.
  const fs::path build = work.root() / "package";
  // The preset is looked up in the source directory, hence the first cd; cpack finds its
  // configuration in the current directory and leaves the package there, hence the second.
  const ProgramResult built = shell(
      "cd '" TOBULLETIN_SOURCE_DIR "' && '" TOBULLETIN_CMAKE "' --preset package -B '" +
      build.string() + "' >/dev/null && '" TOBULLETIN_CMAKE "' --build '" + build.string() +
      "' >/dev/null && cd '" + build.string() + "' && '" TOBULLETIN_CPACK "' -G DEB >/dev/null");
  ASSERT_EQ(built.status, 0) << built.out << built.err;
  // The glob stands outside the quotes so that the shell expands it. Informational tags do not
  // change the status, so the check for empty output is what catches them.
  const ProgramResult lintian =
      shell("lintian --fail-on error,warning --display-info '" + build.string() + "'/*.deb");
  EXPECT_EQ(lintian.status, 0) << lintian.out << lintian.err;
  // No tag at all, the informational ones included (such as a program's .comment section).
  EXPECT_EQ(lintian.out, "");
}

TEST_F(DebianPackage, ItsProgramRunsTheSampleBoard) {
  const fs::path root = work.root() / "root";
  const ProgramResult extract = shell("dpkg-deb -x '" + package + "' '" + root.string() + "'");
  ASSERT_EQ(extract.status, 0) << extract.err;
  const std::string service = work.read("root/usr/lib/systemd/system/tobulletin@.service");
  // systemd splits an unbraced $TOBULLETIN_OPTIONS into words but keeps ${TOBULLETIN_CONFIG} as
  // one argument, and -- stops that argument from being read as an option.
  EXPECT_NE(service.find("\nExecStart=/usr/bin/tobulletin -C \"%I\" $TOBULLETIN_OPTIONS -- "
                         "${TOBULLETIN_CONFIG}\n"),
            std::string::npos);

  Board board;
  fs::copy(fs::path(TOBULLETIN_SOURCE_DIR) / "examples/board", board.root(),
           fs::copy_options::recursive);
  // With -q and no input the run has to finish without a key and stay silent, so the bulletins are
  // the only proof that it worked.
  const ProgramResult result = board.run((root / "usr/bin/tobulletin").string(),
                                         {.arguments = {"-q", "bulletin.cfg"}, .input = ""});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out + result.err, "");
  EXPECT_NE(board.read("TOPTEN.ASC").find("Threx & Olvane"), std::string::npos);
  EXPECT_NE(board.read("TOPTEN.ANS").find("Automatic Bulletin Creator!"), std::string::npos);
}

}  // namespace
}  // namespace tobulletin::testing
