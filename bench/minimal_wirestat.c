/* The least a bulletin run can do, for comparison with wirestat: read the
 * activity log in large blocks, sum the numbers on its count lines and keep
 * the dates of the first start and the last stop; read the tips file once,
 * noting where each tip begins, read the chosen tip; write six bulletins.
 * Usage: minimal_wirestat (in the gateway directory) */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

enum { kReadBlock = 1 << 20 };

static char *buffer;
static long long sums[2];
static char firstStart[16], lastStop[16];
static uint64_t *tips;
static size_t tipCount, tipRoom;

static void Die(const char *what) {
  perror(what);
  exit(1);
}

static void LogLine(const char *line, size_t n) {
  if (n > 0 && (line[0] == '<' || line[0] == '>')) {
    long long v = 0;
    size_t i = 2;
    while (i < n && line[i] == ' ') ++i;
    for (; i < n && line[i] >= '0' && line[i] <= '9'; ++i) v = v * 10 + (line[i] - '0');
    sums[line[0] == '<'] += v;
  } else if (n >= 30 && memcmp(line, "Wirepost sta", 12) == 0 && firstStart[0] == 0) {
    memcpy(firstStart, line + 20, 6);
    memcpy(firstStart + 6, line + 28, 2);
  } else if (n >= 30 && memcmp(line, "Wirepost sto", 12) == 0) {
    memcpy(lastStop, line + 20, 6);
    memcpy(lastStop + 6, line + 28, 2);
  }
}

static void TipLine(const char *line, size_t n, uint64_t number) {
  (void)n;
  if (line[0] != '\\') return;
  if (tipCount == tipRoom) {
    tipRoom = tipRoom ? 2 * tipRoom : 1024;
    tips = realloc(tips, tipRoom * sizeof *tips);
    if (tips == NULL) Die("realloc");
  }
  tips[tipCount++] = number;
}

/* Hands each line of the file (without CR LF) to take, up to a Ctrl-Z. A
 * line may run across the end of a block: its start is moved to the front. */
static void ForEachLine(const char *name, void (*take)(const char *, size_t, uint64_t)) {
  int fd = open(name, O_RDONLY | O_CLOEXEC);
  if (fd < 0) Die(name);
  size_t kept = 0;
  uint64_t number = 0;
  for (;;) {
    ssize_t got = read(fd, buffer + kept, kReadBlock);
    if (got < 0) Die("read");
    size_t end = kept + (size_t)got, at = 0;
    char *eof = got ? memchr(buffer + kept, 26, (size_t)got) : NULL;
    if (eof) end = (size_t)(eof - buffer);
    for (;;) {
      char *nl = memchr(buffer + at, '\n', end - at);
      if (nl == NULL) break;
      size_t n = (size_t)(nl - buffer) - at;
      take(buffer + at, n && buffer[at + n - 1] == '\r' ? n - 1 : n, number++);
      at += n + 1;
    }
    if (got == 0 || eof) {
      if (at < end) take(buffer + at, end - at, number++);
      break;
    }
    if (end - at > kReadBlock) at = end - kReadBlock; /* a line too long to be a log line */
    memmove(buffer, buffer + at, end - at);
    kept = end - at;
  }
  close(fd);
}

static void Bulletin(const char *name, const char *text) {
  int fd = open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) Die(name);
  if (write(fd, text, strlen(text)) < 0) Die("write");
  close(fd);
}

static void TakeLog(const char *line, size_t n, uint64_t number) {
  (void)number;
  LogLine(line, n);
}

int main(void) {
  if (posix_memalign((void **)&buffer, 4096, 2 * kReadBlock) != 0) Die("posix_memalign");
  ForEachLine("WIREPOST.LOG", TakeLog);
  ForEachLine("MAILTIPS.TXT", TipLine);

  char tip[6 * 48] = "";
  if (tipCount > 0) {
    uint64_t chosen = tips[(uint64_t)time(NULL) % tipCount];
    FILE *f = fopen("MAILTIPS.TXT", "rb");
    if (f == NULL) Die("MAILTIPS.TXT");
    char line[4096];
    for (uint64_t k = 0; k < chosen + 6 && fgets(line, sizeof line, f); ++k) {
      size_t used = strlen(tip);
      if (k >= chosen) snprintf(tip + used, sizeof tip - used, "%.42s", line);
    }
    fclose(f);
  }
  char activity[512];
  snprintf(activity, sizeof activity, "Sent %lld, received %lld, from %s to %s\r\n", sums[0], sums[1],
           firstStart, lastStop);
  const char *names[] = {"INETMAIL.BBS", "INETTIPS.BBS", "INETMAIL.CLR", "INETTIPS.CLR", "INETMAIL.RIP",
                         "INETTIPS.RIP"};
  for (int k = 0; k < 6; ++k) Bulletin(names[k], k % 2 ? tip : activity);
  return 0;
}
