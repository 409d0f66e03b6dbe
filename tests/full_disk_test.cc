// Real faults instead of injected ones: the netmail and bulletin directories
// on a small file system that fills up during the run, and on one mounted
// read-only. Mounting needs root; elsewhere the tests say so and skip.
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <set>

#include <gtest/gtest.h>

#include "testing/run_program.h"
#include "testing/temp_dir.h"
#include "tools/fixtures/spitfire_fixture.h"

namespace wirepost {
namespace {

namespace fs = std::filesystem;
using fixtures::ReadBytes;
using fixtures::WriteBytes;
using fixtures::WriteTextFile;

// Keeps only the exit status; the tests judge a run by that and by the files it leaves.
int RunProgram(const char* exe, const fs::path& dir) { return testing::RunProgram(exe, dir).status; }

// A tmpfs of a few pages over a directory, for as long as it lives.
class SmallFileSystem {
 public:
  // Creates the mount point first, so the directory exists even when the mount is refused. Without
  // root the mount is not tried, and mounted() stays false, which each test must check before it
  // goes on. Declare this after the TempDir that holds the directory: it is then destroyed first,
  // and the mount is gone before the tree under it is deleted.
  SmallFileSystem(const fs::path& at, int kilobytes) : at_(at) {
    fs::create_directories(at);
    std::string options = "size=" + std::to_string(kilobytes) + "k";
    mounted_ = ::geteuid() == 0 && ::mount("tmpfs", at.c_str(), "tmpfs", 0, options.c_str()) == 0;
  }
  ~SmallFileSystem() {
    // MNT_DETACH takes the mount out of the tree at once, even if something in it is still open.
    if (mounted_) ::umount2(at_.c_str(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }
  // Changes the existing mount in place, so files already there stay readable; whatever the test
  // needs in the directory must be written before this call.
  bool MakeReadOnly() {
    return ::mount("tmpfs", at_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
  }
  // Takes all the free space but about `leave` bytes.
  void Fill(std::size_t leave) {
    fs::space_info space = fs::space(at_);
    // The sizes are unsigned, so the comparison keeps the subtraction from wrapping when less than
    // `leave` is free. With 65536 bytes free and `leave` at 16384, the filler takes 49152.
    std::size_t take = space.available > leave ? space.available - leave : 0;
    WriteBytes(at_ / "FILLER", std::string(take, 'f'));
  }

 private:
  fs::path at_;
  bool mounted_ = false;
};

constexpr const char* kSkip = "needs root to mount a small tmpfs for the netmail directory";

// Lays out conference 7 with the given number of outgoing messages, each with its own subject so
// that a lost or doubled one can be told. The 40 lines make 1350 bytes of text for a one-digit
// message number. NETMAIL is left to SmallFileSystem, which creates it as its mount point.
void LayOutGateway(const fs::path& dir, int messages) {
  fs::create_directories(dir / "SF");
  fs::create_directories(dir / "MSGS");
  fixtures::WriteBytes(dir / "SF/SFNODE.DAT", fixtures::SfNodeDat("MSGS\\"));
  WriteTextFile(dir / "WIREPOST.CFG", {"Sample BBS", "SF\\", "7", "1:234/567", "1:1/31", "", "", "NETMAIL", ""});
  fixtures::SpitfireConference c;
  for (int i = 0; i < messages; ++i) {
    std::string n = std::to_string(i);
    std::string text;
    for (int line = 0; line < 40; ++line) text += "Line " + std::to_string(line) + " of message " + n + ", padded out.\n";
    c.AddMessage({.fromName = "Caller", .toName = "user" + n + "@example.com", .subject = "Subject " + n,
                  .text = text});
  }
  c.WriteConference(dir / "MSGS", "07");
}

// The subjects of the netmail messages; each file must be whole.
std::multiset<std::string> NetmailSubjects(const fs::path& netmail) {
  // A multiset, so that a message exported twice counts twice.
  std::multiset<std::string> subjects;
  for (const auto& e : fs::directory_iterator(netmail)) {
    std::string name = e.path().filename().string();
    if (name == "FILLER") continue;
    std::string bytes = ReadBytes(e.path());
    EXPECT_TRUE(name.ends_with(".MSG")) << "left behind: " << name;
    // The origin line is the last thing in a message, so a file that ends with it was written to
    // its end.
    EXPECT_TRUE(bytes.ends_with(" * Sent via Wirepost from Sample BBS\r\n")) << name << " is cut short";
    // The subject follows two names of 36 bytes each and ends at the first NUL: "Subject 3" has
    // its NUL at 81, and 81 - 72 gives the 9 characters.
    subjects.insert(bytes.substr(72, bytes.find('\0', 72) - 72));
  }
  return subjects;
}

TEST(FullDiskTest, TheNetmailDirectoryFillingUpLosesNoMessage) {
  testing::TempDir dir;
  constexpr int kMessages = 12;
  LayOutGateway(dir.path(), kMessages);
  SmallFileSystem netmail(dir.path() / "NETMAIL", 64);
  if (!netmail.mounted()) GTEST_SKIP() << kSkip;
  netmail.Fill(16 * 1024);  // room for a few messages of some 2 KB

  EXPECT_EQ(RunProgram(WIREPOST_EXE, dir.path()), 61);
  std::multiset<std::string> first = NetmailSubjects(dir.path() / "NETMAIL");
  // Both bounds matter: no message would mean that the run failed before the disk filled up, and
  // all 12 that it never filled up.
  EXPECT_GT(first.size(), 0u);
  EXPECT_LT(first.size(), static_cast<std::size_t>(kMessages));
  EXPECT_NE(ReadBytes(dir.path() / "ERRORS.LOG").find("Run-time Error # 61"), std::string::npos);

  // With the filler gone the second run has room for the rest. It must send just the messages that
  // the first did not, so the two runs together leave 12 files with 12 different subjects.
  fs::remove(dir.path() / "NETMAIL/FILLER");
  EXPECT_EQ(RunProgram(WIREPOST_EXE, dir.path()), 0);
  std::multiset<std::string> all = NetmailSubjects(dir.path() / "NETMAIL");
  std::set<std::string> distinct(all.begin(), all.end());
  EXPECT_EQ(all.size(), static_cast<std::size_t>(kMessages)) << "a message lost or doubled";
  EXPECT_EQ(distinct.size(), static_cast<std::size_t>(kMessages));
}

TEST(FullDiskTest, AReadOnlyNetmailDirectoryEndsTheRunWithNothingMarked) {
  testing::TempDir dir;
  LayOutGateway(dir.path(), 3);
  SmallFileSystem netmail(dir.path() / "NETMAIL", 64);
  if (!netmail.mounted()) GTEST_SKIP() << kSkip;
  ASSERT_TRUE(netmail.MakeReadOnly());
  const std::string ptr = ReadBytes(dir.path() / "MSGS/SFMSG07.PTR");
  EXPECT_EQ(RunProgram(WIREPOST_EXE, dir.path()), 70);
  // An unchanged header file means that no message was marked as sent, so all three are still due.
  EXPECT_EQ(ReadBytes(dir.path() / "MSGS/SFMSG07.PTR"), ptr);
  EXPECT_TRUE(fs::is_empty(dir.path() / "NETMAIL"));
}

// The bulletins: a full or read-only directory leaves each as the last good
// run left it, or complete.
TEST(FullDiskTest, ABulletinDirectoryFullOrReadOnlyLeavesEveryBulletinWhole) {
  testing::TempDir dir;
  WriteTextFile(dir.path() / "WIREPOST.CFG", {"The Sample Board BBS", "C:\\SF", "7", "1:234/567", "1:1/31"});
  WriteTextFile(dir.path() / "WIRESTAT.CFG", {"BULLETIN\\INETMAIL", "BULLETIN\\INETTIPS", "fidonet.org", ""});
  WriteTextFile(dir.path() / "WIREPOST.LOG",
                {"Wirepost started on 03-05-1995 at 04:00:01", "> 7 messages sent", "< 2 messages received",
                 "Wirepost stopped on 03-05-1995 at 04:00:09", std::string(53, '-')});
  WriteTextFile(dir.path() / "MAILTIPS.TXT", {"\\The only tip", "of this board"});
  fs::create_directory(dir.path() / "BULLETIN");
  // This run on the ordinary disk gives the reference copies. The input files stay the same for
  // the later runs, so a complete bulletin there must match its copy byte for byte.
  ASSERT_EQ(RunProgram(WIRESTAT_EXE, dir.path()), 0);
  std::map<std::string, std::string> fresh;
  for (const auto& e : fs::directory_iterator(dir.path() / "BULLETIN")) {
    fresh[e.path().filename().string()] = ReadBytes(e.path());
  }
  fs::remove_all(dir.path() / "BULLETIN");

  struct Case {
    const char* what;
    std::size_t leave;  // free bytes left; 0: read-only
    int status;
  } cases[] = {{"full", 6 * 1024, 61}, {"read-only", 0, 70}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // Mounted anew for each case and unmounted at the end of the loop body, so no case sees the
    // files of the one before.
    SmallFileSystem bulletins(dir.path() / "BULLETIN", 64);
    if (!bulletins.mounted()) GTEST_SKIP() << kSkip;
    std::map<std::string, std::string> old;
    for (const auto& [name, bytes] : fresh) {
      old[name] = "the last good run's " + name + "\r\n";
      WriteBytes(dir.path() / "BULLETIN" / name, old[name]);
    }
    // The old bulletins are in place by now; neither a read-only nor a nearly full directory would
    // take them afterwards.
    if (k.leave == 0) {
      ASSERT_TRUE(bulletins.MakeReadOnly());
    } else {
      bulletins.Fill(k.leave);
    }
    fs::remove(dir.path() / "ERRORS.LOG");
    EXPECT_EQ(RunProgram(WIRESTAT_EXE, dir.path()), k.status);
    for (const auto& e : fs::directory_iterator(dir.path() / "BULLETIN")) {
      std::string name = e.path().filename().string();
      if (name == "FILLER") continue;
      ASSERT_TRUE(old.count(name)) << "left behind: " << name;
      std::string bytes = ReadBytes(e.path());
      // Each bulletin is judged by itself: one may be new while another is still old, but a
      // mixture or a cut-off file matches neither text.
      EXPECT_TRUE(bytes == old[name] || bytes == fresh[name]) << name;
    }
  }
}

}  // namespace
}  // namespace wirepost
