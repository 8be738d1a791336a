#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>

namespace tobulletin::testing {

/// A fresh temporary directory that is the current directory while a Windows test runs, as the
/// start directory is for a run; removed at the end.
class ScratchDirectory : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = std::filesystem::current_path();
    const std::filesystem::path temp = std::filesystem::temp_directory_path();
    for (unsigned attempt = GetTickCount(); root_.empty(); ++attempt) {
      const std::filesystem::path tried = temp / ("scratch." + std::to_string(attempt));
      if (std::filesystem::create_directory(tried)) root_ = tried;
    }
    std::filesystem::current_path(root_);
  }
  void TearDown() override {
    std::filesystem::current_path(previous_);
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

  std::filesystem::path root_;
  std::filesystem::path previous_;
};

}  // namespace tobulletin::testing
