/* The least a gateway run over a conference can do, for comparison with
 * wirepost: read the header file in large blocks and test the bytes that
 * decide a record's fate; list the netmail directory once, at the first
 * export, and take each message's number from that picture; for each
 * outgoing message read its text, write the body file, write the netmail
 * file, flush it to disk, rename it without replacing and remove the body
 * file; for a group of at most 64 messages or 50 ms, flush the directory
 * once and then set the group's flag bytes; for each inbound message
 * proper-case the addressee in place and rewrite its index key; append the
 * run to the activity log.
 * Usage: minimal_gateway HEADERS TEXT INDEX NETMAIL_DIR
 * (the conference's .PTR, .DAT and .IDX files and the netmail directory) */
#define _GNU_SOURCE
#include <dirent.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

enum {
  kRecord = 256, kBlock = 128, kEntry = 16, kFrom = 18, kTo = 49, kSubject = 111, kSent = 153,
  kSecond = 158, kFirstBlock = 160, kBlockCount = 162, kUsable = 164, kNetmailHeader = 190,
  kFreeRun = 50, kReadBlock = 1 << 20, kMargin = 512, kGroupMost = 64, kGroupMilliseconds = 50
};

static const char *netmailDir;
static int netmailFd;
static unsigned char *window;
static uint32_t crcTable[256];

static void Die(const char *what) {
  perror(what);
  exit(1);
}

static int Holds(const unsigned char *field, char a, char b) {
  for (unsigned i = 1; i <= field[0]; ++i) {
    if (field[i] == a || field[i] == b) return 1;
  }
  return 0;
}

static void WriteAll(int fd, const void *data, size_t size) {
  const char *p = data;
  while (size > 0) {
    ssize_t n = write(fd, p, size);
    if (n <= 0) Die("write");
    p += n;
    size -= (size_t)n;
  }
}

static int CompareNumbers(const void *a, const void *b) {
  uint64_t x = *(const uint64_t *)a, y = *(const uint64_t *)b;
  return x < y ? -1 : x > y;
}

/* The netmail directory's numbers, listed once: the sorted numbers taken
 * and the first one not yet passed by the search. */
static uint64_t *taken;
static size_t takenCount, takenNext;
static uint64_t candidate = 1;
static int listed;

static void ListNetmail(void) {
  size_t room = 0;
  DIR *dir = opendir(netmailDir);
  if (dir == NULL) Die("opendir");
  for (struct dirent *e; (e = readdir(dir)) != NULL;) {
    const char *dot = strchr(e->d_name, '.');
    size_t digits = dot ? (size_t)(dot - e->d_name) : 0;
    if (digits == 0 || digits > 10 || e->d_name[0] == '0' || strcasecmp(dot, ".MSG") != 0) continue;
    uint64_t n = 0;
    size_t i = 0;
    for (; i < digits && e->d_name[i] >= '0' && e->d_name[i] <= '9'; ++i) n = n * 10 + (uint64_t)(e->d_name[i] - '0');
    if (i != digits) continue;
    if (takenCount == room) {
      room = room ? 2 * room : 1024;
      taken = realloc(taken, room * sizeof *taken);
      if (taken == NULL) Die("realloc");
    }
    taken[takenCount++] = n;
  }
  closedir(dir);
  qsort(taken, takenCount, sizeof *taken, CompareNumbers);
  listed = 1;
}

/* The first number from the last one given that begins a run of 50 free
 * ones; given out, it counts as taken (by this run's rename, or by whoever
 * made that rename fail). */
static uint64_t FreeNumber(void) {
  if (!listed) ListNetmail();
  for (; takenNext < takenCount && taken[takenNext] < candidate + kFreeRun; ++takenNext) {
    if (taken[takenNext] >= candidate) candidate = taken[takenNext] + 1;
  }
  return candidate++;
}

/* The records whose messages have their names but wait for the directory
 * flush before their flags are set. */
