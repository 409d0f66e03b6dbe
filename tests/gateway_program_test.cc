// The gateway as a BBS event runs it, on a message base laid out by the
// fixture writers; every file it leaves is compared byte for byte.
#include <algorithm>
#include <filesystem>
#include <regex>
#include <set>

#include <gtest/gtest.h>

#include "host/host.h"
#include "testing/bytes.h"
#include "testing/run_program.h"
#include "testing/temp_dir.h"
#include "tools/fixtures/spitfire_fixture.h"

namespace wirepost {
namespace {

namespace fs = std::filesystem;
using fixtures::FixtureMessage;
using fixtures::ReadBytes;
using Changes = std::vector<std::pair<std::uint64_t, std::uint8_t>>;


int RunWirepost(const fs::path& dir) { return testing::RunProgram(WIREPOST_EXE, dir).status; }

// A 16-bit number, low byte first: 387 is 0x0183 and gives the bytes 83 01.
std::string Word(unsigned v) { return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }
// Cuts the text to the width or pads it with NULs; text that fills the width gets no closing NUL.
std::string Field(const std::string& text, std::size_t width) {
  std::string f = text.substr(0, width);
  f.resize(width, '\0');
  return f;
}

// A stored message as the netmail format's table lays it out, for own address
// 1:234/567.8, gateway 1:1/31 and flavour CRASH.
std::string ExpectedMessage(const std::string& from, const std::string& subject,
                            const std::string& toLine, const std::string& bodyLines) {
  // The names and subject take 36 + 36 + 72 = 144 bytes, the date with its NUL 20 and the 13 words
  // 26, so the text starts at offset 190. Node and net of both addresses are in the words, while
  // the point, 8, is only in the FMPT line. The flag word, 387, is at 186. The literal is split
  // before "FMPT" because F is a hex digit and would otherwise be read as part of the \x01 escape.
  return Field(from, 36) + Field("UUCP", 36) + Field(subject, 72) + "21 Dec 95  10:11:12" +
         std::string(1, '\0') + Word(0) + Word(31) + Word(567) + Word(12) + Word(234) + Word(1) +
         Word(0) + Word(0) + Word(0) + Word(0) + Word(0) + Word(387) + Word(0) +
         "\x01INTL 1:1/31 1:234/567.8\r\x01" "FMPT 8\r" + "To: " + toLine + "\r\r" + bodyLines +
         "\r * Sent via Wirepost from Sample BBS\r\n";
}

// Starts from all ones and leaves out the usual final inversion, so an empty name gives
// 0xFFFFFFFF. The case of the letters counts: a name that is fixed up needs a new key in the
// index.
std::uint32_t KeyOf(std::string_view name) {  // ~CRC-32, bit by bit
  std::uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char b : name) {
    crc ^= b;
    // 0 - (crc & 1) is all ones when the low bit is set and zero when it is not, so the polynomial
    // is applied only after a set bit is shifted out.
    for (int i = 0; i < 8; ++i) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  return crc;
}

// Each test gets its own fixture object, and so its own directory, with a working configuration
// and an empty NETMAIL. A test adds its messages with WriteBase, runs the gateway and reads the
// files back; one that needs other settings overwrites WIREPOST.CFG before the run.
class GatewayProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir_.path() / "SF");
    fs::create_directories(dir_.path() / "MSGS");
    fs::create_directories(dir_.path() / "NETMAIL");
    fixtures::WriteBytes(Path("SF/SFNODE.DAT"), fixtures::SfNodeDat("MSGS\\"));
    fixtures::WriteTextFile(Path("WIREPOST.CFG"), {"Sample BBS", "SF\\", "7", "1:234/567.8", "1:1/31",
                                                   "crash", "yes", "NETMAIL", "UUCP"});
  }
  fs::path Path(const std::string& name) { return dir_.path() / name; }
  // Writes the whole conference, then the header file once more with `headerTail` after the last
  // record. The tail can be any bytes, such as part of a record, and has no counterpart in the
  // other conference files.
  void WriteBase(const fixtures::SpitfireConference& c, const std::string& headerTail = "") {
    c.WriteConference(Path("MSGS"), "07");
    fixtures::WriteBytes(Path("MSGS/SFMSG07.PTR"), c.HeaderBytes() + headerTail);
  }
  std::vector<std::string> Listing(const std::string& sub) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(Path(sub))) names.push_back(testing::Utf8(e.path().filename()));
    // Directory iteration has no fixed order, so the names are sorted to be compared with a list.
    // They sort as text: 10.MSG would come before 2.MSG.
    std::sort(names.begin(), names.end());
    return names;
  }
  testing::TempDir dir_;
};

