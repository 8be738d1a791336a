// A command interpreter that never finishes its listing, for tests/windows/e2e.sh to stop a run
// while it lists: whatever it is asked, it writes started.txt beside itself, then adds a byte to
// beat.txt there every 100 ms until it is ended, so that a test can tell that it was.
#include <windows.h>

#include <filesystem>
#include <fstream>

int main() {
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  const std::filesystem::path folder = std::filesystem::path(self).parent_path();
  std::ofstream(folder / "started.txt") << "listing\n";
  for (;;) {
    std::ofstream(folder / "beat.txt", std::ios::app) << '.';
    Sleep(100);
  }
}
