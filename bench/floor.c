/* The floor of a bulletin run: only the work that no run can leave out, to time tobulletin
 * against. It starts the listing helper once with the command tobulletin gives it, reads the
 * listing in the same 512-byte blocks and removes it, reads just the bytes a bulletin needs
 * from each player file (name length, name, experience, level, gold), keeps the ten with the
 * most experience and writes them to two files. It checks nothing it need not, and writes each
 * file in place with one write: no temporary file, no fsync.
 *
 *     floor [--one-read | --strict] [--ahead=W] HELPER COLOUR-FILE PLAIN-FILE
 *
 * (run in the board's directory). By default each player file is read five times, one read per
 * field; --one-read reads the 770 bytes from its start to the end of the gold field at once.
 * --strict reads as --one-read does, but removes the listing unread and takes the names
 * straight from readdir of users, each file with one openat from the directory's descriptor,
 * one pread and a close: the least a run can do with a listing it must have made.
 * --ahead=W reads as tobulletin does: each file is opened W players before its turn and its
 * 770 bytes are read at the open if they are in memory (preadv2 RWF_NOWAIT); where that read
 * would wait, they are asked of the disk then (posix_fadvise WILLNEED) and read at the file's
 * turn, in listing order.
 */
#define _GNU_SOURCE
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/uio.h>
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

/* The files opened ahead of their turn, oldest first, as a ring of `window`, each with its
 * bytes where they were in memory at its open. */
enum { kLargestWindow = 4096 };
struct Ahead {
  int fd;
  int read;
  unsigned char bytes[kPrefix];
};
static int window;
static struct Ahead ahead[kLargestWindow];
static int aheadFirst, aheadCount;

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

static void takePrefix(const unsigned char *bytes, struct Player *player) {
  int length = (unsigned short)wordIn(bytes, 0);
  if (length > kLongestName) length = kLongestName;
  memcpy(player->name, bytes + 2, (size_t)length);
  player->experience = wordIn(bytes, 4 * kRecord);
  player->level = wordIn(bytes, 5 * kRecord);
  player->gold = wordIn(bytes, 6 * kRecord);
}

static void readOpened(int fd) {
  struct Player player = {.name = ""};
  if (oneRead) {
    unsigned char bytes[kPrefix] = {0};
    if (pread(fd, bytes, sizeof bytes, 0) < 0) fail("pread");
    takePrefix(bytes, &player);
  } else {
    readFivePlaces(fd, &player);
  }
  close(fd);
  offer(&player);
}

static void readOldestAhead(void) {
  struct Ahead *oldest = &ahead[aheadFirst];
  aheadFirst = (aheadFirst + 1) % window;
  --aheadCount;
  if (!oldest->read && pread(oldest->fd, oldest->bytes, kPrefix, 0) < 0) fail("pread");
  close(oldest->fd);
  struct Player player = {.name = ""};
  takePrefix(oldest->bytes, &player);
  offer(&player);
}

static void readPlayer(int users, const char *fileName) {
  const int fd = openat(users, fileName, O_RDONLY | O_CLOEXEC);
  if (fd < 0) fail(fileName);
  if (window == 0) {
    readOpened(fd);
    return;
  }
  if (aheadCount == window) readOldestAhead();
  struct Ahead *slot = &ahead[(aheadFirst + aheadCount++) % window];
  memset(slot->bytes, 0, sizeof slot->bytes);
  slot->fd = fd;
  struct iovec into = {slot->bytes, kPrefix};
  slot->read = preadv2(fd, &into, 1, 0, RWF_NOWAIT) >= 0;
  if (slot->read) return;
  if (errno != EAGAIN) fail("preadv2");
  posix_fadvise(fd, 0, kPrefix, POSIX_FADV_WILLNEED);
}

static void readAllAhead(void) {
  while (aheadCount > 0) readOldestAhead();
}

/* The names straight from the directory, in the order it gives them. */
static void readDirectory(int users) {
  if (unlink("userlist.txt") != 0) fail("unlink");
  DIR *directory = fdopendir(dup(users));
  if (directory == NULL) fail("users");
  const struct dirent *entry;
  while ((entry = readdir(directory)) != NULL) {
    const size_t length = strlen(entry->d_name);
    if (length > 4 && strcmp(entry->d_name + length - 4, ".DAT") == 0)
      readPlayer(users, entry->d_name);
  }
  closedir(directory);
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
  int strict = 0;
  for (; argc > 1 && strncmp(argv[1], "--", 2) == 0; --argc, ++argv) {
    if (strcmp(argv[1], "--one-read") == 0) {
      oneRead = 1;
    } else if (strcmp(argv[1], "--strict") == 0) {
      oneRead = strict = 1;
    } else if (strncmp(argv[1], "--ahead=", 8) == 0) {
      window = atoi(argv[1] + 8);
      if (window < 1 || window > kLargestWindow) argc = 0;
    } else {
      argc = 0;
    }
  }
  if (argc != 4) {
    fputs("usage: floor [--one-read | --strict] [--ahead=W] HELPER COLOUR-FILE PLAIN-FILE\n",
          stderr);
    return 2;
  }
  runListingHelper(argv[1]);
  const int users = open("users", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (users < 0) fail("users");
  if (strict) {
    readDirectory(users);
  } else {
    readListing(users);
  }
  readAllAhead();
  close(users);
  writeTopTen(argv[2], "\x1b[1;33m", "\x1b[0m");
  writeTopTen(argv[3], "", "");
  return 0;
}