TEST_F(GatewayProgramTest, ARunExportsFixesUpAndLogsThenTheNextRunDoesNothing) {
  fixtures::SpitfireConference c;
  const std::string from = "jdoe@example.com";
  c.AddMessage({.fromName = "Mike Waters", .toName = "JDoe@Example.com", .subject = "Lunch",
                .text = "Hello,\nsee you.\n"});                                        // 0 by addressee
  c.AddMessage({.fromName = "Ann", .toName = "a@b!c", .subject = "Both"});              // 1 once
  c.AddMessage({.fromName = "Ann", .toName = "x@y", .subject = "@host", .secondFlag = 1});  // 2 by subject
  c.AddMessage({.fromName = "Ann", .toName = "x@y", .subject = "Hello", .secondFlag = 1});  // 3 not at all
  c.AddMessage({.fromName = from, .toName = "mike waters", .subject = "Re: Lunch"});    // 4 fixed up
  c.AddMessage({.fromName = from, .toName = "Mike waters", .subject = "Re: Lunch"});    // 5 left alone
  c.AddMessage({.fromName = from, .toName = "c@d", .subject = "Fwd"});                  // 6 exported only
  c.AddMessage({.fromName = from, .toName = "bob jones", .subject = "@Host.COM Hi"});   // 7 both
  c.AddMessage({.fromName = "Ann", .toName = "z@z", .subject = "Old", .sentFlag = 2});  // 8 sent already
  c.AddMessage({.fromName = "Ann", .toName = "Bob Jones", .subject = "Local"});         // 9 local
  // A last record that the BBS is still writing: too short for its flags.
  fixtures::SpitfireConference late;
  late.AddMessage({.fromName = from, .toName = "late@example.com", .subject = "Late"});
  // The flags are at offsets 153 and 158 of a record, so 150 bytes hold the addressee but neither
  // flag.
  WriteBase(c, late.HeaderBytes().substr(0, 150));
  const std::string ptr = ReadBytes(Path("MSGS/SFMSG07.PTR"));
  const std::string dat = ReadBytes(Path("MSGS/SFMSG07.DAT"));
  const std::string idx = ReadBytes(Path("MSGS/SFMSG07.IDX"));
  const std::string node = ReadBytes(Path("SF/SFNODE.DAT"));

  ASSERT_EQ(RunWirepost(dir_.path()), 0);

  Changes ptrChanges;
  // The exported records. Each gets both flags set to 1; for record 6 these are bytes 1689 and
  // 1694.
  for (std::uint64_t r : {0, 1, 2, 6, 7}) {
    ptrChanges.push_back({r * 256 + 153, 1});
    ptrChanges.push_back({r * 256 + 158, 1});
  }
  Changes idxChanges;
  // The records whose To-name is fixed up. The name's letters start at offset 50 of the 256-byte
  // header record, and its key is at offset 4 of the 16-byte index record, low byte first: for
  // record 7, bytes 1842 and 116. Every letter is listed, though only the capitals differ from the
  // old name.
  for (auto [record, name] : {std::pair<std::uint64_t, std::string>{4, "Mike Waters"}, {7, "Bob Jones"}}) {
    for (std::size_t k = 0; k < name.size(); ++k) ptrChanges.push_back({record * 256 + 50 + k, name[k]});
    for (int k = 0; k < 4; ++k) idxChanges.push_back({record * 16 + 4 + k, static_cast<std::uint8_t>(KeyOf(name) >> (8 * k))});
  }
  const std::string ptrAfter = ReadBytes(Path("MSGS/SFMSG07.PTR"));
  // The comparison covers the whole header file, so it also shows that records 3, 5, 8 and 9 and
  // the partial one at the end were left alone.
  EXPECT_TRUE(testing::OnlyBytesChanged(ptr, ptrAfter, ptrChanges));
  EXPECT_TRUE(testing::OnlyBytesChanged(idx, ReadBytes(Path("MSGS/SFMSG07.IDX")), idxChanges));
  EXPECT_EQ(ReadBytes(Path("MSGS/SFMSG07.DAT")), dat);
  EXPECT_EQ(ReadBytes(Path("SF/SFNODE.DAT")), node);

  // The files are numbered in record order: records 0, 1, 2, 6 and 7 become 1.MSG to 5.MSG.
  ASSERT_EQ(Listing("NETMAIL"), (std::vector<std::string>{"1.MSG", "2.MSG", "3.MSG", "4.MSG", "5.MSG"}));
  struct Expected {
    const char* file;
    std::string message;
  } expected[] = {
      {"1.MSG", ExpectedMessage("Mike Waters", "Lunch", "jdoe@example.com", "Hello,\rsee you.\r")},
      {"2.MSG", ExpectedMessage("Ann", "Both", "a@b!c", "")},
      {"3.MSG", ExpectedMessage("Ann", "@host", "x@y", "")},
      {"4.MSG", ExpectedMessage(from, "Fwd", "c@d", "")},
      {"5.MSG", ExpectedMessage(from, "Hi", "bob jones@host.com", "")},
  };
  for (const Expected& e : expected) {
    EXPECT_EQ(testing::HexDiff(e.message, ReadBytes(Path("NETMAIL/") / e.file)), "") << e.file;
  }
  // The complete list also shows that a good run leaves no body file and no ERRORS.LOG behind.
  EXPECT_EQ(Listing("."), (std::vector<std::string>{"MSGS", "NETMAIL", "SF", "WIREPOST.CFG", "WIREPOST.LOG"}));

  // The next run exports nothing. Record 6, exported by its addressee, is now
  // an inbound message whose To-name begins in lower case: it is fixed up.
  const std::string idxAfter = ReadBytes(Path("MSGS/SFMSG07.IDX"));
  ASSERT_EQ(RunWirepost(dir_.path()), 0);
  // "c@d" is at offsets 50 to 52 of the record; the @ between the two letters stays as it is.
  Changes record6 = {{6 * 256 + 50, 'C'}, {6 * 256 + 52, 'D'}};
  EXPECT_TRUE(testing::OnlyBytesChanged(ptrAfter, ReadBytes(Path("MSGS/SFMSG07.PTR")), record6));
  Changes key6;
  for (int k = 0; k < 4; ++k) key6.push_back({6 * 16 + 4 + k, static_cast<std::uint8_t>(KeyOf("C@D") >> (8 * k))});
  EXPECT_TRUE(testing::OnlyBytesChanged(idxAfter, ReadBytes(Path("MSGS/SFMSG07.IDX")), key6));
  EXPECT_EQ(Listing("NETMAIL").size(), 5u);

  // The first run sends records 0, 1, 2, 6 and 7 and receives 4 and 7, so record 7 counts on both
  // sides. The second run receives only record 6. The expression must match the whole log, so one
  // extra line fails the test.
  std::regex twoRuns(
      "Wirepost started on (\\d\\d-\\d\\d-\\d{4}) at \\d\\d:\\d\\d:\\d\\d\r\n"
      "> 5 messages sent\r\n< 2 messages received\r\n"
      "Wirepost stopped on \\d\\d-\\d\\d-\\d{4} at \\d\\d:\\d\\d:\\d\\d\r\n-{53}\r\n"
      "Wirepost started on \\d\\d-\\d\\d-\\d{4} at \\d\\d:\\d\\d:\\d\\d\r\n"
      "> 0 messages sent\r\n< 1 messages received\r\n"
      "Wirepost stopped on \\d\\d-\\d\\d-\\d{4} at \\d\\d:\\d\\d:\\d\\d\r\n-{53}\r\n");
  std::string log = ReadBytes(Path("WIREPOST.LOG"));
  EXPECT_TRUE(std::regex_match(log, twoRuns)) << log;
}

