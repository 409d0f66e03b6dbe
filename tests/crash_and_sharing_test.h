// The conference that the crash and sharing tests run the gateway on, and
// what they check afterwards, shared by the test every host runs and the
// POSIX-only one.
#ifndef WIREPOST_TESTS_CRASH_AND_SHARING_TEST_H_
#define WIREPOST_TESTS_CRASH_AND_SHARING_TEST_H_

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testing/bytes.h"
#include "testing/run_program.h"
#include "testing/temp_dir.h"
#include "tools/fixtures/spitfire_fixture.h"

namespace wirepost::crash_and_sharing_test {

namespace fs = std::filesystem;
using fixtures::ReadBytes;
using fixtures::WriteTextFile;

inline testing::StartedProgram StartWirepost(const fs::path& dir) { return testing::StartProgram(WIREPOST_EXE, dir); }

inline void LayOut(const fs::path& dir, const fixtures::SpitfireConference& c) {
  fs::create_directories(dir / "SF");
  fs::create_directories(dir / "MSGS");
  fs::create_directories(dir / "NETMAIL");
  fixtures::WriteBytes(dir / "SF/SFNODE.DAT", fixtures::SfNodeDat("MSGS\\"));
  WriteTextFile(dir / "WIREPOST.CFG",
                {"Sample BBS", "SF\\", "7", "1:234/567", "1:1/31", "", "yes", "NETMAIL", "UUCP"});
  c.WriteConference(dir / "MSGS", "07");
}

inline fixtures::FixtureMessage Outgoing(int n) {
  std::string s = std::to_string(n);
  return {.fromName = "Caller " + s, .toName = "user" + s + "@example.com", .subject = "Message " + s,
          .text = "Body of message " + s + ".\nSecond line.\n"};
}

// How many copies of each netmail text there are; anything in the directory
// that a tosser would take but is not a whole message counts under its name.
inline std::map<std::string, int> NetmailCopies(const fs::path& dir) {
  std::map<std::string, int> copies;
  for (const auto& e : fs::directory_iterator(dir)) {
    std::string name = testing::Utf8(e.path().filename());
    if (std::regex_match(name, std::regex("[1-9][0-9]*\\.MSG"))) {
      ++copies[ReadBytes(e.path())];
    } else if (!std::regex_match(name, std::regex("WPMSG[0-9]+\\.TMP"))) {
      ++copies["stray file " + name];
    }
  }
  return copies;
}

// The .MSG files in the netmail directory.
inline int MessageFiles(const fs::path& dir) {
  static const std::regex kMessageName("[1-9][0-9]*\\.MSG");
  int files = 0;
  for (const auto& e : fs::directory_iterator(dir)) {
    files += std::regex_match(testing::Utf8(e.path().filename()), kMessageName);
  }
  return files;
}

// Whether each record of a header file is marked sent.
inline std::vector<bool> SentFlags(const fs::path& ptr) {
  std::string bytes = ReadBytes(ptr);
  std::vector<bool> sent;
  for (std::size_t at = fixtures::kSentFlagOffset; at < bytes.size(); at += fixtures::kHeaderRecordSize) {
    sent.push_back(bytes[at] != 0);
  }
  return sent;
}

inline int Marked(const std::vector<bool>& sent) { return static_cast<int>(std::count(sent.begin(), sent.end(), true)); }

// The most messages that a run marks together, and so the most that a run
// killed before marking them can leave to be sent again.
inline constexpr int kGroupMost = 64;

// The messages that the runs on one conference wrote but did not get to
// mark: each is sent again by the next run, so each is a duplicate to come.
// A run marks a group at a time, so one cut short leaves at most one group.
struct UnmarkedMessages {
  int files = 0, marked = 0;
  // After each run; gives the messages this run left unmarked.
  int AfterRun(const fs::path& dir) {
    int filesNow = MessageFiles(dir / "NETMAIL");
    int markedNow = Marked(SentFlags(dir / "MSGS/SFMSG07.PTR"));
    int unmarked = (filesNow - files) - (markedNow - marked);
    files = filesNow;
    marked = markedNow;
    return unmarked;
  }
};

// A last run to the end after the cut-short ones: it must leave every
// message of `once` (a run on a fresh copy) whole in the netmail directory,
// none lost, and the base as that run left it but for the gateway's own
// bytes. Adds the copies beyond the first to `duplicates`.
inline void FinishAndCountDuplicates(const fs::path& dir, const std::map<std::string, int>& once,
                                     const std::string& donePtr, const std::string& dat, int& duplicates) {
  ASSERT_EQ(testing::WaitForProgram(StartWirepost(dir)), 0);
  std::map<std::string, int> copies = NetmailCopies(dir / "NETMAIL");
  for (const auto& [text, count] : copies) {
    ASSERT_EQ(once.count(text), 1u) << "not a whole message: " << text.substr(0, 60);
    duplicates += count - 1;
  }
  ASSERT_EQ(copies.size(), once.size()) << "a message was lost";
  ASSERT_TRUE(testing::OnlyOwnedBytesDiffer(donePtr, ReadBytes(dir / "MSGS/SFMSG07.PTR"), testing::HeaderByteOwned));
  ASSERT_EQ(ReadBytes(dir / "MSGS/SFMSG07.DAT"), dat);
}

}  // namespace wirepost::crash_and_sharing_test

#endif  // WIREPOST_TESTS_CRASH_AND_SHARING_TEST_H_
