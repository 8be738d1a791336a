/* The floor of a bulletin run: only the work that no run can leave out, to time tobulletin
 * against. It starts the listing helper once with the command tobulletin gives it, reads the
 * listing in the same 512-byte blocks and removes it, reads just the bytes a bulletin needs
 * from each player file (name length, name, experience, level, gold), keeps the ten with the
 * most experience and writes them to two files. It checks nothing it need not, and writes each
 * file in place with one write: no temporary file, no fsync.
 *
 *     floor [--one-read] HELPER COLOUR-FILE PLAIN-FILE    (run in the board's directory)
 *
 * By default each player file is read five times, one read per field; --one-read reads the
 * 770 bytes from its start to the end of the gold field at once.
 */
#define _GNU_SOURCE
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

enum {
  kBlock = 512,
  kStemWidth = 8,
  kExtensionColumn = 9,
  kKeptColumns = 12, /* the stem and the extension */
  kRecord = 128,
  kLongestName = kRecord - 2,
  kTopTen = 10,
  kPrefix = 6 * kRecord + 2, /* up to and including the gold field */
};

struct Player {
  char name[kLongestName + 1];
  short experience, level, gold;
};

static struct Player topTen[kTopTen];
static int ranked;
static int oneRead;

static void fail(const char *what) {
  perror(what);
  exit(1);
}

static void runListingHelper(const char *helper) {
  char *argv[] = {(char *)helper, "/C", "dir users\\*.dat >userlist.txt", NULL};
  pid_t child;
  int status;
  if (posix_spawn(&child, helper, NULL, NULL, argv, environ) != 0) fail(helper);
  if (waitpid(child, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    fail("listing helper");
}

static short wordAt(int fd, off_t offset) {
  unsigned char bytes[2] = {0, 0};
  if (pread(fd, bytes, 2, offset) < 0) fail("pread");
  return (short)(bytes[0] | bytes[1] << 8);
}

/* Later players with the same experience rank below earlier ones. */
static void offer(const struct Player *player) {
  int at = ranked < kTopTen ? ranked : kTopTen;
  while (at > 0 && topTen[at - 1].experience < player->experience) --at;
  if (at == kTopTen) return;
  int last = ranked < kTopTen ? ranked : kTopTen - 1;
  memmove(&topTen[at + 1], &topTen[at], (size_t)(last - at) * sizeof *player);
  topTen[at] = *player;
  if (ranked < kTopTen) ++ranked;
}

static short wordIn(const unsigned char *bytes, int offset) {
  return (short)(bytes[offset] | bytes[offset + 1] << 8);
}

static void readFivePlaces(int fd, struct Player *player) {
  int length = (unsigned short)wordAt(fd, 0);
  if (length > kLongestName) length = kLongestName;
  if (pread(fd, player->name, (size_t)length, 2) < 0) fail("pread");
  player->experience = wordAt(fd, 4 * kRecord);
  player->level = wordAt(fd, 5 * kRecord);
  player->gold = wordAt(fd, 6 * kRecord);
}

static void readPrefix(int fd, struct Player *player) {
  unsigned char bytes[kPrefix] = {0};
  if (pread(fd, bytes, sizeof bytes, 0) < 0) fail("pread");
  int length = (unsigned short)wordIn(bytes, 0);
  if (length > kLongestName) length = kLongestName;
  memcpy(player->name, bytes + 2, (size_t)length);
  player->experience = wordIn(bytes, 4 * kRecord);
  player->level = wordIn(bytes, 5 * kRecord);
  player->gold = wordIn(bytes, 6 * kRecord);
}

static void readPlayer(int users, const char *fileName) {
  const int fd = openat(users, fileName, O_RDONLY | O_CLOEXEC);
  if (fd < 0) fail(fileName);
  struct Player player = {.name = ""};
  if (oneRead) {
    readPrefix(fd, &player);
  } else {
    readFivePlaces(fd, &player);
  }
  close(fd);
  offer(&player);
}

/* A listing line names a player file when columns 10 to 12 hold DAT. */
static void takeLine(int users, char *line, int columns) {
  if (columns < kKeptColumns || memcmp(line + kExtensionColumn, "DAT", 3) != 0) return;
  int stemLength = kStemWidth;
  while (stemLength > 0 && line[stemLength - 1] == ' ') --stemLength;
  memcpy(line + stemLength, ".DAT", 5); /* the line has room: it keeps 12 columns and a NUL */
  readPlayer(users, line);
}

static void readListing(int users) {
  const int fd = open("userlist.txt", O_RDONLY | O_CLOEXEC);
  if (fd < 0) fail("userlist.txt");
  char block[kBlock], line[kKeptColumns + 1];
  int columns = 0;
  ssize_t got;
  while ((got = read(fd, block, sizeof block)) > 0) {
    for (ssize_t i = 0; i < got; ++i) {
      if (block[i] == '\r' || block[i] == '\n') {
        takeLine(users, line, columns);
        columns = 0;
      } else if (columns < kKeptColumns) {
        line[columns++] = block[i];
      }
    }
  }
  if (got < 0) fail("read");
  takeLine(users, line, columns);
  close(fd);
  if (unlink("userlist.txt") != 0) fail("unlink");
}

static void writeTopTen(const char *path, const char *before, const char *after) {
  char text[4096];
  int used = 0;
  for (int i = 0; i < ranked; ++i)
    used += snprintf(text + used, sizeof text - (size_t)used,
                     "%s%d. %-17.17s Level %d Experience: %d Gold: %d%s\r\n", before, i + 1,
                     topTen[i].name, topTen[i].level, topTen[i].experience, topTen[i].gold, after);
  const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) fail(path);
  if (write(fd, text, (size_t)used) != used) fail(path);
  if (close(fd) != 0) fail(path);
}

int main(int argc, char **argv) {
  if (argc > 1 && strcmp(argv[1], "--one-read") == 0) {
    oneRead = 1;
    --argc;
    ++argv;
  }
  if (argc != 4) {
    fputs("usage: floor [--one-read] HELPER COLOUR-FILE PLAIN-FILE\n", stderr);
    return 2;
  }
  runListingHelper(argv[1]);
  const int users = open("users", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (users < 0) fail("users");
  readListing(users);
  close(users);
  writeTopTen(argv[2], "\x1b[1;33m", "\x1b[0m");
  writeTopTen(argv[3], "", "");
  return 0;
}