TEST_F(GatewayProgramTest, EveryAddressFormReachesItsNetmail) {
  fixtures::WriteTextFile(Path("WIREPOST.CFG"), {"Sample BBS", "SF", "7", "1:234/567", "1:1/31", "",
                                                 "", "NETMAIL", "actup"});
  // The fax number is turned round digit by digit, without its hyphen: 12-34 becomes 4.3.2.1.
  // "/NA" is added when text follows in the subject. Two spaces after @FAX mean an empty number,
  // so "12 x" remains as the subject, and @FAX with nothing after it is taken as a host name. An
  // address in the To-name goes before one in the subject: with JDoe@Host, "@Other" stays an
  // ordinary subject.
  struct Case {
    const char* toName;
    const char* subject;
    const char* address;
    const char* subjectAfter;
    const char* recipient;  // toUserName in ACTUP mode
  } cases[] = {
      {"John Smith", "@FAX 12-34", "remote.printer.John_Smith@4.3.2.1.tpc.int", "", "Remote Printer"},
      {"John Smith", "@fax 1234 Budget plan", "remote.printer.John_Smith/NA@4.3.2.1.tpc.int", "Budget plan", "Remote Printer"},
      {"Comp.Lang.C", "@NEWS Help wanted", "comp-lang-c@news-gateway.invalid", "Help wanted", "comp-lang-c"},
      {"Comp.Lang.C", "@NEWS", "comp-lang-c@news-gateway.invalid", "", "comp-lang-c"},
      {"JDoe", "@Host Hello there", "jdoe@host", "Hello there", "jdoe"},
      {"UUNET", "!host!user Re: test", "uunet!host!user", "Re: test", "uunet!host!user"},
      {"JDoe@Host", "@Other", "jdoe@host", "@Other", "jdoe"},
      {"Bob Jones", "@FAX", "bob_jones@fax", "", "bob_jones"},
      {"Ann Lee", "@FAX  12 x", "remote.printer.Ann_Lee/NA@tpc.int", "12 x", "Remote Printer"},
      {"J.R.Smith@Example.ORG", "Hi", "j.r.smith@example.org", "Hi", "j r smith"},
  };
  fixtures::SpitfireConference c;
  for (const Case& k : cases) c.AddMessage({.fromName = "Tom Reed", .toName = k.toName, .subject = k.subject});
  WriteBase(c);
  ASSERT_EQ(RunWirepost(dir_.path()), 0);
  // Record i must be in file i + 1; a case that was not exported would shift all the files after
  // it.
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    std::string msg = ReadBytes(Path("NETMAIL/" + std::to_string(i + 1) + ".MSG"));
    EXPECT_EQ(msg.substr(36, 36), Field(cases[i].recipient, 36)) << cases[i].subject;
    EXPECT_EQ(msg.substr(72, 72), Field(cases[i].subjectAfter, 72)) << cases[i].subject;
    // The body is empty, so the two returns after the To line meet the one before the origin line.
    // The return in front ties the address to the start of a line, and those behind it show that
    // nothing follows the address.
    std::string toLine = "\rTo: " + std::string(cases[i].address) + "\r\r\r * Sent";
    EXPECT_NE(msg.find(toLine), std::string::npos) << cases[i].subject;
    // The flavour line of this configuration is empty, so the flag word lacks the 2 that makes it
    // 387 in ExpectedMessage.
    EXPECT_EQ(msg.substr(186, 2), Word(385)) << cases[i].subject;
  }
}

