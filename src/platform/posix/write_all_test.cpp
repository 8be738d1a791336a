#include "platform/posix/write_all.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <thread>

#include "base/run_failure.h"

namespace tobulletin {
namespace {

TEST(WriteEveryByte, PassesOnEveryByteOfABlockLargerThanAPipeHolds) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  const std::string bytes(1 << 20, 'x');
  std::string read;
  std::thread reader([&] {
    char buffer[4096];
    for (ssize_t got; (got = ::read(ends[0], buffer, sizeof buffer)) > 0;)
      read.append(buffer, static_cast<std::size_t>(got));
  });
  EXPECT_EQ(writeEveryByte(ends[1], bytes), 0);
  close(ends[1]);
  reader.join();
  close(ends[0]);
  EXPECT_EQ(read, bytes);
}

TEST(WriteEveryByte, TellsTheErrorOfTheWriteThatFailedAndWriteAllNamesTheFile) {
  const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(full, 0);
  EXPECT_EQ(writeEveryByte(full, "bytes"), ENOSPC);
  try {
    writeAll(full, "bytes", FileName("the bulletin"));
    ADD_FAILURE() << "writeAll took a write that failed";
  } catch (const RunFailure& failure) {
    EXPECT_STREQ(failure.what(), "cannot write the bulletin: No space left on device");
  }
  close(full);

  // A pipe that nobody reads any longer, as a console that has gone away.
  struct sigaction ignore {
  }, before{};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &before);
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  close(ends[0]);
  EXPECT_EQ(writeEveryByte(ends[1], "bytes"), EPIPE);
  close(ends[1]);
  sigaction(SIGPIPE, &before, nullptr);
}

}  // namespace
}  // namespace tobulletin
