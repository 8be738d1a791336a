// Holds a file open as another program would (a caller's door showing a bulletin), for the
// Windows platform's tests: hold_file PATH read|read-delete. It says "holding" on standard output
// once the file is open, and lets go when its standard input closes.
#include <windows.h>

#include <cstdio>
#include <cwchar>

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) {
    std::fputs("usage: hold_file PATH read|read-delete\n", stderr);
    return 2;
  }
  const DWORD share = std::wcscmp(argv[2], L"read-delete") == 0
                          ? FILE_SHARE_READ | FILE_SHARE_DELETE
                          : FILE_SHARE_READ;
  const HANDLE file = CreateFileW(argv[1], GENERIC_READ, share, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    std::fprintf(stderr, "hold_file: cannot open: error %lu\n", GetLastError());
    return 1;
  }
  // Straight to the handle: the C runtime's text mode would add a CR.
  const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD written = 0;
  WriteFile(out, "holding\n", 8, &written, nullptr);
  // What it read at the end, so that a test can tell which bytes a holder keeps seeing.
  char ignored[64];
  DWORD got = 0;
  while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), ignored, sizeof ignored, &got, nullptr) &&
         got > 0) {
  }
  char bytes[256];
  DWORD read = 0;
  SetFilePointer(file, 0, nullptr, FILE_BEGIN);
  ReadFile(file, bytes, sizeof bytes, &read, nullptr);
  WriteFile(out, bytes, read, &written, nullptr);
  CloseHandle(file);
  return 0;
}
