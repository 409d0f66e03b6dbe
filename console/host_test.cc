/*
 * Checks the host layer against real files in a temporary directory: which run-time error number a
 * failed call ends with, how lines are read, and what writing, deleting and renaming leave on the
 * disk. Most checks run in the test's own process through ErrorNumberOf, which turns an error into
 * a number. Those that need fewer rights or a lower limit run in a forked child, whose exit status
 * carries the number back. Files are prepared and inspected with the fixture functions, apart from
 * the calls under test.
 */
#include "console/host.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "console/fatal_error.h"
#include "testing/fatal_errors.h"
#include "testing/temp_dir.h"
#include "tools/fixtures/spitfire_fixture.h"

namespace wirepost::host {
namespace {

using wirepost::testing::ErrorNumberOf;

using fixtures::ReadBytes;
using fixtures::WriteBytes;
using wirepost::testing::ScopedChdir;
using wirepost::testing::TempDir;

// The run-time error number that action() ends with, 0 when it ends normally.

// Runs action in a child process that has first applied restrict (dropping
// root, lowering a limit); gives the error number the action ended with.
int ErrorNumberInChild(const std::function<void()>& restrict, const std::function<void()>& action) {
  pid_t pid = ::fork();
  if (pid == 0) {
    restrict();
    ::_exit(ErrorNumberOf(action));
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A child ended by a signal gives -1, which matches none of the expected numbers.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

File OpenRead(const std::string& name) {
  return File::Open(name, Access::kRead, Sharing::kDenyNone, Disposition::kOpenExisting);
}

// Relative names in the tests resolve inside dir_, so cd_ is declared after it and is destroyed
// before the directory.
class HostTest : public ::testing::Test {
 protected:
  TempDir dir_;
  ScopedChdir cd_{dir_.path()};
};

TEST_F(HostTest, HostFailuresBecomeTheirRunTimeErrorNumbers) {
  std::filesystem::create_directory("SUB");
  WriteBytes("SECRET.DAT", "x");
  ::chmod("SECRET.DAT", 0600);
  ::chmod(".", 0700);
  auto dropPrivileges = [] {
    // Root may read a file whatever its mode, so the permission case needs another user. If the
    // change of user fails, status 99 makes the case fail visibly instead of testing the wrong
    // thing.
    if (::geteuid() == 0 && ::setuid(65534) != 0) ::_exit(99);
    ::chmod("SECRET.DAT", 0);  // for a run that was never root
  };
  auto fewFiles = [] {
    // The limit is one more than the highest descriptor allowed. With 3, descriptors 0 to 2 stay
    // usable and the next open fails.
    struct rlimit limit = {3, 3};  // standard input, output and error only
    ::setrlimit(RLIMIT_NOFILE, &limit);
  };
  struct Case {
    const char* what;
    int expected;
    std::function<void()> action;
    std::function<void()> restrict;  // run in a child process when set
  } cases[] = {
      {"missing file", 53, [] { OpenRead("NOSUCH.DAT"); }, nullptr},
      {"missing directory", 76, [] { OpenRead("NODIR\\FILE.DAT"); }, nullptr},
      {"missing directory, creating", 76,
       [] { File::OpenSharedReadWrite("NODIR\\FILE.DAT"); }, nullptr},
      {"a directory opened as a file", 75, [] { OpenRead("SUB"); }, nullptr},
      {"name too long", 64, [] { OpenRead(std::string(300, 'N')); }, nullptr},
      {"disk full", 61,
       [] {
         // On Linux this device refuses each write as if the disk were full, so the case needs no
         // filled disk.
         File f = File::Open("/dev/full", Access::kWrite, Sharing::kDenyNone,
                             Disposition::kOpenExisting);
         f.Write("some bytes");
       },
       nullptr},
      {"device i/o error", 57,
       [] {
         std::uint8_t byte;
         OpenRead("/proc/self/mem").ReadAt(0, {&byte, 1});  // page 0 is never mapped
       },
       nullptr},
      {"permission denied", 70, [] { OpenRead("SECRET.DAT"); }, dropPrivileges},
      {"too many open files", 67, [] { OpenRead("SECRET.DAT"); }, fewFiles},
  };
  for (const Case& c : cases) {
    // Cases without a restriction run in this process; the child is used just where the process
    // itself must be changed.
    int got = c.restrict ? ErrorNumberInChild(c.restrict, c.action) : ErrorNumberOf(c.action);
    EXPECT_EQ(got, c.expected) << c.what;
  }
}

TEST_F(HostTest, FailuresCarryTheNameForTheSysop) {
  try {
    OpenRead("NODIR\\FILE.DAT");
    FAIL() << "no error";
  } catch (const FatalError& e) {
    // The detail must hold the name as the caller gave it, with its backslash; the trap prints
    // this text on standard error.
    EXPECT_NE(e.detail().find("NODIR\\FILE.DAT"), std::string::npos) << e.detail();
  }
}

TEST_F(HostTest, LinesAreReadTheDosWay) {
  struct Case {
    const char* what;
    // The long cases are built around 65536 bytes: 65535 letters and a CR fill that exactly, so
    // the LF is the first byte after it, and 65534 letters with CR LF put Ctrl-Z there. "\x1a" and
    // "b" are separate literals because a hex escape would otherwise take the b as a further
    // digit.
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"CR LF", "one\r\ntwo\r\n", {"one", "two"}},
      {"LF alone", "one\ntwo\n", {"one", "two"}},
      {"last line without its end", "one\r\ntwo", {"one", "two"}},
      {"CR inside a line stays", "a\rb\r\n", {"a\rb"}},
      {"empty lines", "\r\n\r\nx\r\n", {"", "", "x"}},
      {"Ctrl-Z ends the text", "one\r\n\x1agarbage\r\n", {"one"}},
      {"Ctrl-Z inside a line", "one\x1a", {"one"}},
      {"empty file", "", {}},
      {"code page 437 bytes", "\xfe\xb0\xdb\r\n", {"\xfe\xb0\xdb"}},
      {"a line longer than a read", std::string(200000, 'x') + "\r\nend\r\n",
       {std::string(200000, 'x'), "end"}},
      {"CR and LF in two reads", std::string(65535, 'x') + "\r\nend", {std::string(65535, 'x'), "end"}},
      {"a line across two reads", "one\r\n" + std::string(70000, 'x') + "\r\n",
       {"one", std::string(70000, 'x')}},
      {"Ctrl-Z in a later read", std::string(70000, 'y') + "\r\na\x1a" + "b\r\n",
       {std::string(70000, 'y'), "a"}},
      {"Ctrl-Z first in a later read", std::string(65534, 'y') + "\r\n\x1a" + "b\r\n",
       {std::string(65534, 'y')}},
  };
  for (const Case& c : cases) {
    WriteBytes("LINES.TXT", c.bytes);
    File file = OpenRead("LINES.TXT");
    LineReader reader(file);
    std::vector<std::string> got;
    while (!reader.AtEnd()) got.push_back(reader.ReadLine());
    EXPECT_EQ(got, c.lines) << c.what;
    // After the last line a further read is error 62, also when Ctrl-Z ended the text or the file
    // was empty. Callers must ask AtEnd() first.
    EXPECT_EQ(ErrorNumberOf([&] { reader.ReadLine(); }), 62) << c.what;
  }
}

TEST_F(HostTest, WritesChangeOnlyWhatTheySay) {
  WriteBytes("BASE.DAT", "abcdef");
  {
    File f = File::OpenSharedReadWrite("BASE.DAT");
    // Offsets count from 0, so offset 2 replaces the c of "abcdef" and the size stays 6.
    f.WriteByteAt(2, 'X');
    EXPECT_EQ(f.Size(), 6u);
  }
  EXPECT_EQ(ReadBytes("BASE.DAT"), "abXdef");

  // The first pass finds no RUN.LOG, so appending must create it; the second must add to it.
  for (int run = 0; run < 2; ++run) {
    File log = File::Open("RUN.LOG", Access::kWrite, Sharing::kDenyNone, Disposition::kAppend);
    log.Write("line\r\n");
    log.Flush();
    log.Close();
  }
  EXPECT_EQ(ReadBytes("RUN.LOG"), "line\r\nline\r\n");

  // The temporary File ends with the statement, so the file can be read on the next line. The 12
  // old bytes must be gone, not merely overwritten at the front.
  File::Open("RUN.LOG", Access::kWrite, Sharing::kDenyNone, Disposition::kCreateTruncate).Write("new");
  EXPECT_EQ(ReadBytes("RUN.LOG"), "new");
}

TEST_F(HostTest, SharedOpenCreatesAMissingFileEmpty) {
  File f = File::OpenSharedReadWrite("NEW.PTR");
  EXPECT_EQ(f.Size(), 0u);
  EXPECT_TRUE(std::filesystem::exists("NEW.PTR"));
}

TEST_F(HostTest, ReadsAtAndBeyondTheEnd) {
  WriteBytes("F.DAT", "0123456789");
  File f = OpenRead("F.DAT");
  std::uint8_t buf[8];
  // Four of the ten bytes lie at or after offset 6, so a buffer of eight is filled only in part.
  // Reading past the end gives 0 and no error.
  EXPECT_EQ(f.ReadAt(6, buf), 4u);
  EXPECT_EQ(buf[0], '6');
  EXPECT_EQ(f.ReadAt(100, buf), 0u);
  // An offset cut to 32 bits would become 0 here and return eight bytes.
  EXPECT_EQ(f.ReadAt(std::uint64_t{1} << 40, buf), 0u);
}

// DeleteFile reports by its result: 0 for deleted, 2 for a missing file, 3 for a missing directory
// or drive, 5 for a directory. The order of the cases matters, as the first removes the file that
// the second expects to be gone.
TEST_F(HostTest, FileExistsAndDeleteFileNeverRaise) {
  std::filesystem::create_directory("SUB");
  WriteBytes("HERE.TXT", "x");
  std::string longName = std::string(79, 'L');
  WriteBytes(longName, "x");
  struct Case {
    std::string name;
    bool exists;
    int deleteResult;
  } cases[] = {
      {"here.txt", true, 0},  // found under another case, and deleted
      {"HERE.TXT", false, 2},
      {"NOSUCH.TXT", false, 2},
      {"NODIR\\X.TXT", false, 3},
      {"SUB", false, 5},
      {"", false, 2},
      {"Q:\\X.TXT", false, 3},  // a drive that is not mapped
      {longName + "IGNORED", true, 0},  // cut to 79 characters
  };
  for (const Case& c : cases) {
    // Existence is asked first, because the call below removes the file.
    EXPECT_EQ(FileExists(c.name), c.exists) << c.name;
    EXPECT_EQ(DeleteFile(c.name), c.deleteResult) << c.name;
  }
  EXPECT_FALSE(std::filesystem::exists("HERE.TXT"));
  EXPECT_TRUE(std::filesystem::exists("SUB"));
}

}  // namespace
}  // namespace wirepost::host

namespace wirepost::host {
namespace {

TEST_F(HostTest, RenamesWithAndWithoutReplacing) {
  WriteBytes("NEW.TMP", "new");
  WriteBytes("OLD.BBS", "old");
  // A taken name is reported by false, not by an error, and both files keep their contents.
  EXPECT_FALSE(RenameNoReplace("NEW.TMP", "OLD.BBS"));
  EXPECT_EQ(ReadBytes("OLD.BBS"), "old");
  EXPECT_EQ(ReadBytes("NEW.TMP"), "new");
  RenameReplacing("NEW.TMP", "old.bbs");  // the existing file, under any case
  EXPECT_EQ(ReadBytes("OLD.BBS"), "new");
  EXPECT_FALSE(std::filesystem::exists("NEW.TMP"));
  EXPECT_TRUE(RenameNoReplace("OLD.BBS", "FRESH.BBS"));
  EXPECT_EQ(ReadBytes("FRESH.BBS"), "new");
  // A missing source does raise an error, with the same number 53 as opening a missing file.
  EXPECT_EQ(ErrorNumberOf([] { RenameReplacing("NOSUCH.TMP", "X.BBS"); }), 53);
}

}  // namespace
}  // namespace wirepost::host
