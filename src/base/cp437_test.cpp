#include "base/cp437.h"

#include <gtest/gtest.h>
#include <stdio.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace tobulletin {
namespace {

/// `bytes` converted by the C library's own CP437 converter, the iconv program.
std::string iconvFromCp437(const std::string& bytes) {
  std::string path = ::testing::TempDir() + "cp437.XXXXXX";
  const int fd = mkstemp(path.data());
  EXPECT_GE(fd, 0);
  EXPECT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  close(fd);
  std::string converted;
  FILE* pipe = popen(("iconv -f CP437 -t UTF-8 " + path).c_str(), "r");
  EXPECT_NE(pipe, nullptr);
  char buffer[4096];
  while (const std::size_t got = fread(buffer, 1, sizeof buffer, pipe))
    converted.append(buffer, got);
  EXPECT_EQ(pclose(pipe), 0);
  unlink(path.c_str());
  return converted;
}

// iconv, like a terminal, takes bytes 0 to 31 and 127 as the control characters of the same
// number, so every one of the 256 bytes is compared as it stands.
TEST(Cp437, EveryByteConvertsAsIconvConvertsIt) {
  std::string allBytes;
  for (int byte = 0; byte < 256; ++byte) allBytes += static_cast<char>(byte);
  const std::string reference = iconvFromCp437(allBytes);

  std::size_t at = 0;
  for (int byte = 0; byte < 256; ++byte) {
    const std::string ours = cp437ToUtf8(std::string(1, static_cast<char>(byte)));
    EXPECT_EQ(reference.substr(at, ours.size()), ours) << "byte " << byte;
    at += ours.size();
  }
  EXPECT_EQ(at, reference.size());
  EXPECT_EQ(cp437ToUtf8(allBytes), reference);
}

}  // namespace
}  // namespace tobulletin
