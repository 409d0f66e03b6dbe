/* The least that delivering Internet mail into files for the BBS can do:
 * for each file of a Maildir's new/ (in name order), read it, write one
 * output file in the directory and flush it to the disk; or the same for
 * one mail on standard input. The output files are named as packets,
 * XXXXXXXX.PKT, the first free number from 1.
 * Usage: minimal_receive OUTPUT_DIR MAILDIR
 *        minimal_receive OUTPUT_DIR < mail */
#define _GNU_SOURCE
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static unsigned next = 1;

static int ByName(const void *a, const void *b) { return strcmp(*(char *const *)a, *(char *const *)b); }

static int WriteFlushed(const char *directory, const char *bytes, size_t size) {
  char path[4096];
  int fd;
  do {
    snprintf(path, sizeof path, "%s/%08X.PKT", directory, next++);
    fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  } while (fd < 0 && errno == EEXIST);
  if (fd < 0) return -1;
  while (size > 0) {
    ssize_t n = write(fd, bytes, size);
    if (n <= 0) return -1;
    bytes += n;
    size -= (size_t)n;
  }
  if (fsync(fd) != 0) return -1;
  return close(fd);
}

/* Reads fd to its end into *buffer, which grows as needed. */
static ssize_t ReadAll(int fd, char **buffer, size_t *room) {
  size_t size = 0;
  for (;;) {
    if (size == *room) {
      *room = *room == 0 ? 65536 : *room * 2;
      *buffer = realloc(*buffer, *room);
      if (*buffer == NULL) return -1;
    }
    ssize_t n = read(fd, *buffer + size, *room - size);
    if (n < 0) return -1;
    if (n == 0) return (ssize_t)size;
    size += (size_t)n;
  }
}

int main(int argc, char **argv) {
  if (argc != 2 && argc != 3) {
    fprintf(stderr, "usage: minimal_receive OUTPUT_DIR [MAILDIR]\n");
    return 2;
  }
  char *buffer = NULL;
  size_t room = 0;
  if (argc == 2) {
    ssize_t size = ReadAll(0, &buffer, &room);
    return size < 0 || WriteFlushed(argv[1], buffer, (size_t)size) != 0 ? 75 : 0;
  }
  char newDir[4096];
  snprintf(newDir, sizeof newDir, "%s/new", argv[2]);
  DIR *dir = opendir(newDir);
  if (dir == NULL) return 75;
  size_t count = 0, names = 1024;
  char **name = malloc(names * sizeof *name);
  for (struct dirent *e; (e = readdir(dir)) != NULL;) {
    if (e->d_name[0] == '.') continue;
    if (count == names) name = realloc(name, (names *= 2) * sizeof *name);
    name[count++] = strdup(e->d_name);
  }
  closedir(dir);
  qsort(name, count, sizeof *name, ByName);
  for (size_t i = 0; i < count; ++i) {
    char path[8192];
    snprintf(path, sizeof path, "%s/%s", newDir, name[i]);
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 75;
    ssize_t size = ReadAll(fd, &buffer, &room);
    close(fd);
    if (size < 0 || WriteFlushed(argv[1], buffer, (size_t)size) != 0) return 75;
  }
  return 0;
}
