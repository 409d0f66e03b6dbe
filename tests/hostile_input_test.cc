// Broken and hostile input for both programs: each case has its defined
// outcome (an exit status, and with it the ERRORS.LOG line), never a crash,
// and never a changed byte of the BBS's files beyond the gateway's own.
// Control bytes that callers type must not reach a netmail file, where they
// would forge kludge lines or header fields.
#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "testing/bytes.h"
#include "testing/run_program.h"
#include "testing/temp_dir.h"
#include "tools/fixtures/spitfire_fixture.h"

namespace wirepost {
namespace {

namespace fs = std::filesystem;
using fixtures::ReadBytes;
using fixtures::WriteBytes;
using fixtures::WriteTextFile;

// The exit status, or -signal for a run that crashed.
int RunProgram(const char* exe, const fs::path& dir) { return testing::RunProgram(exe, dir).status; }

// The terminator follows the last line too, so the text of a non-empty list always ends with it.
// Passing "\r" or "\n" as end gives the same lines with another line end, which the CR-only and
// LF-only cases rely on.
std::string Lines(const std::vector<std::string>& lines, const std::string& end = "\r\n") {
  std::string text;
  for (const std::string& line : lines) text += line + end;
  return text;
}

// 1 << 20 is 1,048,576 characters with no line end of its own; Lines adds that.
const std::string kMegabyteLine(1 << 20, 'x');
// The seed is fixed, so these 4096 bytes are the same in each run. The statuses expected of the
// garbage cases hold for this sequence; another seed or length could change them.
const std::string kGarbage = [] {
  std::string g;
  // Unsigned arithmetic wraps modulo 2^32, and the cast keeps bits 16 to 23 of x. The first step
  // takes 12345 to 3554416254, which shifted right by 16 is 54236 (0xD3DC), so the first byte is
  // 0xDC.
  for (unsigned i = 0, x = 12345; i < 4096; ++i) g += static_cast<char>((x = x * 1103515245 + 12345) >> 16);
  return g;
}();

constexpr int kConfigError = 1;  // every configuration problem ends with status 1

// The members are public because the cases' lambdas reach them through a reference to this class
// from inside a test body, which is a derived class; protected members would not compile there.
class HostileGatewayInputTest : public ::testing::Test {
 public:
  // GoogleTest calls this once before a test body. Two of the tests call it again for each case
  // after emptying the directory, so it has to build the whole setup from nothing.
  void SetUp() override {
    fs::create_directories(Path("SF"));
    fs::create_directories(Path("MSGS"));
    fs::create_directories(Path("NETMAIL"));
    WriteBytes(Path("SF/SFNODE.DAT"), fixtures::SfNodeDat("MSGS\\"));
    WriteBytes(Path("WIREPOST.CFG"), Lines(kConfig));
    fixtures::SpitfireConference c;
    // The message base gets two records of 256 bytes. Cases that add 256 to an offset mean the
    // second one.
    c.AddMessage({.fromName = "Ann", .toName = "ann@example.com", .subject = "Hi", .text = "Hello.\n"});
    c.AddMessage({.fromName = "jdoe@example.com", .toName = "mike waters", .subject = "Re: Hi"});
    c.WriteConference(Path("MSGS"), "07");
  }
  fs::path Path(const std::string& name) const { return dir_.path() / name; }
  // Overwrites in place, so the file keeps its length while offset + bytes.size() lies inside it.
  // Nearer the end the file would grow, and an offset past the end makes replace throw
  // std::out_of_range.
  void Patch(const std::string& name, std::size_t offset, const std::string& bytes) {
    std::string file = ReadBytes(Path(name));
    file.replace(offset, bytes.size(), bytes);
    WriteBytes(Path(name), file);
  }
  const std::vector<std::string> kConfig = {"Sample BBS", "SF\\", "7", "1:234/567", "1:1/31",
                                            "", "", "NETMAIL", ""};
  testing::TempDir dir_;
};

// The low byte comes first: 60000 is 0xEA60 and gives 0x60, 0xEA. Values above 65535 lose their
// upper bits.
std::string Word(unsigned v) { return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }

TEST_F(HostileGatewayInputTest, EachBrokenInputHasItsOutcome) {
  using Self = HostileGatewayInputTest;
  // The lambdas take the fixture as an argument, so one table can be set up before the loop and
  // applied to a freshly built directory for each case.
  struct Case {
    const char* what;
    std::function<void(Self&)> breakIt;
    int status;
  } cases[] = {
      {"WIREPOST.CFG empty", [](Self& t) { WriteBytes(t.Path("WIREPOST.CFG"), ""); }, 62},
      {"WIREPOST.CFG of four lines", [](Self& t) {
         WriteBytes(t.Path("WIREPOST.CFG"), Lines({"Sample BBS", "SF\\", "7", "1:234/567"})); }, 62},
      {"WIREPOST.CFG with a megabyte line", [](Self& t) {
         std::vector<std::string> cfg = t.kConfig;
         cfg[0] = kMegabyteLine;
         WriteBytes(t.Path("WIREPOST.CFG"), Lines(cfg)); }, 0},
      {"WIREPOST.CFG with NUL bytes", [](Self& t) {
         std::vector<std::string> cfg = t.kConfig;
         // The literal is split after \0 because an octal escape takes up to three digits and
         // would swallow the 5 and the 6. The length, 6 + 1 + 3 = 10, is given because a plain C
         // string would end at the NUL.
         cfg[3] = std::string("1:234/\0" "567", 10);  // the node number ends at the NUL: 0
         WriteBytes(t.Path("WIREPOST.CFG"), Lines(cfg)); }, 0},
      {"WIREPOST.CFG with CR line ends only", [](Self& t) {
         WriteBytes(t.Path("WIREPOST.CFG"), Lines(t.kConfig, "\r")); }, 62},
      {"WIREPOST.CFG with LF line ends only", [](Self& t) {
         WriteBytes(t.Path("WIREPOST.CFG"), Lines(t.kConfig, "\n")); }, 0},
      {"WIREPOST.CFG of binary garbage", [](Self& t) { WriteBytes(t.Path("WIREPOST.CFG"), kGarbage); }, 62},
      {"WIREPOST.INI of binary garbage", [](Self& t) { WriteBytes(t.Path("WIREPOST.INI"), kGarbage); }, kConfigError},
      // A read that ends before its field is input past the end.
      {"SFNODE.DAT empty", [](Self& t) { WriteBytes(t.Path("SF/SFNODE.DAT"), ""); }, 62},
      {"SFNODE.DAT shorter than its path", [](Self& t) {
         WriteBytes(t.Path("SF/SFNODE.DAT"), fixtures::SfNodeDat("MSGS\\").substr(0, fixtures::kSfNodePathOffset + 2)); }, 62},
      {"SFMSG07.PTR empty", [](Self& t) { WriteBytes(t.Path("MSGS/SFMSG07.PTR"), ""); }, 0},
      {"SFMSG07.PTR cut inside the first record's to-name", [](Self& t) {
         WriteBytes(t.Path("MSGS/SFMSG07.PTR"), ReadBytes(t.Path("MSGS/SFMSG07.PTR")).substr(0, 60)); }, 0},
      {"SFMSG07.PTR cut before the first record's sentFlag", [](Self& t) {
         WriteBytes(t.Path("MSGS/SFMSG07.PTR"), ReadBytes(t.Path("MSGS/SFMSG07.PTR")).substr(0, 153)); }, 0},
      {"SFMSG07.PTR cut before the first record's block words", [](Self& t) {
         WriteBytes(t.Path("MSGS/SFMSG07.PTR"), ReadBytes(t.Path("MSGS/SFMSG07.PTR")).substr(0, 160)); }, 0},
      {"every length byte 255", [](Self& t) {
         // 255 is the most that a one-byte length can claim. Both records are patched, so the
         // second one's strings claim bytes beyond the end of the file.
         for (std::size_t at : {fixtures::kDateTimeOffset, fixtures::kFromNameOffset, fixtures::kToNameOffset,
                                fixtures::kSubjectOffset}) {
           t.Patch("MSGS/SFMSG07.PTR", at, "\xFF");
           t.Patch("MSGS/SFMSG07.PTR", 256 + at, "\xFF");
         } }, 0},
      {"a last record whose subject runs past the file", [](Self& t) {
         // This keeps the first record and 115 bytes of the second, 371 in all. The length byte
         // set next claims 80 characters.
         std::string ptr = ReadBytes(t.Path("MSGS/SFMSG07.PTR")).substr(0, 256 + 115);
         ptr[256 + fixtures::kSubjectOffset] = '\x50';
         WriteBytes(t.Path("MSGS/SFMSG07.PTR"), ptr); }, 0},
      {"firstBlock beyond the text file", [](Self& t) {
         t.Patch("MSGS/SFMSG07.PTR", fixtures::kFirstBlockOffset, Word(60000)); }, 0},
      {"blockCount beyond the text file", [](Self& t) {
         t.Patch("MSGS/SFMSG07.PTR", fixtures::kBlockCountOffset, Word(65535)); }, 0},
      {"a count byte above 127", [](Self& t) {
         // 0xC8 is 200, more than a whole block of 128 bytes. The offset skips the leading foreign
         // blocks, so the byte hit is the count byte of the block right after them.
         t.Patch("MSGS/SFMSG07.DAT", fixtures::kLeadingForeignBlocks * fixtures::kTextBlockSize, "\xC8"); }, 0},
      {"SFMSG07.DAT empty", [](Self& t) { WriteBytes(t.Path("MSGS/SFMSG07.DAT"), ""); }, 0},
      {"SFMSG07.IDX empty", [](Self& t) { WriteBytes(t.Path("MSGS/SFMSG07.IDX"), ""); }, 0},
      {"SFMSG07.PTR of binary garbage", [](Self& t) { WriteBytes(t.Path("MSGS/SFMSG07.PTR"), kGarbage); }, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // The fixture has no TearDown of its own, so this is GoogleTest's empty one. The reset is done
    // by the lines that follow: without them an ERRORS.LOG or netmail file of the previous case
    // would be counted against this one.
    TearDown();
    fs::remove_all(dir_.path());
    fs::create_directory(dir_.path());
    SetUp();
    k.breakIt(*this);
    // The copies are taken after the breakage and before the run, so the comparisons below show
    // only what the program changed, not what the case did.
    const std::string ptr = ReadBytes(Path("MSGS/SFMSG07.PTR"));
    const std::string dat = ReadBytes(Path("MSGS/SFMSG07.DAT"));
    const std::string node = ReadBytes(Path("SF/SFNODE.DAT"));
    // A crash gives a negative number, which matches none of the expected statuses.
    EXPECT_EQ(RunProgram(WIREPOST_EXE, dir_.path()), k.status);
    EXPECT_EQ(fs::exists(Path("ERRORS.LOG")), k.status != 0);
    // The header file may change only in the bytes that HeaderByteOwned accepts, while the text
    // file and SFNODE.DAT must stay identical.
    EXPECT_TRUE(testing::OnlyOwnedBytesDiffer(ptr, ReadBytes(Path("MSGS/SFMSG07.PTR")), testing::HeaderByteOwned));
    EXPECT_EQ(ReadBytes(Path("MSGS/SFMSG07.DAT")), dat);
    EXPECT_EQ(ReadBytes(Path("SF/SFNODE.DAT")), node);
    // This runs for failing cases too, so a run that stops with an error must not leave a netmail
    // file shorter than its 190-byte header. An empty directory passes; the number of files is not
    // checked here.
    for (const auto& e : fs::directory_iterator(Path("NETMAIL"))) {
      EXPECT_GE(fs::file_size(e.path()), 190u) << e.path().filename();
    }
  }
}

// The BBS's files cut at each field boundary of a record, of a text block and
// of SFNODE.DAT: a cut header record or text is taken as far as it goes (the
// bytes past the end read as 0), a cut SFNODE.DAT is input past the end.
TEST_F(HostileGatewayInputTest, FilesCutAtEachFieldBoundary) {
  // Offsets within a record, mostly in groups just before, at and just after a boundary. 255
  // leaves the record one byte short.
  const std::size_t kRecordCuts[] = {0, 1, 17, 18, 19, 48, 49, 50, 110, 111, 112, 152, 153, 154,
                                     158, 159, 160, 161, 162, 163, 164, 255};
  struct Cut {
    std::string file;
    std::size_t at;
    int status;
  };
  std::vector<Cut> cuts;
  // The first record stays whole and the second is cut: 0 leaves 256 bytes, exactly one record,
  // and 255 leaves 511.
  for (std::size_t at : kRecordCuts) cuts.push_back({"MSGS/SFMSG07.PTR", 256 + at, 0});
  // For each of four blocks the cut falls before the count byte, right after it, in the middle of
  // the text and one byte before the end. The last one is 3 * 128 + 127 = 511.
  for (std::size_t block = 0; block < 4; ++block) {
    for (std::size_t at : {0, 1, 64, 127}) cuts.push_back({"MSGS/SFMSG07.DAT", block * 128 + at, 0});
  }
  for (std::size_t at : {0, 16, 32, 48}) cuts.push_back({"MSGS/SFMSG07.IDX", at, 0});
  for (std::size_t at : {0, 105, 106, 110}) cuts.push_back({"SF/SFNODE.DAT", at, 62});
  for (const Cut& cut : cuts) {
    SCOPED_TRACE(cut.file + " cut at " + std::to_string(cut.at));
    fs::remove_all(dir_.path());
    fs::create_directory(dir_.path());
    SetUp();
    // substr limits its length to what is there, so a cut point beyond the end would leave the
    // file whole and test nothing. Keep the offsets in step with the size of the messages that
    // SetUp writes.
    WriteBytes(Path(cut.file), ReadBytes(Path(cut.file)).substr(0, cut.at));
    const std::string ptr = ReadBytes(Path("MSGS/SFMSG07.PTR"));
    const std::string dat = ReadBytes(Path("MSGS/SFMSG07.DAT"));
    // A failed ASSERT ends the test at the first bad cut, with its trace, instead of going on
    // through the remaining runs.
    ASSERT_EQ(RunProgram(WIREPOST_EXE, dir_.path()), cut.status);
    ASSERT_TRUE(testing::OnlyOwnedBytesDiffer(ptr, ReadBytes(Path("MSGS/SFMSG07.PTR")), testing::HeaderByteOwned));
    ASSERT_EQ(ReadBytes(Path("MSGS/SFMSG07.DAT")), dat);
  }
}

// Whatever a caller puts in an address, a subject or a name, the netmail
// file gets no control byte in its header fields and no line of its own.
TEST_F(HostileGatewayInputTest, ControlBytesFromCallersNeverReachTheNetmail) {
  // The fields are std::string rather than const char* so that a name can carry a NUL byte.
  struct Case {
    const char* what;
    std::string fromName, toName, subject;
  } cases[] = {
      {"CR LF and a kludge in the address", "Ann", "a@b\r\n\x01" "INTL 1:1/1 2:2/2", "Hi"},
      {"SOH in the address", "Ann", "a\x01@b", "Hi"},
      {"CR in the subject address", "Ann", "Bob", "@host\r\x01PID: forged Hi"},
      {"LF and SOH in the subject", "Ann", "a@b", "Hi\n\x01" "FLAGS DIR"},
      {"CR LF in the sender", "Ann\r\n\x01REPLY: 1:1/1", "a@b", "Hi"},
      {"NUL, BEL, ESC and DEL", std::string("A\0n\x07n", 5), "a@b\x1b[2J", "H\x7fi"},
      {"Spitfire's line break in every field", "A\x01nn", "a@\x01" "b", "H\x01i"},
      {"a tab and a form feed", "Ann\t", "a@b\f", "Hi\t"},
  };
  // All cases share one message base and one run. It is written under the name SetUp used, in
  // place of the two sample messages.
  fixtures::SpitfireConference c;
  for (const Case& k : cases) c.AddMessage({.fromName = k.fromName, .toName = k.toName, .subject = k.subject});
  c.WriteConference(Path("MSGS"), "07");
  ASSERT_EQ(RunProgram(WIREPOST_EXE, dir_.path()), 0);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].what);
    // Files are matched to cases by position: case 0 is 1.MSG and case 7 is 8.MSG. This needs an
    // empty NETMAIL directory at the start and one file from each message, in order.
    fs::path file = Path("NETMAIL/" + std::to_string(i + 1) + ".MSG");
    ASSERT_TRUE(fs::exists(file));
    std::string msg = ReadBytes(file);
    // The size is asserted first because the loop indexes up to byte 143 and substr(190) throws on
    // a shorter string.
    ASSERT_GE(msg.size(), 190u);
    // The from, to and subject fields: text and NUL padding only.
    for (std::size_t at = 0; at < 144; ++at) {
      // Where char is signed, accented characters from 0x80 up would be negative and fail the b >=
      // 32 test without this cast.
      unsigned char b = static_cast<unsigned char>(msg[at]);
      EXPECT_TRUE(b == 0 || b >= 32) << "byte " << int(b) << " at offset " << at;
    }
    // The body: the two kludge lines the gateway writes, then lines with
    // no control byte but the line end.
    std::string body = msg.substr(190);
    const std::string kludges = "\x01INTL 1:1/31 1:234/567\r";
    ASSERT_TRUE(body.starts_with(kludges)) << body;
    std::string rest = body.substr(kludges.size());
    ASSERT_TRUE(rest.ends_with("\r\n"));
    // The scan allows CR but not LF, so the final CR LF is taken off first. An LF found anywhere
    // else is then an error.
    rest.resize(rest.size() - 2);
    for (std::size_t at = 0; at < rest.size(); ++at) {
      unsigned char b = static_cast<unsigned char>(rest[at]);
      EXPECT_TRUE(b == '\r' || b >= 32) << "byte " << int(b) << " at body offset " << at << ": " << rest;
    }
  }
}