TEST_F(GatewayProgramTest, SettingsForTodaysMailersAndTossers) {
  // Numbering starts at 2 and names are in lower case, so the three exporting runs below must
  // leave 2.msg, 3.msg and 4.msg.
  fixtures::WriteTextFile(Path("WIREPOST.INI"),
                          {"[Gateway]", "FirstMessageNumber = 2", "NetmailNameCase = lower",
                           "Kludges = MSGID CHRS", "ExportSemaphore = OUT\\BINKD.NOW"});
  fs::create_directory(Path("OUT"));
  fixtures::SpitfireConference c;
  // A message without an address in either field: the run ends well but exports nothing, and so
  // must not create the semaphore.
  c.AddMessage({.fromName = "Ann", .toName = "Bob Jones", .subject = "Local"});
  WriteBase(c);
  ASSERT_EQ(RunWirepost(dir_.path()), 0);
  EXPECT_FALSE(fs::exists(Path("OUT/BINKD.NOW"))) << "nothing was exported";

  std::set<std::string> serials;
  for (int run = 0; run < 3; ++run) {
    fixtures::SpitfireConference next;  // a base of one new outgoing message
    next.AddMessage({.fromName = "Ann", .toName = "ann" + std::to_string(run) + "@example.com", .subject = "Hi"});
    // Replaces the message base but not NETMAIL, so each run finds the files of the earlier ones
    // and has to take the next number.
    WriteBase(next);
    if (run == 2) fs::remove(Path("WIREPOST.MID"));  // the serials must not repeat even then
    ASSERT_EQ(RunWirepost(dir_.path()), 0);
    std::string name = std::to_string(run + 2) + ".msg";
    std::string msg = ReadBytes(Path("NETMAIL") / name);
    std::string kludges = "\x01INTL 1:1/31 1:234/567.8\r\x01" "FMPT 8\r\x01MSGID: 1:234/567.8 ";
    // The text starts at 190, after the fixed header. This has to hold before the serial can be
    // cut out, since the serial's position follows from the length of these lines.
    ASSERT_EQ(msg.substr(190, kludges.size()), kludges) << name;
    std::string serial = msg.substr(190 + kludges.size(), 8);
    EXPECT_TRUE(std::all_of(serial.begin(), serial.end(), [](char ch) { return std::isxdigit(ch); })) << serial;
    // insert reports false for a serial that is already in the set, which holds those of all the
    // runs so far.
    EXPECT_TRUE(serials.insert(serial).second) << "repeated serial " << serial;
    std::string rest = "\r\x01" "CHRS: IBMPC 2\rTo: ";
    EXPECT_EQ(msg.substr(190 + kludges.size() + 8, rest.size()), rest) << name;
    EXPECT_TRUE(fs::exists(Path("OUT/BINKD.NOW")));
  }
  EXPECT_EQ(Listing("NETMAIL"), (std::vector<std::string>{"2.msg", "3.msg", "4.msg"}));
}

