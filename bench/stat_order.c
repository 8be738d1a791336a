/* How long the listing helper's stat pass over a player directory takes in another order, or
 * with the stats asked ahead, to time against the order the helper uses: names in byte order,
 * one stat at a time. It reads the directory once, then stats every name in it.
 *
 *     stat_order name|inode|directory [THREADS] DIRECTORY
 *
 * name sorts the names as the helper does, inode sorts them by inode number (the order of the
 * inode table on disk), directory keeps readdir's order. THREADS (1 by default) share the
 * stats, each taking every THREADS-th name, so that as many stats are asked of the disk at
 * once. It prints nothing; its exit status is 0 when every stat succeeded.
 */
#define _GNU_SOURCE
#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

struct Entry {
  char name[256];
  ino_t inode;
};

static struct Entry *entries;
static size_t count;
static int directoryFd;
static int threads = 1;

static void fail(const char *what) {
  perror(what);
  exit(1);
}

static int byName(const void *a, const void *b) {
  return strcmp(((const struct Entry *)a)->name, ((const struct Entry *)b)->name);
}

static int byInode(const void *a, const void *b) {
  const ino_t x = ((const struct Entry *)a)->inode, y = ((const struct Entry *)b)->inode;
  return x < y ? -1 : x > y;
}

static void readDirectory(const char *path) {
  DIR *directory = opendir(path);
  if (directory == NULL) fail(path);
  size_t room = 1024;
  entries = malloc(room * sizeof *entries);
  const struct dirent *entry;
  while ((entry = readdir(directory)) != NULL) {
    if (entry->d_name[0] == '.') continue;
    if (count == room) entries = realloc(entries, (room *= 2) * sizeof *entries);
    if (entries == NULL) fail("realloc");
    strcpy(entries[count].name, entry->d_name);
    entries[count++].inode = entry->d_ino;
  }
  directoryFd = dup(dirfd(directory));
  closedir(directory);
}

static void *statStripe(void *first) {
  struct stat status;
  for (size_t i = (size_t)first; i < count; i += (size_t)threads)
    if (fstatat(directoryFd, entries[i].name, &status, AT_SYMLINK_NOFOLLOW) != 0)
      fail(entries[i].name);
  return NULL;
}

int main(int argc, char **argv) {
  if (argc == 4) threads = atoi(argv[2]);
  if ((argc != 3 && argc != 4) || threads < 1 || threads > 256) {
    fputs("usage: stat_order name|inode|directory [THREADS] DIRECTORY\n", stderr);
    return 2;
  }
  readDirectory(argv[argc - 1]);
  if (strcmp(argv[1], "name") == 0) {
    qsort(entries, count, sizeof *entries, byName);
  } else if (strcmp(argv[1], "inode") == 0) {
    qsort(entries, count, sizeof *entries, byInode);
  } else if (strcmp(argv[1], "directory") != 0) {
    fputs("stat_order: the order is name, inode or directory\n", stderr);
    return 2;
  }
  pthread_t workers[256];
  for (int t = 0; t < threads; ++t)
    if (pthread_create(&workers[t], NULL, statStripe, (void *)(size_t)t) != 0) fail("thread");
  for (int t = 0; t < threads; ++t) pthread_join(workers[t], NULL);
  return 0;
}
