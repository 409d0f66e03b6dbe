/* Runs one program and reports what it cost: wall-clock seconds and peak
 * resident memory, from the kernel's own accounting of the child.
 * Usage: measure [-i INPUT] DIR PROGRAM [ARG...]
 * Runs PROGRAM in DIR with standard input from INPUT (else /dev/null) and its
 * output on /dev/null, and prints "SECONDS PEAK_KIB EXIT_STATUS". The input
 * file is opened before the clock starts. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

int main(int argc, char **argv) {
  int input = -1;
  if (argc >= 3 && strcmp(argv[1], "-i") == 0) {
    input = open(argv[2], O_RDONLY | O_CLOEXEC);
    if (input < 0) {
      perror(argv[2]);
      return 2;
    }
    argv += 2;
    argc -= 2;
  }
  if (argc < 3) {
    fprintf(stderr, "usage: measure [-i INPUT] DIR PROGRAM [ARG...]\n");
    return 2;
  }
  struct timespec start, end;
  clock_gettime(CLOCK_MONOTONIC, &start);
  pid_t child = fork();
  if (child < 0) {
    perror("fork");
    return 2;
  }
  if (child == 0) {
    int null = open("/dev/null", O_RDWR);
    if (null < 0 || chdir(argv[1]) != 0) _exit(126);
    dup2(input >= 0 ? input : null, 0);
    dup2(null, 1);
    dup2(null, 2);
    execv(argv[2], argv + 2);
    _exit(127);
  }
  int status = 0;
  struct rusage usage;
  if (wait4(child, &status, 0, &usage) < 0) {
    perror("wait4");
    return 2;
  }
  clock_gettime(CLOCK_MONOTONIC, &end);
  double seconds = (double)(end.tv_sec - start.tv_sec) + (double)(end.tv_nsec - start.tv_nsec) / 1e9;
  printf("%.4f %ld %d\n", seconds, usage.ru_maxrss,
         WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
  return 0;
}