static uint64_t group[kGroupMost];
static int groupSize;
static struct timespec groupStart;

static long MillisecondsSince(const struct timespec *start) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (now.tv_sec - start->tv_sec) * 1000 + (now.tv_nsec - start->tv_nsec) / 1000000;
}

static void CommitGroup(int headers) {
  if (groupSize == 0) return;
  if (fsync(netmailFd) != 0) Die("fsync directory");
  unsigned char one = 1;
  for (int i = 0; i < groupSize; ++i) {
    if (pwrite(headers, &one, 1, (off_t)(group[i] * kRecord + kSent)) != 1) Die("pwrite");
    if (pwrite(headers, &one, 1, (off_t)(group[i] * kRecord + kSecond)) != 1) Die("pwrite");
  }
  groupSize = 0;
}

static void Export(int headers, int text, const unsigned char *r, uint64_t record) {
  static char body[1 << 21], netmail[1 << 21];
  unsigned first = r[kFirstBlock] | (unsigned)r[kFirstBlock + 1] << 8;
  unsigned blocks = r[kBlockCount] | (unsigned)r[kBlockCount + 1] << 8;
  static unsigned char raw[65536 * kBlock];
  ssize_t got = pread(text, raw, (size_t)blocks * kBlock, (off_t)first * kBlock);
  if (got < 0) Die("pread");
  memset(raw + got, 0, (size_t)blocks * kBlock - (size_t)got);

  size_t size = (size_t)snprintf(body, sizeof body, "To: %.*s\r\n\r\n", r[kTo], (const char *)r + kTo + 1);
  for (unsigned b = 0; b < blocks; ++b) {
    const unsigned char *block = raw + (size_t)b * kBlock;
    for (unsigned i = 1; i <= block[0] && i < kBlock; ++i) {
      if (block[i] == 1) {
        body[size++] = '\r';
        body[size++] = '\n';
      } else {
        body[size++] = (char)block[i];
      }
    }
  }
  int fd = open("WPST1", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) Die("open body");
  WriteAll(fd, body, size);
  close(fd);

  fd = open("WPST1", O_RDONLY | O_CLOEXEC);
  if (fd < 0) Die("open body");
  ssize_t bodySize = read(fd, body, sizeof body);
  if (bodySize < 0) Die("read body");
  close(fd);
  memset(netmail, 0, kNetmailHeader);
  memcpy(netmail, r + kFrom + 1, r[kFrom] < 35 ? r[kFrom] : 35);
  memcpy(netmail + 36, "UUCP", 4);
  memcpy(netmail + 72, r + kSubject + 1, r[kSubject] < 71 ? r[kSubject] : 71);
  memcpy(netmail + 144, "03 Mar 95  10:11:12", 19);
  size_t n = kNetmailHeader;
  n += (size_t)sprintf(netmail + n, "\x01INTL 1:1/31 1:234/567\r");
  for (ssize_t i = 0; i < bodySize; ++i) {
    if (body[i] != '\n') netmail[n++] = body[i];
  }
  n += (size_t)sprintf(netmail + n, "\r * Sent via Wirepost from Benchmark BBS\r\n");

  char temp[4096], final[4096];
  snprintf(temp, sizeof temp, "%s/WPMSG1.TMP", netmailDir);
  fd = open(temp, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) Die("open netmail");
  WriteAll(fd, netmail, n);
  if (fsync(fd) != 0) Die("fsync");
  close(fd);
  do {
    snprintf(final, sizeof final, "%s/%llu.MSG", netmailDir, (unsigned long long)FreeNumber());
  } while (renameat2(AT_FDCWD, temp, AT_FDCWD, final, RENAME_NOREPLACE) != 0);
  unlink("WPST1");
  if (groupSize == 0) clock_gettime(CLOCK_MONOTONIC, &groupStart);
  group[groupSize++] = record;
  if (groupSize == kGroupMost || MillisecondsSince(&groupStart) >= kGroupMilliseconds) CommitGroup(headers);
}

