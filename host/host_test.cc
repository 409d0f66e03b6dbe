/*
 * Runs the host layer's operations on real files, each test in a temporary directory that is also
 * its working directory, so bare names lead into it. Files are prepared and inspected under their
 * host names, while the operations under test get DOS names, often in another case or with
 * backslashes. Expected failures go through ErrorNumberOf, which gives the run-time error number
 * an action ended with. Within a test the steps share the directory, so many of them, table rows
 * included, depend on what earlier ones left behind.
 */
#include "host/host.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/dos_path.h"
#include "host/fatal_error.h"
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

File OpenRead(const std::string& name) {
  return File::Open(name, Access::kRead, Sharing::kDenyNone, Disposition::kOpenExisting);
}

class HostTest : public ::testing::Test {
 protected:
  // Must stay ahead of cd_, which is built from its path; in this order cd_ is also destroyed
  // first, before the directory.
  TempDir dir_;
  ScopedChdir cd_{dir_.path()};
};

// The failures that every host can be made to show; the ones that need the
// host's own devices or limits are in host_posix_test.cc and
// host_windows_test.cc.
TEST_F(HostTest, HostFailuresBecomeTheirRunTimeErrorNumbers) {
  // On POSIX a directory can be opened for reading, so the 75 expected for it rests on
  // File::Open's own check.
  std::filesystem::create_directory("SUB");
  struct Case {
    const char* what;
    int expected;
    std::function<void()> action;
  } cases[] = {
      {"missing file", 53, [] { OpenRead("NOSUCH.DAT"); }},
      {"missing directory", 76, [] { OpenRead("NODIR\\FILE.DAT"); }},
      {"missing directory, creating", 76, [] { File::OpenSharedReadWrite("NODIR\\FILE.DAT"); }},
      {"a directory opened as a file", 75, [] { OpenRead("SUB"); }},
      {"name too long", 64, [] { OpenRead(std::string(300, 'N')); }},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorNumberOf(c.action), c.expected) << c.what;
}

TEST_F(HostTest, FailuresCarryTheNameForTheSysop) {
  try {
    OpenRead("NODIR\\FILE.DAT");
    // Without this the test would pass when nothing is raised. FAIL returns from the test and does
    // not throw, so the catch does not see it.
    FAIL() << "no error";
  } catch (const FatalError& e) {
    EXPECT_NE(e.detail().find("NODIR\\FILE.DAT"), std::string::npos) << e.detail();
  }
}

TEST_F(HostTest, LinesAreReadTheDosWay) {
  // The long rows are laid out around 65536 bytes: 65535 letters and a CR fill them exactly,
  // leaving the LF for the next read, and 65534 letters with CR LF put the Ctrl-Z first in it. The
  // literals are split after \x1a because a following b would be taken as another hex digit.
  struct Case {
    const char* what;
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
    // Reading on after the last line is error 62 in every row, the empty file included.
    EXPECT_EQ(ErrorNumberOf([&] { reader.ReadLine(); }), 62) << c.what;
  }
}

TEST_F(HostTest, WritesChangeOnlyWhatTheySay) {
  WriteBytes("BASE.DAT", "abcdef");
  {
    File f = File::OpenSharedReadWrite("BASE.DAT");
    // Offsets count from 0, so 2 is the "c"; the size stays at 6 because the byte is replaced, not
    // inserted.
    f.WriteByteAt(2, 'X');
    EXPECT_EQ(f.Size(), 6u);
  }
  EXPECT_EQ(ReadBytes("BASE.DAT"), "abXdef");

  // The second round opens a file that already has a line, which shows that kAppend keeps it.
  for (int run = 0; run < 2; ++run) {
    File log = File::Open("RUN.LOG", Access::kWrite, Sharing::kDenyNone, Disposition::kAppend);
    log.Write("line\r\n");
    log.Flush();
    log.Close();
  }
  EXPECT_EQ(ReadBytes("RUN.LOG"), "line\r\nline\r\n");

  // The unnamed File is gone by the end of the statement, before the file is read back. Of the 12
  // bytes there before, none may remain behind the 3 new ones.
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
  // Only 4 of the 10 bytes lie at or after offset 6, though the buffer has room for 8.
  EXPECT_EQ(f.ReadAt(6, buf), 4u);
  EXPECT_EQ(buf[0], '6');
  EXPECT_EQ(f.ReadAt(100, buf), 0u);
  // An offset cut to 32 bits would become 0 here and read 8 bytes.
  EXPECT_EQ(f.ReadAt(std::uint64_t{1} << 40, buf), 0u);
}

