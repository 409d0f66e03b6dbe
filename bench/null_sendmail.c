/* A mail system's sendmail command that only reads its input: the same
 * cost for wiregate and for the minimal program that runs it. With
 * NULL_SENDMAIL_RECORD set to a file, each call appends to that file what it
 * was given, so that the minimal program can make the same calls:
 *   "ARGC\n", each argument ended by a NUL, "SIZE\n", the SIZE input bytes.
 * Usage: null_sendmail [ARG...] < message */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <unistd.h>

static int WriteAll(int fd, const char *bytes, size_t size) {
  while (size > 0) {
    ssize_t n = write(fd, bytes, size);
    if (n <= 0) return -1;
    bytes += n;
    size -= (size_t)n;
  }
  return 0;
}

int main(int argc, char **argv) {
  const char *record = getenv("NULL_SENDMAIL_RECORD");
  char *input = NULL;
  size_t size = 0, room = 0;
  char chunk[65536];
  for (;;) {
    ssize_t n = read(0, chunk, sizeof chunk);
    if (n < 0) return 75;
    if (n == 0) break;
    if (record != NULL) {
      if (size + (size_t)n > room) {
        room = (size + (size_t)n) * 2;
        input = realloc(input, room);
        if (input == NULL) return 75;
      }
      memcpy(input + size, chunk, (size_t)n);
    }
    size += (size_t)n;
  }
  if (record == NULL) return 0;
  int fd = open(record, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0 || flock(fd, LOCK_EX) != 0) return 75;
  char line[32];
  snprintf(line, sizeof line, "%d\n", argc);
  if (WriteAll(fd, line, strlen(line)) != 0) return 75;
  for (int i = 0; i < argc; ++i) {
    if (WriteAll(fd, argv[i], strlen(argv[i]) + 1) != 0) return 75;
  }
  snprintf(line, sizeof line, "%zu\n", size);
  if (WriteAll(fd, line, strlen(line)) != 0 || WriteAll(fd, input == NULL ? "" : input, size) != 0) return 75;
  close(fd);
  return 0;
}
