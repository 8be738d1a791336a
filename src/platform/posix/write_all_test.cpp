/*
 * Provokes two real write failures, a full device and a pipe without a reader, and checks that the
 * errno comes back unchanged and that writeAll turns it into a RunFailure.
 */
#include "platform/posix/write_all.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "base/run_failure.h"

namespace tobulletin {
namespace {

TEST(WriteEveryByte, TellsTheErrorOfTheWriteThatFailedAndWriteAllNamesTheFile) {
  const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(full, 0);
  EXPECT_EQ(writeEveryByte(full, "bytes"), ENOSPC);
  try {
    writeAll(full, "bytes", FileName("the bulletin"));
    // Reached only when nothing was thrown, which would otherwise let the test pass unnoticed.
    ADD_FAILURE() << "writeAll took a write that failed";
  } catch (const RunFailure& failure) {
    EXPECT_STREQ(failure.what(), "cannot write the bulletin: No space left on device");
  }
  close(full);

  // A pipe that nobody reads any longer, as a console that has gone away.
  struct sigaction ignore {
  }, before{};
  // By default SIGPIPE would end the test process inside the write, before EPIPE could be
  // returned.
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