class HostileBulletinInputTest : public ::testing::Test {
 public:
  void SetUp() override {
    fs::create_directory(Path("BULLETIN"));
    WriteBytes(Path("WIREPOST.CFG"), Lines({"The Sample Board BBS", "C:\\SF", "7", "1:234/567", "1:1/31"}));
    // The first two lines are the base names of the bulletins, inside the directory made above. A
    // good run is expected to leave six files there.
    WriteBytes(Path("WIRESTAT.CFG"), Lines({"BULLETIN\\INETMAIL", "BULLETIN\\INETTIPS", "fidonet.org", ""}));
    WriteBytes(Path("WIREPOST.LOG"), Lines(kOneRun));
    // A line starting with a backslash opens a tip, and the lines after it are its text.
    WriteBytes(Path("MAILTIPS.TXT"), Lines({"\\The only tip", "of this board"}));
  }
  fs::path Path(const std::string& name) const { return dir_.path() / name; }
  // One complete run, from start line to dashes. Cases replace log[1], the count of sent messages,
  // so the order of these lines matters to them.
  const std::vector<std::string> kOneRun = {"Wirepost started on 03-05-1995 at 04:00:01", "> 7 messages sent",
                                            "< 2 messages received", "Wirepost stopped on 03-05-1995 at 04:00:09",
                                            std::string(53, '-')};
  testing::TempDir dir_;
};

