// The gateway directory that the bulletin generator's black-box tests run
// in, shared by the tests every host runs and the POSIX-only ones.
#ifndef WIREPOST_TESTS_BULLETIN_PROGRAM_TEST_H_
#define WIREPOST_TESTS_BULLETIN_PROGRAM_TEST_H_

#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "testing/temp_dir.h"
#include "tools/fixtures/files.h"

namespace wirepost {

namespace fs = std::filesystem;
using fixtures::ReadBytes;
using fixtures::WriteBytes;
using fixtures::WriteTextFile;

inline const std::vector<std::string> kBulletins = {"INETMAIL.BBS", "INETTIPS.BBS", "INETMAIL.CLR",
                                                    "INETTIPS.CLR", "INETMAIL.RIP", "INETTIPS.RIP"};

// A gateway directory with every input in order and the bulletins of an
// earlier run in BULLETIN/.
class BulletinProgramTest : public ::testing::Test {
 public:
  void SetUp() override {
    fs::create_directory(dir_.path() / "BULLETIN");
    Write("WIREPOST.CFG", {"The Sample Board BBS", "C:\\SF", "7", "1:234/567", "1:1/31"});
    Write("WIRESTAT.CFG", {"BULLETIN\\INETMAIL", "BULLETIN\\INETTIPS", "fidonet.org", ""});
    Write("WIREPOST.LOG", {"Wirepost started on 03-05-1995 at 04:00:01", "> 7 messages sent", "< 2 messages received",
                           "Wirepost stopped on 03-05-1995 at 04:00:09", std::string(53, '-')});
    Write("MAILTIPS.TXT", {"\\The only tip", "of this board"});
    for (const std::string& name : kBulletins) {
      WriteBytes(Bulletin(name), "the last good run's " + name + "\r\n");
    }
  }
  void Write(const std::string& name, const std::vector<std::string>& lines) {
    WriteTextFile(dir_.path() / name, lines);
  }
  fs::path Bulletin(const std::string& name) const { return dir_.path() / "BULLETIN" / name; }
  std::map<std::string, std::string> BulletinDirectory() const {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(dir_.path() / "BULLETIN")) {
      files[testing::Utf8(entry.path().filename())] = ReadBytes(entry.path());
    }
    return files;
  }
  std::string ErrorsLog() const {
    fs::path log = dir_.path() / "ERRORS.LOG";
    return fs::exists(log) ? ReadBytes(log) : "";
  }
  testing::TempDir dir_;
};

// "MM-DD-YYYY HH:MM:SS - WIRESTAT: " and the status line's text in its
// 37 characters, cut or padded.
inline std::regex ErrorsLogLine(const std::string& text) {
  std::string field = (text + std::string(37, ' ')).substr(0, 37);
  std::string escaped;
  for (char c : field) {
    if (std::string_view(".#()[]").find(c) != std::string_view::npos) escaped += '\\';
    escaped += c;
  }
  return std::regex(R"(\d\d-\d\d-\d{4} \d\d:\d\d:\d\d - WIRESTAT: )" + escaped + "\r\n");
}

}  // namespace wirepost

#endif  // WIREPOST_TESTS_BULLETIN_PROGRAM_TEST_H_
