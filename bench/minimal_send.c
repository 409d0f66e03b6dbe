/* The least that sending a queue of netmail through a sendmail command can
 * do: for each n.MSG of the directory in number order, read it, run the
 * command with its argument vector and the mail on its standard input, wait
 * for it and delete the n.MSG once the command took the mail. The commands
 * and the mails are those that null_sendmail recorded when wiregate sent
 * the same queue (one call for each netmail, in the same order), read once
 * at the start. The command is started with posix_spawn, the cheapest way
 * there is.
 * Usage: minimal_send DIRECTORY RECORDED_CALLS */
#define _GNU_SOURCE
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

struct Call {
  char **argv;
  const char *mail;
  size_t size;
};

struct Netmail {
  unsigned long number;
  char name[32];
};

static int ByNumber(const void *a, const void *b) {
  unsigned long x = ((const struct Netmail *)a)->number, y = ((const struct Netmail *)b)->number;
  return x < y ? -1 : x > y;
}

static char *ReadWhole(const char *path, size_t *size) {
  int fd = open(path, O_RDONLY | O_CLOEXEC);
  struct stat st;
  if (fd < 0 || fstat(fd, &st) != 0) return NULL;
  char *bytes = malloc((size_t)st.st_size + 1);
  size_t got = 0;
  while (bytes != NULL && got < (size_t)st.st_size) {
    ssize_t n = read(fd, bytes + got, (size_t)st.st_size - got);
    if (n <= 0) break;
    got += (size_t)n;
  }
  close(fd);
  *size = got;
  return bytes;
}

/* The calls of the recording: "ARGC\n", the arguments each ended by a NUL,
 * "SIZE\n", the input. */
static struct Call *ReadCalls(char *bytes, size_t size, size_t *count) {
  size_t room = 1024;
  struct Call *calls = malloc(room * sizeof *calls);
  char *at = bytes, *end = bytes + size;
  *count = 0;
  while (at < end) {
    int argc = (int)strtol(at, &at, 10);
    if (*at++ != '\n' || argc < 1) return NULL;
    if (*count == room) calls = realloc(calls, (room *= 2) * sizeof *calls);
    struct Call *c = &calls[(*count)++];
    c->argv = malloc(((size_t)argc + 1) * sizeof *c->argv);
    for (int i = 0; i < argc; ++i) {
      c->argv[i] = at;
      at += strlen(at) + 1;
    }
    c->argv[argc] = NULL;
    c->size = strtoul(at, &at, 10);
    if (*at++ != '\n') return NULL;
    c->mail = at;
    at += c->size;
  }
  return calls;
}

/* n.MSG, n without a leading zero. */
static int NetmailNumber(const char *name, unsigned long *number) {
  const char *dot = strchr(name, '.');
  if (dot == NULL || dot == name || name[0] == '0' || strcasecmp(dot, ".MSG") != 0) return 0;
  for (const char *c = name; c < dot; ++c) {
    if (*c < '0' || *c > '9') return 0;
  }
  *number = strtoul(name, NULL, 10);
  return 1;
}

int main(int argc, char **argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: minimal_send DIRECTORY RECORDED_CALLS\n");
    return 2;
  }
  size_t recordSize = 0, calls = 0;
  char *record = ReadWhole(argv[2], &recordSize);
  struct Call *call = record == NULL ? NULL : ReadCalls(record, recordSize, &calls);
  if (call == NULL) {
    fprintf(stderr, "minimal_send: cannot read %s\n", argv[2]);
    return 2;
  }
  signal(SIGPIPE, SIG_IGN);

  DIR *dir = opendir(argv[1]);
  if (dir == NULL) return 2;
  size_t count = 0, room = 1024;
  struct Netmail *netmail = malloc(room * sizeof *netmail);
  for (struct dirent *e; (e = readdir(dir)) != NULL;) {
    unsigned long number;
    if (!NetmailNumber(e->d_name, &number) || strlen(e->d_name) >= sizeof netmail->name) continue;
    if (count == room) netmail = realloc(netmail, (room *= 2) * sizeof *netmail);
    netmail[count].number = number;
    strcpy(netmail[count].name, e->d_name);
    ++count;
  }
  closedir(dir);
  qsort(netmail, count, sizeof *netmail, ByNumber);
  if (count != calls) {
    fprintf(stderr, "minimal_send: %zu netmails but %zu recorded calls\n", count, calls);
    return 2;
  }

  char path[4096];
  for (size_t i = 0; i < count; ++i) {
    snprintf(path, sizeof path, "%s/%s", argv[1], netmail[i].name);
    size_t size = 0;
    char *bytes = ReadWhole(path, &size);
    if (bytes == NULL) return 1;
    free(bytes);

    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) return 1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[0], 0);
    pid_t child;
    if (posix_spawn(&child, call[i].argv[0], &actions, NULL, call[i].argv, environ) != 0) return 75;
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[0]);
    const char *at = call[i].mail;
    size_t left = call[i].size;
    while (left > 0) {
      ssize_t n = write(pipeFds[1], at, left);
      if (n <= 0) break;
      at += n;
      left -= (size_t)n;
    }
    close(pipeFds[1]);
    int status = 0;
    if (waitpid(child, &status, 0) != child) return 1;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || left > 0) return 75;
    if (unlink(path) != 0) return 1;
  }
  return 0;
}