TEST_F(HostileBulletinInputTest, EachBrokenInputHasItsOutcome) {
  using Self = HostileBulletinInputTest;
  // Built once, outside the table. Its case captures it by reference, which is sound because the
  // string is declared before the table and outlives the loop.
  std::string twentyThousandTips;
  for (int i = 0; i < 20000; ++i) twentyThousandTips += "\\Tip " + std::to_string(i) + "\r\nIts text.\r\n";
  struct Case {
    const char* what;
    std::function<void(Self&)> breakIt;
    int status;
  } cases[] = {
      {"WIRESTAT.CFG empty", [](Self& t) { WriteBytes(t.Path("WIRESTAT.CFG"), ""); }, 62},
      {"WIRESTAT.CFG of binary garbage", [](Self& t) { WriteBytes(t.Path("WIRESTAT.CFG"), kGarbage); }, 62},
      {"WIRESTAT.CFG with a megabyte line", [](Self& t) {
         WriteBytes(t.Path("WIRESTAT.CFG"), Lines({"BULLETIN\\INETMAIL", "BULLETIN\\INETTIPS", kMegabyteLine, ""})); }, 0},
      {"the log empty", [](Self& t) { WriteBytes(t.Path("WIREPOST.LOG"), ""); }, 62},
      {"a log of only start lines", [](Self& t) {
         std::vector<std::string> starts(500, "Wirepost started on 03-05-1995 at 04:00:01");
         WriteBytes(t.Path("WIREPOST.LOG"), Lines(starts)); }, 5},  // no stop line to date the period
      {"a log with a megabyte line", [](Self& t) {
         std::vector<std::string> log = t.kOneRun;
         // The long line comes before the run, so the program has to get past it to find the start
         // line.
         log.insert(log.begin(), kMegabyteLine);
         WriteBytes(t.Path("WIREPOST.LOG"), Lines(log)); }, 0},
      {"a log with NUL bytes", [](Self& t) {
         std::vector<std::string> log = t.kOneRun;
         // The length counts the NUL: 3 + 1 + 14 = 18.
         log[1] = std::string("> 7\0 messages sent", 18);
         WriteBytes(t.Path("WIREPOST.LOG"), Lines(log)); }, 0},
      {"a log with CR line ends only", [](Self& t) { WriteBytes(t.Path("WIREPOST.LOG"), Lines(t.kOneRun, "\r")); }, 5},
      {"a log with LF line ends only", [](Self& t) { WriteBytes(t.Path("WIREPOST.LOG"), Lines(t.kOneRun, "\n")); }, 0},
      {"a log of binary garbage", [](Self& t) { WriteBytes(t.Path("WIREPOST.LOG"), kGarbage); }, 5},
      {"a log with counts past any number", [](Self& t) {
         std::vector<std::string> log = t.kOneRun;
         // The number is far above the largest 64-bit integer, about 1.8e19, yet the run is
         // expected to succeed.
         log[1] = "> 99999999999999999999999999 messages sent";
         WriteBytes(t.Path("WIREPOST.LOG"), Lines(log)); }, 0},
      {"a tips file empty", [](Self& t) { WriteBytes(t.Path("MAILTIPS.TXT"), ""); }, 62},
      {"a tips file of only marker lines", [](Self& t) {
         WriteBytes(t.Path("MAILTIPS.TXT"), Lines(std::vector<std::string>(100, "\\"))); }, 0},
      {"20,000 tips", [&](Self& t) { WriteBytes(t.Path("MAILTIPS.TXT"), twentyThousandTips); }, 0},
      {"a tips file of binary garbage", [](Self& t) { WriteBytes(t.Path("MAILTIPS.TXT"), kGarbage); }, 0},
      {"a tip with a megabyte line", [](Self& t) {
         WriteBytes(t.Path("MAILTIPS.TXT"), Lines({"\\Tip", kMegabyteLine})); }, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    fs::remove_all(dir_.path());
    // Needed here because this fixture's SetUp uses create_directory, which does not make missing
    // parents.
    fs::create_directory(dir_.path());
    SetUp();
    k.breakIt(*this);
    EXPECT_EQ(RunProgram(WIRESTAT_EXE, dir_.path()), k.status);
    EXPECT_EQ(fs::exists(Path("ERRORS.LOG")), k.status != 0);
    std::size_t bulletins = 0;
    for (const auto& e : fs::directory_iterator(Path("BULLETIN"))) {
      EXPECT_GT(fs::file_size(e.path()), 0u) << e.path().filename();
      ++bulletins;
    }
    // All or nothing: a run that fails must not leave some of the bulletins behind. SetUp made the
    // directory anew, so the count covers this run only.
    EXPECT_EQ(bulletins, k.status == 0 ? 6u : 0u);
  }
}

}  // namespace
}  // namespace wirepost