TEST_F(HostTest, FileExistsAndDeleteFileNeverRaise) {
  std::filesystem::create_directory("SUB");
  WriteBytes("HERE.TXT", "x");
  // Exactly as long as a DOS name may be; the last row adds letters to it and must still reach
  // this file.
  std::string longName = std::string(79, 'L');
  WriteBytes(longName, "x");
  // The rows run in this order: the first deletes HERE.TXT, so the second no longer finds it under
  // its exact name. The results are DOS codes: 2 for no file, 3 for no path, 5 for access denied.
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
    // Asked before the deletion, which would otherwise decide the answer.
    EXPECT_EQ(FileExists(c.name), c.exists) << c.name;
    EXPECT_EQ(DeleteFile(c.name), c.deleteResult) << c.name;
  }
  EXPECT_FALSE(std::filesystem::exists("HERE.TXT"));
  EXPECT_TRUE(std::filesystem::exists("SUB"));
}

// The probe the message-number search repeats for every message: it must
// see a file the moment it appears, and a directory it cannot reach holds
// nothing rather than failing the run.
TEST_F(HostTest, EntriesExistTellsWhichNamesADirectoryHolds) {
  std::filesystem::create_directories("NETMAIL/SUB");
  WriteBytes("NETMAIL/7.MSG", "x");
  // A subdirectory counts as an entry. The last name is looked up whole, backslash and all, and
  // not as a path.
  std::vector<std::string> names = {"7.MSG", "8.MSG", "SUB", "", "NOSUCH\\7.MSG"};
  EXPECT_EQ(EntriesExist("NETMAIL", names), (std::vector<bool>{true, false, true, false, false}));
  // Created after the first probe, so an answer remembered from it would show.
  WriteBytes("NETMAIL/8.MSG", "x");
  EXPECT_EQ(EntriesExist("netmail", {"8.MSG"}), std::vector<bool>{true});  // the directory under another case
  EXPECT_EQ(EntriesExist("NODIR", {"7.MSG"}), std::vector<bool>{false});
  EXPECT_EQ(EntriesExist("Q:\\NETMAIL", {"7.MSG"}), std::vector<bool>{false});  // a drive that is not mapped
  EXPECT_TRUE(EntriesExist("NETMAIL", {}).empty());
}

}  // namespace
}  // namespace wirepost::host