TEST_F(GatewayProgramTest, AnEmptyConferenceAndARunEndedByAMissingConfiguration) {
  fs::rename(Path("WIREPOST.CFG"), Path("CFG.SAVED"));
  // The run ends before it exports anything, but it has already logged its start: the expression
  // below has two "started" lines and only one "stopped".
  EXPECT_EQ(RunWirepost(dir_.path()), 1);
  fs::rename(Path("CFG.SAVED"), Path("WIREPOST.CFG"));
  EXPECT_EQ(RunWirepost(dir_.path()), 0);  // no conference files yet: created empty
  EXPECT_EQ(ReadBytes(Path("MSGS/SFMSG07.PTR")), "");
  std::regex log(
      "Wirepost started on \\d\\d-\\d\\d-\\d{4} at \\d\\d:\\d\\d:\\d\\d\r\n"
      "Wirepost started on \\d\\d-\\d\\d-\\d{4} at \\d\\d:\\d\\d:\\d\\d\r\n"
      "> 0 messages sent\r\n< 0 messages received\r\n"
      "Wirepost stopped on \\d\\d-\\d\\d-\\d{4} at \\d\\d:\\d\\d:\\d\\d\r\n-{53}\r\n");
  std::string text = ReadBytes(Path("WIREPOST.LOG"));
  EXPECT_TRUE(std::regex_match(text, log)) << text;
}

TEST_F(GatewayProgramTest, AFailedExportLeavesTheMessageForTheNextRun) {
  fixtures::SpitfireConference c;
  c.AddMessage({.fromName = "Ann", .toName = "ann@example.com", .subject = "One"});
  c.AddMessage({.fromName = "Bob", .toName = "bob@example.com", .subject = "Two"});
  WriteBase(c);
  const std::string ptr = ReadBytes(Path("MSGS/SFMSG07.PTR"));
  // Without the directory no netmail can be stored, though the message base is in order.
  fs::remove(Path("NETMAIL"));
  EXPECT_EQ(RunWirepost(dir_.path()), 76);
  EXPECT_EQ(ReadBytes(Path("MSGS/SFMSG07.PTR")), ptr);  // nothing marked as sent

  fs::create_directory(Path("NETMAIL"));
  EXPECT_EQ(RunWirepost(dir_.path()), 0);
  EXPECT_EQ(Listing("NETMAIL"), (std::vector<std::string>{"1.MSG", "2.MSG"}));
  // The body file of the failed run stays; the next run took the next name.
  EXPECT_TRUE(fs::exists(Path("WPST1")));
  // A run that ends well deletes its own body file, so only the failed run's is left.
  EXPECT_FALSE(fs::exists(Path("WPST2")));
}

