// The fixture writers against bytes typed in from the format tables: every
// other test trusts these files to be what Spitfire would have written.
#include <filesystem>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "testing/bytes.h"
#include "testing/temp_dir.h"
#include "tools/fixtures/spitfire_fixture.h"

namespace wirepost {
namespace {

namespace fs = std::filesystem;
using fixtures::FixtureMessage;
using fixtures::SpitfireConference;

// One expected byte: its offset in the whole file, and its value kept unsigned so that bytes from
// 0x80 up compare as written.
struct ByteAt {
  std::size_t offset;
  std::uint8_t value;
};

// ASSERT_LT leaves only this helper, not the test that called it; it stands before the indexing so
// that a file cut short gives a failure and not a read past the end. A wrong byte is an EXPECT, so
// one run shows the rest of the wrong offsets too.
void ExpectBytes(const std::string& bytes, std::initializer_list<ByteAt> expected, const char* what) {
  for (const ByteAt& b : expected) {
    ASSERT_LT(b.offset, bytes.size()) << what;
    EXPECT_EQ(static_cast<std::uint8_t>(bytes[b.offset]), b.value) << what << " offset " << b.offset;
  }
}

// The writers fill the bytes they have no value for with values of 0x80 and up. A high bit at an
// offset therefore shows that nothing was written there: a zero, a length or plain ASCII text
// spilling over would fail.
void ExpectForeign(const std::string& bytes, std::initializer_list<std::size_t> offsets, const char* what) {
  for (std::size_t offset : offsets) {
    ASSERT_LT(offset, bytes.size()) << what;
    EXPECT_GE(static_cast<std::uint8_t>(bytes[offset]), 0x80) << what << " offset " << offset;
  }
}

// Three messages with three text bytes to a block: the first spans two
// blocks, the second 258 (0x0102, so the high byte of the words shows), the
// third has no text.
SpitfireConference SmallConference() {
  // With three text bytes to a block, the five bytes of "ab\ncd" need two blocks: "ab" with its
  // line break, then "cd". The four bytes of the key all differ, so any swap of them shows.
  SpitfireConference conference(3);
  conference.AddMessage({.dateTime = "01-05-94 09:03:07", .fromName = "Al", .toName = "bo@x.y",
                         .subject = "Hi", .sentFlag = 1, .secondFlag = 2, .text = "ab\ncd",
                         .nameKey = 0x04030201});
  // 774 is 3 x 258, so the last block is exactly full and no further one may follow.
  conference.AddMessage({.fromName = "F", .toName = "T", .subject = "S", .text = std::string(774, 'y'),
                         .nameKey = 0xCADBBE3D});
  conference.AddMessage({.fromName = "F", .toName = "", .subject = ""});
  return conference;
}

// Each string field is a length byte followed by its text: the 17 at offset 0 counts the
// characters from 1 to 17.
TEST(SpitfireFixtureTest, HeaderRecords) {
  const std::string header = SmallConference().HeaderBytes();
  EXPECT_EQ(header.size(), 3u * 256);
  // The words at 160 and 162 are the first block and the number of blocks, low byte first. The
  // second message starts at 2 + 2 = 4 and has 0x0102 blocks. The third would start at 4 + 258 =
  // 262, which is 0x0106, and its start is written although its count is 0.
  ExpectBytes(header,
              {{0, 17}, {1, '0'}, {2, '1'}, {17, '7'},          // dateTime fills its room
               {18, 2}, {19, 'A'}, {20, 'l'},                    // fromName
               {49, 6}, {50, 'b'}, {52, '@'}, {55, 'y'},         // toName
               {111, 2}, {112, 'H'}, {113, 'i'},                 // subject
               {153, 1}, {158, 2},                               // sentFlag, secondFlag
               {160, 0x02}, {161, 0x00}, {162, 0x02}, {163, 0x00},  // after two foreign blocks
               {256 + 160, 0x04}, {256 + 161, 0x00}, {256 + 162, 0x02}, {256 + 163, 0x01},
               {512 + 49, 0}, {512 + 111, 0}, {512 + 153, 0}, {512 + 158, 0},
               {512 + 160, 0x06}, {512 + 161, 0x01}, {512 + 162, 0x00}, {512 + 163, 0x00}},
              "header");
  // Past each text, between the flags and after the words: nobody's bytes.
  ExpectForeign(header, {21, 48, 56, 110, 114, 152, 154, 157, 159, 164, 255, 512 + 50, 512 + 112},
                "header filler");
}

// Block n starts at byte 128 * n with a count of the text bytes in use, and the text follows. The
// sum is 263 blocks; the last message block is 261 and the trailing one 262.
TEST(SpitfireFixtureTest, TextBlocks) {
  const std::string text = SmallConference().TextBytes();
  EXPECT_EQ(text.size(), (2u + 2 + 258 + 1) * 128);  // leading, messages, trailing
  ExpectBytes(text,
              {{256, 3}, {257, 'a'}, {258, 'b'}, {259, 1},  // block 2: the line break is byte 1
               {384, 2}, {385, 'c'}, {386, 'd'},            // block 3
               {512, 3}, {513, 'y'}, {515, 'y'},            // block 4: the second message
               {261 * 128, 3}},                             // its last block is full too
              "text");
  // The first byte after the text in blocks 2, 3 and 4: block 2 uses 257 to 259, so its filler
  // starts at 260.
  ExpectForeign(text, {260, 387, 516}, "block filler");
  // 127 is the largest count that a 128-byte block can hold beside the count byte, so a reader
  // that strays into these blocks still finds a possible length.
  for (std::size_t block : {0u, 1u, 262u}) {  // nobody's blocks still look like blocks
    EXPECT_LE(static_cast<std::uint8_t>(text[block * 128]), 127) << block;
  }
}

// Each message has a 16-byte entry with its name key at 4 to 7, low byte first: 0xCADBBE3D appears
// in the second entry as 3D BE DB CA from offset 20. A message given no key gets zeros there, not
// filler.
TEST(SpitfireFixtureTest, IndexEntries) {
  const std::string index = SmallConference().IndexBytes();
  EXPECT_EQ(index.size(), 3u * 16);
  ExpectBytes(index,
              {{4, 0x01}, {5, 0x02}, {6, 0x03}, {7, 0x04},
               {20, 0x3D}, {21, 0xBE}, {22, 0xDB}, {23, 0xCA},
               {36, 0}, {39, 0}},
              "index");
  // Offsets 3, 8, 19 and 24 lie right beside the keys of the first two entries, so a key written
  // one byte off or too wide is caught.
  ExpectForeign(index, {0, 3, 8, 15, 16, 19, 24, 31}, "index filler");
}

// The path has its length byte at 105 and its text from 106; these 11 characters end at 116, which
// makes 117 the first filler byte after them.
TEST(SpitfireFixtureTest, SfNodeDat) {
  const std::string node = fixtures::SfNodeDat("C:\\SF\\MSGS\\");
  EXPECT_EQ(node.size(), fixtures::kSfNodeDatSize);
  EXPECT_EQ(node[105], 11);
  EXPECT_EQ(node.substr(106, 11), "C:\\SF\\MSGS\\");
  ExpectForeign(node, {0, 52, 104, 117, fixtures::kSfNodeDatSize - 1}, "SFNODE.DAT filler");
  // 255 is the most a length byte can state. The cast is needed where char is signed, as the byte
  // would otherwise compare as -1.
  EXPECT_EQ(static_cast<std::uint8_t>(fixtures::SfNodeDat(std::string(255, 'P'))[105]), 255);
  EXPECT_THROW(fixtures::SfNodeDat(std::string(256, 'P')), std::invalid_argument);
}

TEST(SpitfireFixtureTest, FieldsLongerThanTheirRoomAreRefused) {
  struct Case {
    const char* field;
    std::string FixtureMessage::*member;
    std::size_t room;
  } cases[] = {
      {"dateTime", &FixtureMessage::dateTime, 17},
      {"fromName", &FixtureMessage::fromName, 30},
      {"toName", &FixtureMessage::toName, 61},
      {"subject", &FixtureMessage::subject, 41},
  };
  // Each field is tried at exactly its room and then one character longer. The count must stay at
  // 1 after the refusal: a message that throws may not be left half added.
  for (const Case& c : cases) {
    SpitfireConference conference;
    FixtureMessage message;
    message.*c.member = std::string(c.room, 'x');
    EXPECT_NO_THROW(conference.AddMessage(message)) << c.field;
    message.*c.member += 'x';
    EXPECT_THROW(conference.AddMessage(message), std::invalid_argument) << c.field;
    EXPECT_EQ(conference.MessageCount(), 1u) << c.field;
  }
  // Zero text bytes to a block could hold no text, and 128 would leave no room for the count byte.
  EXPECT_THROW(SpitfireConference(0), std::invalid_argument);
  EXPECT_THROW(SpitfireConference(128), std::invalid_argument);
}

TEST(SpitfireFixtureTest, FilesOnDisk) {
  testing::TempDir dir;
  const SpitfireConference conference = SmallConference();
  conference.WriteConference(dir.path(), "07");
  EXPECT_EQ(fixtures::ReadBytes(dir.path() / "SFMSG07.PTR"), conference.HeaderBytes());
  EXPECT_EQ(fixtures::ReadBytes(dir.path() / "SFMSG07.DAT"), conference.TextBytes());
  EXPECT_EQ(fixtures::ReadBytes(dir.path() / "SFMSG07.IDX"), conference.IndexBytes());

  // Every line gets CR LF, the empty one and the last included, and a trailing blank is kept. The
  // escape \xb0 ends before the x, which is no hex digit, so that line is three bytes long.
  fixtures::WriteTextFile(dir.path() / "WIREPOST.CFG", {"The BBS", "", "\xb0x "});
  EXPECT_EQ(fixtures::ReadBytes(dir.path() / "WIREPOST.CFG"), "The BBS\r\n\r\n\xb0x \r\n");
  // A missing file must throw: an empty string could pass for an empty file.
  EXPECT_THROW(fixtures::ReadBytes(dir.path() / "MISSING"), std::runtime_error);
}

// The two guards are destroyed in reverse order, so the working directory is restored before
// TempDir removes its directory. The relative name LEFT.OVER lands inside it and shows that a
// directory with files in it is removed as well.
TEST(TestingHelpersTest, TempDirAndScopedChdir) {
  const fs::path before = fs::current_path();
  fs::path made;
  {
    testing::TempDir dir;
    made = dir.path();
    EXPECT_TRUE(fs::is_empty(made));
    testing::ScopedChdir cd(made);
    EXPECT_EQ(fs::current_path(), made);
    fixtures::WriteBytes("LEFT.OVER", "x");
  }
  EXPECT_EQ(fs::current_path(), before);
  EXPECT_FALSE(fs::exists(made));
}

// Equal strings give an empty text, which lets a test compare the result with "". Of 100 differing
// bytes 84 are only counted, so 16 are listed one by one.
TEST(TestingHelpersTest, HexDiffNamesTheDifferingOffsets) {
  std::string expected(200, '\0');
  expected[153] = 1;
  const std::string actual(200, '\0');
  EXPECT_EQ(testing::HexDiff(expected, expected), "");
  EXPECT_EQ(testing::HexDiff(expected, actual), "offset 0x0099 (153): expected 01, got 00\n");
  const std::string longer = testing::HexDiff("ab", "abC");
  EXPECT_NE(longer.find("size: expected 2 bytes, got 3"), std::string::npos) << longer;
  EXPECT_NE(longer.find("offset 0x0002 (2): expected none, got 43 'C'"), std::string::npos) << longer;
  const std::string many = testing::HexDiff(std::string(100, 'a'), std::string(100, 'b'));
  EXPECT_NE(many.find("... 84 more differing bytes"), std::string::npos) << many;
}

// The listed pairs are offsets with the values they must hold afterwards. A pair that repeats the
// old value passes, since the final byte is what counts, and not whether it moved.
TEST(TestingHelpersTest, OnlyBytesChanged) {
  struct Case {
    const char* what;
    std::string after;
    std::vector<std::pair<std::uint64_t, std::uint8_t>> changes;
    bool success;
    const char* named;  // a text the failure must hold
  } cases[] = {
      {"exactly the listed change", "abXdef", {{2, 'X'}}, true, ""},
      {"a listed value equal to the old one", "abcdef", {{2, 'c'}}, true, ""},
      {"an unlisted change", "abXdef", {}, false, "offset 0x0002 (2)"},
      {"a wrong value", "abYdef", {{2, 'X'}}, false, "expected 58 'X', got 59 'Y'"},
      {"a change besides the listed one", "abXdeY", {{2, 'X'}}, false, "offset 0x0005 (5)"},
      {"a listed change not made", "abcdef", {{2, 'X'}}, false, "offset 0x0002 (2)"},
      {"a grown file", "abcdefg", {}, false, "size"},
      {"a change past the end", "abcdef", {{9, 'X'}}, false, "past the end"},
  };
  for (const Case& c : cases) {
    ::testing::AssertionResult result = testing::OnlyBytesChanged("abcdef", c.after, c.changes);
    EXPECT_EQ(static_cast<bool>(result), c.success) << c.what;
    // Searching for "" succeeds at position 0, so the rows that expect success need no message
    // text.
    EXPECT_NE(std::string(result.message()).find(c.named), std::string::npos)
        << c.what << ": " << result.message();
  }
}

// The bytes a run may change are the sent flag (153), the second flag (158)
// and the To-name's text (50 to 110) of each 256-byte header record, and the
// name key (4 to 7) of each 16-byte index entry; the byte either side is not.
TEST(TestingHelpersTest, OnlyOwnedBytesDiffer) {
  // The changed offsets lie in the second record or entry, so a predicate that looked at the file
  // offset without reducing it to the record would fail.
  struct Case {
    std::size_t fileSize;
    std::size_t changed;
    bool (*owned)(std::size_t);
    bool success;
  } cases[] = {
      {512, 256 + 153, testing::HeaderByteOwned, true},  {512, 256 + 158, testing::HeaderByteOwned, true},
      {512, 256 + 50, testing::HeaderByteOwned, true},   {512, 256 + 110, testing::HeaderByteOwned, true},
      {512, 256 + 49, testing::HeaderByteOwned, false},  {512, 256 + 111, testing::HeaderByteOwned, false},
      {512, 256 + 152, testing::HeaderByteOwned, false}, {512, 256 + 154, testing::HeaderByteOwned, false},
      {512, 256 + 157, testing::HeaderByteOwned, false}, {512, 256 + 159, testing::HeaderByteOwned, false},
      {32, 16 + 4, testing::IndexByteOwned, true},       {32, 16 + 7, testing::IndexByteOwned, true},
      {32, 16 + 3, testing::IndexByteOwned, false},      {32, 16 + 8, testing::IndexByteOwned, false},
  };
  for (const Case& c : cases) {
    std::string before(c.fileSize, '\x01');
    std::string after = before;
    after[c.changed] = '\x02';
    ::testing::AssertionResult result = testing::OnlyOwnedBytesDiffer(before, after, c.owned);
    EXPECT_EQ(static_cast<bool>(result), c.success) << "offset " << c.changed << ": " << result.message();
    if (!c.success) {
      EXPECT_NE(std::string(result.message()).find("is 02, not 01"), std::string::npos) << result.message();
    }
  }
  // All the bytes that both strings have are equal here, so only the difference in size can make
  // this fail.
  EXPECT_FALSE(testing::OnlyOwnedBytesDiffer(std::string(512, 'a'), std::string(511, 'a'), testing::HeaderByteOwned));
}

}  // namespace
}  // namespace wirepost