static uint32_t Crc32(const unsigned char *p, size_t n) {
  uint32_t crc = 0xFFFFFFFFu;
  while (n--) crc = crcTable[(crc ^ *p++) & 0xFF] ^ (crc >> 8);
  return crc;
}

static void FixUp(int headers, int index, unsigned char *r, uint64_t record) {
  unsigned char *name = r + kTo + 1;
  int start = 1;
  for (unsigned i = 0; i < r[kTo]; ++i) {
    if (start && name[i] >= 'a' && name[i] <= 'z') name[i] = (unsigned char)(name[i] - 'a' + 'A');
    start = name[i] == ' ' || name[i] == '.';
  }
  if (pwrite(headers, name, r[kTo], (off_t)(record * kRecord + kTo + 1)) != r[kTo]) Die("pwrite");
  uint32_t key = ~Crc32(name, r[kTo]);
  unsigned char bytes[4] = {(unsigned char)key, (unsigned char)(key >> 8), (unsigned char)(key >> 16),
                            (unsigned char)(key >> 24)};
  if (pwrite(index, bytes, 4, (off_t)(record * kEntry + 4)) != 4) Die("pwrite");
}

/* Every run is logged: a start line before the scan, the counts after. */
static void AppendLog(const char *text) {
  int fd = open("WIREPOST.LOG", O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) Die("WIREPOST.LOG");
  WriteAll(fd, text, strlen(text));
  close(fd);
}

static void LogStart(void) { AppendLog("Wirepost started on 12-22-2026 at 10:11:12\r\n"); }

static void LogRun(long sent, long received) {
  char lines[256];
  snprintf(lines, sizeof lines,
           "> %ld messages sent\r\n< %ld messages received\r\nWirepost stopped on 12-22-2026 at "
           "10:11:12\r\n-----------------------------------------------------\r\n",
           sent, received);
  AppendLog(lines);
}

int main(int argc, char **argv) {
  if (argc != 5) {
    fprintf(stderr, "usage: minimal_gateway HEADERS TEXT INDEX NETMAIL_DIR\n");
    return 2;
  }
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    crcTable[i] = c;
  }
  int headers = open(argv[1], O_RDWR | O_CLOEXEC);
  int text = open(argv[2], O_RDONLY | O_CLOEXEC);
  int index = open(argv[3], O_RDWR | O_CLOEXEC);
  netmailDir = argv[4];
  netmailFd = open(netmailDir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (headers < 0 || text < 0 || index < 0 || netmailFd < 0) Die("open");
  if (posix_memalign((void **)&window, 4096, kReadBlock + kMargin) != 0) Die("posix_memalign");
  LogStart();
  long sent = 0, received = 0;
  uint64_t record = 0;
  for (off_t at = 0;;) {
    ssize_t got = pread(headers, window, kReadBlock, at);
    if (got < 0) Die("pread");
    if (got == 0) break;
    memset(window + got, 0, kMargin);
    for (ssize_t off = 0; off + kUsable <= got; off += kRecord, ++record) {
      unsigned char *r = window + off;
      int isSent = r[kSent] != 0;
      int byAddressee = !isSent && r[kSecond] == 0 && Holds(r + kTo, '@', '!');
      if (byAddressee) {
        Export(headers, text, r, record);
        ++sent;
      } else if (r[kTo + 1] >= 'a' && r[kTo + 1] <= 'z' && Holds(r + kFrom, '@', '@')) {
        FixUp(headers, index, r, record);
        ++received;
      }
      if (!byAddressee && !isSent && (r[kSubject + 1] == '@' || r[kSubject + 1] == '!')) {
        Export(headers, text, r, record);
        ++sent;
      }
    }
    at += got;
    record = (uint64_t)at / kRecord;
    if (groupSize > 0 && MillisecondsSince(&groupStart) >= kGroupMilliseconds) CommitGroup(headers);
  }
  CommitGroup(headers);
  LogRun(sent, received);
  return 0;
}