// A run killed outright leaves its temporary netmail file; the next run
// removes it before it writes any, but not one that a running gateway holds.
TEST_F(GatewayProgramTest, TemporaryNetmailThatKilledRunsLeftIsRemoved) {
  fixtures::SpitfireConference c;
  c.AddMessage({.fromName = "Ann", .toName = "ann@example.com", .subject = "One"});
  WriteBase(c);
  // The numbers 1 and 7 are not consecutive, so a clean-up that stopped at the first unused number
  // would miss the second file.
  fixtures::WriteBytes(Path("NETMAIL/WPMSG1.TMP"), "the first half of a message");
  fixtures::WriteBytes(Path("NETMAIL/WPMSG7.TMP"), "another");
  // Held by the test itself in the place of a running gateway. The variable has to live until the
  // run is over, since the file is held only as long as it is open.
  host::File running = host::File::CreateHeld(testing::Utf8(Path("NETMAIL/WPMSG2.TMP")));
  EXPECT_EQ(RunWirepost(dir_.path()), 0);
  EXPECT_EQ(Listing("NETMAIL"), (std::vector<std::string>{"1.MSG", "WPMSG2.TMP"}));
}

// The scan tests most records straight from its read window: work on the
// records at either edge of a window (4096 records of 256 bytes) is done,
// and a last, partial record is left for the next run.
TEST_F(GatewayProgramTest, RecordsAtTheEdgesOfTheReadWindowAreNotSkipped) {
  // The windows hold records 0 to 4095, 4096 to 8191 and 8192 to 9000. The outgoing messages are
  // the first and last record of each, and the inbound ones lie next to such an edge, so a scan
  // that is off by one at a boundary misses at least one of them.
  const std::set<int> outgoing = {0, 4095, 4096, 8191, 8192, 9000};
  const std::set<int> inbound = {1, 4094, 4097, 8190};
  constexpr int kRecords = 9001;
  fixtures::SpitfireConference c;
  for (int i = 0; i < kRecords; ++i) {
    std::string n = std::to_string(i);
    if (outgoing.count(i)) {
      c.AddMessage({.fromName = "Caller", .toName = "user" + n + "@example.com", .subject = "Note " + n});
    } else if (inbound.count(i)) {
      c.AddMessage({.fromName = "jdoe@example.com", .toName = "mike waters", .subject = "Re: " + n});
    } else {
      c.AddMessage({.fromName = "Caller", .toName = "Sysop", .subject = "Local " + n});
    }
  }
  // A last record cut short before its flags, with an address: not exported.
  std::string partial = c.HeaderBytes().substr(0, fixtures::kHeaderRecordSize);
  partial.resize(fixtures::kSentFlagOffset);
  WriteBase(c, partial);
  const std::string before = ReadBytes(Path("MSGS/SFMSG07.PTR"));
  ASSERT_EQ(RunWirepost(dir_.path()), 0);

  const std::string after = ReadBytes(Path("MSGS/SFMSG07.PTR"));
  Changes changes;
  for (int i : outgoing) {
    changes.push_back({i * fixtures::kHeaderRecordSize + fixtures::kSentFlagOffset, 1});
    changes.push_back({i * fixtures::kHeaderRecordSize + fixtures::kSecondFlagOffset, 1});
  }
  for (int i : inbound) {
    // The letters begin one byte after kToNameOffset. In "mike waters" the m is letter 0 and the w
    // letter 5, hence + 1 and + 6; the other letters keep their values.
    changes.push_back({i * fixtures::kHeaderRecordSize + fixtures::kToNameOffset + 1, 'M'});
    changes.push_back({i * fixtures::kHeaderRecordSize + fixtures::kToNameOffset + 6, 'W'});
  }
  EXPECT_TRUE(testing::OnlyBytesChanged(before, after, changes));
  EXPECT_EQ(Listing("NETMAIL").size(), outgoing.size());
  // The counts match the two sets above: six records sent and four fixed up, with the partial one
  // in neither.
  EXPECT_NE(ReadBytes(Path("WIREPOST.LOG")).find("> 6 messages sent\r\n< 4 messages received\r\n"),
            std::string::npos);
}

}  // namespace
}  // namespace wirepost
