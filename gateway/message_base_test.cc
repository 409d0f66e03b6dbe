/*
 * Runs the message base code on SFNODE.DAT, .PTR, .DAT and .IDX files that the tests write into a
 * temporary directory, which the fixture makes the current one so that bare file names land there.
 * Ordinary records come from the conference fixture; odd layouts such as cut-off records are set
 * byte by byte. Reads are compared with the text that was put in. In-place writes are checked by
 * comparing the whole file before and after, so a stray byte fails the test as surely as a missing
 * one.
 */
#include "gateway/message_base.h"

#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "host/dos_path.h"
#include "host/fatal_error.h"
#include "testing/bytes.h"
#include "testing/fatal_errors.h"
#include "testing/temp_dir.h"
#include "tools/fixtures/spitfire_fixture.h"

namespace wirepost {
namespace {

using testing::ErrorNumberOf;

namespace fs = std::filesystem;
using fixtures::FixtureMessage;
using fixtures::ReadBytes;
using fixtures::SpitfireConference;
using fixtures::WriteBytes;


// The order of the members matters: cd_ takes its path from dir_, and since members are destroyed
// in reverse it also goes before dir_ does.
class MessageBaseTest : public ::testing::Test {
 protected:
  // An installed drive map outlives the test body that installed it, so an empty one is put back
  // here, after a failed test as well.
  void TearDown() override { host::InstallDriveMap({}); }
  testing::TempDir dir_;
  testing::ScopedChdir cd_{dir_.path()};
};

TEST_F(MessageBaseTest, FindMessageDirectoryTakesThePathStoredInSfnodeDat) {
  fs::create_directory("SF");
  // Of two trailing backslashes only the last is dropped. A stored length of 0 is an empty
  // directory and no error, and 255 is the longest path that the one length byte can announce.
  struct Case {
    std::string stored;
    std::string directory;
  } cases[] = {
      {"C:\\SF\\MSGS\\", "C:\\SF\\MSGS"},
      {"C:\\SF\\MSGS", "C:\\SF\\MSGS"},
      {"C:\\SF\\MSGS\\\\", "C:\\SF\\MSGS\\"},
      {"", ""},
      {std::string(255, 'P'), std::string(255, 'P')},
  };
  for (const Case& c : cases) {
    WriteBytes("SF/SFNODE.DAT", fixtures::SfNodeDat(c.stored));
    EXPECT_EQ(FindMessageDirectory("SF"), c.directory) << c.stored;
  }
}

TEST_F(MessageBaseTest, AnEmptySpitfireDirectoryIsTheRootOfTheCurrentDrive) {
  host::DriveMap map;
  // The roots are indexed by drive letter counted from A, so C is entry 2.
  map.roots['C' - 'A'] = testing::Utf8(dir_.path());
  host::InstallDriveMap(map);
  WriteBytes("SFNODE.DAT", fixtures::SfNodeDat("C:\\MSGS\\"));
  EXPECT_EQ(FindMessageDirectory(""), "C:\\MSGS");
}

TEST_F(MessageBaseTest, AMissingOrShortSfnodeDatIsAnErrorAndIsNotCreated) {
  fs::create_directory("SF");
  EXPECT_EQ(ErrorNumberOf([] { FindMessageDirectory("SF"); }), 53);
  // Checked before the loop below writes the file, so it can only exist here if the failed lookup
  // created it.
  EXPECT_FALSE(fs::exists("SF/SFNODE.DAT"));
  EXPECT_EQ(ErrorNumberOf([] { FindMessageDirectory("NOSUCHDIR"); }), 76);

  std::string node = fixtures::SfNodeDat("C:\\SF\\MSGS\\");
  // The three cuts are an empty file, one that ends just before the length byte at 105, and one
  // whose length byte promises 11 path bytes while only 5 follow.
  for (std::size_t size : {std::size_t{0}, std::size_t{105}, std::size_t{106 + 5}}) {
    WriteBytes("SF/SFNODE.DAT", node.substr(0, size));
    EXPECT_EQ(ErrorNumberOf([] { FindMessageDirectory("SF"); }), 62) << size;
  }
}

TEST_F(MessageBaseTest, ConferenceFileNames) {
  EXPECT_EQ((MessageBase{"C:\\SF\\MSGS", "07"}).HeaderFileName(), "C:\\SF\\MSGS\\SFMSG07.PTR");
  EXPECT_EQ((MessageBase{"C:\\SF\\MSGS", "123"}).TextFileName(), "C:\\SF\\MSGS\\SFMSG123.DAT");
  // The separator is added even to an empty directory, so the name then starts at the root.
  EXPECT_EQ((MessageBase{"", "07"}).IndexFileName(), "\\SFMSG07.IDX");
}

TEST_F(MessageBaseTest, HeaderFieldsAreReadByTheirLengthBytes) {
  SpitfireConference conference;
  conference.AddMessage({.dateTime = "12-21-95 10:11:12", .fromName = "Jane Sysop",
                         .toName = "jdoe@example.com", .subject = "@FAX Hello",
                         .sentFlag = 2, .secondFlag = 1});
  // A record whose four strings are empty: each length byte is 0, and the reads below must give ""
  // whatever follows it.
  conference.AddMessage({.dateTime = "", .fromName = "", .toName = "", .subject = ""});
  WriteBytes("SFMSG07.PTR", conference.HeaderBytes());

  HeaderFile headers("SFMSG07.PTR");
  EXPECT_EQ(headers.RecordCount(), 2u);
  EXPECT_EQ(ReadHeaderString(headers, 0, kDateTimeOffset), "12-21-95 10:11:12");
  EXPECT_EQ(ReadHeaderString(headers, 0, kFromNameOffset), "Jane Sysop");
  EXPECT_EQ(ReadHeaderString(headers, 0, kToNameOffset), "jdoe@example.com");
  EXPECT_EQ(ReadHeaderString(headers, 0, kSubjectOffset), "@FAX Hello");
  // Byte 111 is the subject's length, so byte 112 is its first character, here the @ of "@FAX".
  EXPECT_EQ(ReadHeaderByte(headers, 0, 112), '@');
  // A flag of 2 must come back as 2, not be reduced to 0 or 1.
  EXPECT_EQ(ReadHeaderByte(headers, 0, kSentFlagOffset), 2);
  EXPECT_EQ(ReadHeaderByte(headers, 0, kSecondFlagOffset), 1);
  for (std::size_t field : {kDateTimeOffset, kFromNameOffset, kToNameOffset, kSubjectOffset}) {
    EXPECT_EQ(ReadHeaderString(headers, 1, field), "") << field;
  }
}

TEST_F(MessageBaseTest, RecordsOfZerosAPartialLastRecordAndWideBlockWords) {
  // 600 is 2 * 256 + 88, so record 2 has only 88 bytes in the file and still counts as a record.
  std::string bytes(600, '\0');                      // records 0, 1 and a partial record 2
  bytes[256 + 160] = '\x01', bytes[256 + 161] = '\x80';  // firstBlock 0x8001: the high bit is data
  bytes[256 + 162] = '\xff', bytes[256 + 163] = '\xff';  // blockCount 65535
  bytes[512 + 49] = 60, bytes[512 + 50] = 'a';        // a name running past the end of the file
  WriteBytes("SFMSG07.PTR", bytes);

  HeaderFile headers("SFMSG07.PTR");
  EXPECT_EQ(headers.Length(), 600u);
  EXPECT_EQ(headers.RecordCount(), 3u);
  EXPECT_EQ(ReadHeaderString(headers, 0, kToNameOffset), "");
  EXPECT_EQ(ReadHeaderByte(headers, 0, kSentFlagOffset), 0);
  EXPECT_EQ(ReadHeaderWord(headers, 0, kBlockCountOffset), 0);
  EXPECT_EQ(ReadHeaderWord(headers, 1, kFirstBlockOffset), 0x8001);
  EXPECT_EQ(ReadHeaderWord(headers, 1, kBlockCountOffset), 65535);
  // The name's text starts at byte 562, so 38 of its 60 bytes come from the file and the other 22
  // lie past its end and read as 0. The length byte is honoured all the same, and the string is 60
  // long.
  EXPECT_EQ(ReadHeaderString(headers, 2, kToNameOffset), "a" + std::string(59, '\0'));
  EXPECT_EQ(ReadHeaderByte(headers, 2, kSentFlagOffset), 0);
}

TEST_F(MessageBaseTest, RecordBytesAreTheFileBytesThenZeros) {
  std::string bytes(5000 * 256 + 100, '\0');  // past one read window, and a partial record
  // k * 7 alone repeats every 256 bytes and would make all records alike. Adding k / 256 shifts
  // each record by one from its neighbour, so a read that is off by one record shows.
  for (std::size_t k = 0; k < bytes.size(); ++k) bytes[k] = static_cast<char>(k * 7 + k / 256);
  WriteBytes("SFMSG07.PTR", bytes);
  HeaderFile headers("SFMSG07.PTR");
  // Written before any record is read; the loop below visits record 4100 and must find the new
  // byte there.
  WriteHeaderByte(headers, 4100, kSentFlagOffset, 0xAB);
  bytes[4100 * 256 + kSentFlagOffset] = '\xab';
  // The expected bytes get 512 zeros at the end, so that record 5000, with 100 bytes in the file,
  // can be compared over its full span.
  bytes.resize(bytes.size() + HeaderFile::kRecordSpan, '\0');
  // The order also steps back, from 4999 to 4098 and from 5000 to 3, so that reads against the
  // direction of a scan are covered.
  for (std::uint64_t record : {0, 1, 4095, 4096, 4100, 4999, 4098, 5000, 3}) {
    const std::uint8_t* got = headers.RecordBytes(record);
    std::string span(reinterpret_cast<const char*>(got), HeaderFile::kRecordSpan);
    EXPECT_EQ(span, bytes.substr(record * 256, HeaderFile::kRecordSpan)) << record;
  }
  // A run of records from the window: each of them whole, and the run ends
  // only where the window does.
  for (std::uint64_t record = 0; record <= 5000;) {
    std::uint64_t count = 0;
    const std::uint8_t* got = headers.RecordRun(record, count);
    // This has to stop the test, not just note a failure: with a count of 0 the loop would never
    // advance.
    ASSERT_GE(count, 1u) << record;
    // Each record of a run is good for kRecordSpan bytes, so the run reaches 256 bytes beyond its
    // last record: a count of 1 gives 512 bytes, a count of 2 gives 768.
    std::string run(reinterpret_cast<const char*>(got), (count - 1) * 256 + HeaderFile::kRecordSpan);
    ASSERT_EQ(run, bytes.substr(record * 256, run.size())) << record;
    record += count;
    EXPECT_TRUE(record > 5000 || count >= 4096) << "a window cut short at record " << record;
  }
}

TEST_F(MessageBaseTest, AMissingHeaderFileIsCreatedEmpty) {
  HeaderFile headers("SFMSG07.PTR");
  EXPECT_EQ(headers.RecordCount(), 0u);
  EXPECT_TRUE(fs::exists("SFMSG07.PTR"));
}

TEST_F(MessageBaseTest, HeaderWritesAreSingleBytesInPlace) {
  SpitfireConference conference;
  for (int i = 0; i < 5000; ++i) {  // more records than one read window holds
    conference.AddMessage({.fromName = "From " + std::to_string(i), .toName = "To " + std::to_string(i),
                           .subject = "Subject", .text = "x"});
  }
  WriteBytes("SFMSG07.PTR", conference.HeaderBytes());
  std::string before = ReadBytes("SFMSG07.PTR");
  {
    HeaderFile headers("SFMSG07.PTR");
    WriteHeaderByte(headers, 0, kSentFlagOffset, 1);
    EXPECT_EQ(ReadHeaderString(headers, 599, kToNameOffset), "To 599");
    EXPECT_EQ(ReadHeaderString(headers, 4999, kToNameOffset), "To 4999");
    WriteHeaderByte(headers, 599, kSecondFlagOffset, 1);
    // Byte 50 is the first letter of the name, behind the length byte at 49, so "To 300" becomes
    // "to 300" with its length unchanged.
    WriteHeaderByte(headers, 300, kToNameOffset + 1, 't');
    EXPECT_EQ(ReadHeaderByte(headers, 599, kSecondFlagOffset), 1);
    EXPECT_EQ(ReadHeaderString(headers, 300, kToNameOffset), "to 300");
    // Record 0 was written first, and the reads have been to record 4999 since; the flag must
    // still be there on the way back.
    EXPECT_EQ(ReadHeaderByte(headers, 0, kSentFlagOffset), 1);
    EXPECT_EQ(ReadHeaderString(headers, 0, kFromNameOffset), "From 0");
  }
  // The inner block has closed the header file by now, so this compares what is on disk.
  EXPECT_TRUE(testing::OnlyBytesChanged(before, ReadBytes("SFMSG07.PTR"),
                                        {{153, 1}, {599 * 256 + 158, 1}, {300 * 256 + 50, 't'}}));
}

TEST_F(MessageBaseTest, MessageTextRunsOnAcrossBlocks) {
  struct Case {
    const char* what;
    std::vector<std::string> blocks;  // the text bytes of consecutive blocks
    std::string text;
  } cases[] = {
      {"a break at the end of a block", {"line one\x01", "line two"}, "line one\r\nline two"},
      {"a line split over two blocks", {"li", "ne\x01"}, "line\r\n"},
      {"an empty block", {"a", "", "b"}, "ab"},
      {"no break at the end", {"end"}, "end"},
      {"code page 437 bytes stay", {"\xfe\x02\xff"}, "\xfe\x02\xff"},
  };
  for (const Case& c : cases) {
    // Reading starts at block 1. Block 0 has a count byte of 0x55, so a read that began one block
    // early would put 85 letters U in front of the text.
    std::string dat(128, '\x55');  // block 0 belongs to another message
    for (const std::string& block : c.blocks) {
      // The filler is the line-break byte, so reading too far would show up as extra CR LF pairs.
      std::string b(128, '\x01');  // filler after the count must not be read
      b[0] = static_cast<char>(block.size());
      b.replace(1, block.size(), block);
      dat += b;
    }
    WriteBytes("SFMSG07.DAT", dat);
    host::File text = host::File::OpenSharedReadWrite("SFMSG07.DAT");
    EXPECT_EQ(ReadMessageText(text, 1, static_cast<std::uint16_t>(c.blocks.size())), c.text)
        << c.what;
    // Block 1 does hold a count and perhaps text, but a block count of 0 must give nothing.
    EXPECT_EQ(ReadMessageText(text, 1, 0), "") << c.what;
  }
}

TEST_F(MessageBaseTest, MessageTextEdges) {
  std::string dat(3 * 128, '\0');
  dat[0] = static_cast<char>(200);  // more than a block holds: 127 text bytes
  std::fill(dat.begin() + 1, dat.begin() + 128, 'x');
  dat[128] = 2, dat[129] = 'h', dat[130] = 'i';
  WriteBytes("SFMSG07.DAT", dat);
  host::File text = host::File::OpenSharedReadWrite("SFMSG07.DAT");
  EXPECT_EQ(ReadMessageText(text, 0, 1), std::string(127, 'x'));
  // Of blocks 1 to 5, block 2 is in the file with a count of 0, and 3 to 5 start at or after its
  // end at byte 384.
  EXPECT_EQ(ReadMessageText(text, 1, 5), "hi");  // blocks past the end hold nothing
  EXPECT_EQ(ReadMessageText(text, 40000, 3), "");
}

TEST_F(MessageBaseTest, LongTextsBeyondTheOldLimitsComeOutWhole) {
  SpitfireConference conference;
  std::string body;
  // The body grows to at least 127000 bytes, the text of 1000 full blocks.
  for (int line = 0; body.size() < 1000 * 127; ++line) body += "Line " + std::to_string(line) + " of a long message\n";
  conference.AddMessage({.fromName = "A", .toName = "B", .subject = "S", .text = body});
  conference.WriteConference(".", "07");

  HeaderFile headers("SFMSG07.PTR");
  host::File text = host::File::OpenSharedReadWrite("SFMSG07.DAT");
  std::string expected = body;
  // Stepping on by 2 passes the CR LF just put in; a smaller step would find the same LF again and
  // never end.
  for (std::size_t at = 0; (at = expected.find('\n', at)) != std::string::npos; at += 2) expected.replace(at, 1, "\r\n");
  EXPECT_EQ(ReadMessageText(text, ReadHeaderWord(headers, 0, kFirstBlockOffset),
                            ReadHeaderWord(headers, 0, kBlockCountOffset)),
            expected);

  // A text that starts beyond block 32767 (4 MiB into the file).
  std::string far(40000 * 128 + 128, '\0');
  // Block 40000 starts at byte 5120000. Its number needs all 16 bits and would turn into -25536 in
  // a signed word.
  far[40000 * 128] = 3;
  far.replace(40000 * 128 + 1, 3, "far");
  WriteBytes("FAR.DAT", far);
  EXPECT_EQ(ReadMessageText(host::File::OpenSharedReadWrite("FAR.DAT"), 40000, 1), "far");
}

TEST_F(MessageBaseTest, WriteNameKeyChangesExactlyTheFourKeyBytes) {
  std::string index(4000 * 16, '\x5a');
  WriteBytes("SFMSG07.IDX", index);
  {
    host::File file = host::File::OpenSharedReadWrite("SFMSG07.IDX");
    // The key of record 3 starts at 16 * 3 + 4 = 52. Its four bytes all differ from each other and
    // from the filler 0x5A, so a swapped or skipped byte cannot go unnoticed.
    WriteNameKey(file, 3, 0x04030201);
  }
  std::string after = ReadBytes("SFMSG07.IDX");
  EXPECT_TRUE(testing::OnlyBytesChanged(index, after, {{52, 1}, {53, 2}, {54, 3}, {55, 4}}));
  {
    host::File file = host::File::OpenSharedReadWrite("SFMSG07.IDX");
    WriteNameKey(file, 3000, 0xDEADBEEF);  // far beyond record 2047
  }
  // Compared with the state after the first key, so that key has to survive the second write.
  EXPECT_TRUE(testing::OnlyBytesChanged(after, ReadBytes("SFMSG07.IDX"),
                                        {{48004, 0xEF}, {48005, 0xBE}, {48006, 0xAD}, {48007, 0xDE}}));
}

}  // namespace
}  // namespace wirepost