namespace wirepost::host {
namespace {

// A held file is a running program's: another look at it (here through a
// handle of its own, as another program's would be) leaves it alone; once
// closed, it is an abandoned one and goes.
TEST_F(HostTest, AHeldFileIsDeletedOnlyOnceItsHolderLetsGo) {
  // Stays open through the next steps, since the lock lasts only as long as the handle.
  File held = File::CreateHeld("WPMSG1.TMP");
  held.Write("half a message");
  EXPECT_FALSE(DeleteIfNotHeld("WPMSG1.TMP"));
  EXPECT_FALSE(DeleteIfNotHeld("wpmsg1.tmp"));
  EXPECT_EQ(ReadBytes("WPMSG1.TMP"), "half a message");
  held.Write(", then the rest");  // the holder is not disturbed
  held.Close();
  EXPECT_TRUE(DeleteIfNotHeld("wpmsg1.tmp"));
  EXPECT_FALSE(std::filesystem::exists("WPMSG1.TMP"));

  // The first File lives until the end of the whole expression, so the second call meets a file
  // that is still held, and fails because the name exists.
  EXPECT_EQ(ErrorNumberOf([] { File::CreateHeld("TAKEN.TMP"), File::CreateHeld("TAKEN.TMP"); }), 58);
  WriteBytes("PLAIN.TMP", "never held");
  std::filesystem::create_directory("SUB.TMP");
  // A file nobody ever locked counts as abandoned and goes; a directory is never removed.
  struct Case {
    const char* name;
    bool deleted;
  } cases[] = {{"PLAIN.TMP", true}, {"NOSUCH.TMP", false}, {"SUB.TMP", false}, {"", false}};
  for (const Case& c : cases) EXPECT_EQ(DeleteIfNotHeld(c.name), c.deleted) << c.name;
  EXPECT_FALSE(std::filesystem::exists("PLAIN.TMP"));
  EXPECT_TRUE(std::filesystem::exists("SUB.TMP"));
}

TEST_F(HostTest, RenamesWithAndWithoutReplacing) {
  WriteBytes("NEW.TMP", "new");
  WriteBytes("OLD.BBS", "old");
  // A refusal is an answer, not an error, and must leave both files as they were.
  EXPECT_FALSE(RenameNoReplace("NEW.TMP", "OLD.BBS"));
  EXPECT_EQ(ReadBytes("OLD.BBS"), "old");
  EXPECT_EQ(ReadBytes("NEW.TMP"), "new");
  RenameReplacing("NEW.TMP", "old.bbs");  // the existing file, under any case
  // Had "old.bbs" been taken literally, this file would still say "old" and a second one would lie
  // beside it.
  EXPECT_EQ(ReadBytes("OLD.BBS"), "new");
  EXPECT_FALSE(std::filesystem::exists("NEW.TMP"));
  EXPECT_TRUE(RenameNoReplace("OLD.BBS", "FRESH.BBS"));
  EXPECT_EQ(ReadBytes("FRESH.BBS"), "new");
  // 53 and not 76, because the directory the name lies in does exist.
  EXPECT_EQ(ErrorNumberOf([] { RenameReplacing("NOSUCH.TMP", "X.BBS"); }), 53);
}

TEST_F(HostTest, DirectoriesAreCreatedOnceAndHostPathsPassUnchanged) {
  CreateDirectory("BAD");
  CreateDirectory("bad");  // the existing one, in another case
  CreateDirectory("BAD\\NOTIFIED");
  EXPECT_TRUE(std::filesystem::is_directory("BAD/NOTIFIED"));
  // Only the last part of a path is created, so a missing parent is an error.
  EXPECT_EQ(ErrorNumberOf([] { CreateDirectory("NOSUCH\\SUB"); }), 76);
  WriteBytes("FILE", "x");
  // An existing directory is accepted, but a plain file in its place is not.
  EXPECT_EQ(ErrorNumberOf([] { CreateDirectory("FILE"); }), 58);

  // A host path keeps its case and its length past the DOS limit, whatever
  // drives are mapped.
  std::string longName(120, 'm');
  // At 120 characters the name would lose its end if it were cut at 79 like a DOS name.
  WriteBytes(longName, "mail");
  std::string name = HostPathName((std::filesystem::current_path() / longName).string());
  DriveMap drives;
  // Roots are indexed by letter from A, so C is entry 2. The mapping leads elsewhere, so the file
  // would be missed if the name were resolved through it.
  drives.roots['C' - 'A'] = "elsewhere";
  InstallDriveMap(drives);
  EXPECT_TRUE(FileExists(name));
  EXPECT_EQ(ReadBytes(ResolveDosPath(name)), "mail");
  EXPECT_EQ(DeleteFile(name), 0);
  // The map holds for the whole process, so it is emptied again for the tests that follow.
  InstallDriveMap({});
  EXPECT_FALSE(std::filesystem::exists(longName));
}

}  // namespace
}  // namespace wirepost::host
