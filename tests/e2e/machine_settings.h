// Settings of the whole machine under /proc/sys that a test changes, one test of any run of the
// suite on the machine at a time.
#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace tobulletin::testing {

/// Changes settings such as /proc/sys/fs/protected_symlinks for one test and puts each back as
/// it was. From its first change until it goes it holds the lock that every run of the suite on
/// the machine shares, so that no other run sets one back, or relies on it, meanwhile.
class MachineSettings {
 public:
  MachineSettings() = default;
  ~MachineSettings() {
    for (const auto& [setting, value] : saved_) std::ofstream(setting) << value;
    if (lock_ >= 0) close(lock_);
  }
  MachineSettings(const MachineSettings&) = delete;
  MachineSettings& operator=(const MachineSettings&) = delete;

  /// Whether `setting` can be written here: not in a container whose /proc/sys is read-only.
  static bool canChange(const std::string& setting) {
    const std::string now = read(setting);
    return !now.empty() && static_cast<bool>(std::ofstream(setting) << now);
  }
  /// Sets `setting` to `value` (as "0\n") until restore or the end of the test.
  void change(const std::string& setting, const std::string& value) {
    if (lock_ < 0) {
      lock_ = open("/run/lock/tobulletin-tests.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0644);
      if (lock_ >= 0) flock(lock_, LOCK_EX);
    }
    if (!saved_.contains(setting)) saved_[setting] = read(setting);
    std::ofstream(setting) << value;
  }
  /// Puts `setting` back as it was before the first change; the lock stays held.
  void restore(const std::string& setting) const {
    if (const auto saved = saved_.find(setting); saved != saved_.end())
      std::ofstream(setting) << saved->second;
  }

 private:
  static std::string read(const std::string& setting) {
    std::ifstream in(setting);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  int lock_ = -1;
  std::map<std::string, std::string> saved_;
};

}  // namespace tobulletin::testing
