/*
 * Runs the fix-up on real files in a temporary directory and compares their bytes before and
 * after. The first fix-up test lists every byte that may change in the header and index files. The
 * second gives a name a length that carries it into the next record. Expected keys come from a
 * separate bitwise CRC, itself checked against a known value.
 */
#include "gateway/inbound_fixup.h"

#include <gtest/gtest.h>

#include "testing/bytes.h"
#include "testing/temp_dir.h"
#include "tools/fixtures/spitfire_fixture.h"

namespace wirepost {
namespace {

// The complement of the standard CRC-32, worked out apart from the gateway's
// table: bit by bit.
std::uint32_t KeyOf(std::string_view name) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char b : name) {
    crc ^= b;
    // Subtracting the low bit from zero gives all ones or all zeros, so the polynomial is applied
    // only when the bit shifted out is 1.
    for (int i = 0; i < 8; ++i) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  return crc;
}

TEST(KeyOfTest, MatchesTheKnownKey) { EXPECT_EQ(KeyOf("abc"), 0xCADBBE3Du); }

TEST(InboundFixupTest, OnlyTheNameBytesAndTheKeyChange) {
  struct Case {
    std::string toName;
    std::string fixed;
  } cases[] = {
      {"john smith", "John Smith"},
      {"john q. public iii", "John Q. Public III"},
      {"mary-jane o'brien", "Mary-Jane O'Brien"},
      {"jOHN SMITH", "John Smith"},
  };
  for (const Case& c : cases) {
    testing::TempDir dir;
    testing::ScopedChdir cd(dir.path());
    fixtures::SpitfireConference conference;
    // Record 0 also has a lower-case addressee and must stay as it is; a wrong record offset would
    // show up here.
    conference.AddMessage({.fromName = "x@y", .toName = "someone else"});
    conference.AddMessage({.fromName = "jdoe@example.com", .toName = c.toName, .subject = "Hi"});
    conference.WriteConference(".", "07");
    std::string header = conference.HeaderBytes(), index = conference.IndexBytes();
    {
      // The inner block ends the HeaderFile before the files are read back.
      HeaderFile headers("SFMSG07.PTR");
      FixInboundRecord(headers, 1, MessageBase{".", "07"});
    }
    std::vector<std::pair<std::uint64_t, std::uint8_t>> nameBytes, keyBytes;
    // Record 1 starts at byte 256 and its name's first letter is at offset 50, so the changes
    // begin at byte 306. The length byte at 305 is not listed and must not change.
    for (std::size_t k = 0; k < c.fixed.size(); ++k) nameBytes.push_back({256 + 50 + k, c.fixed[k]});
    std::uint32_t key = KeyOf(c.fixed);
    // The second index entry starts at byte 16 and its key 4 bytes later, lowest byte first.
    for (int k = 0; k < 4; ++k) keyBytes.push_back({16 + 4 + k, static_cast<std::uint8_t>(key >> (8 * k))});
    EXPECT_TRUE(testing::OnlyBytesChanged(header, fixtures::ReadBytes("SFMSG07.PTR"), nameBytes)) << c.toName;
    EXPECT_TRUE(testing::OnlyBytesChanged(index, fixtures::ReadBytes("SFMSG07.IDX"), keyBytes)) << c.toName;
  }
}

TEST(InboundFixupTest, ANameRunningPastItsRecordIsFixedOnlyInside) {
  testing::TempDir dir;
  testing::ScopedChdir cd(dir.path());
  std::string ptr(512, 'x');  // record 1 holds another program's bytes
  // A length of 250 from byte 50 reaches byte 299: 206 characters lie in record 0 and 44 in record
  // 1.
  ptr[49] = static_cast<char>(250);
  std::fill(ptr.begin() + 50, ptr.begin() + 256, 'a');
  fixtures::WriteBytes("SFMSG07.PTR", ptr);
  {
    HeaderFile headers("SFMSG07.PTR");
    FixInboundRecord(headers, 0, MessageBase{".", "07"});
  }
  std::string after = fixtures::ReadBytes("SFMSG07.PTR");
  EXPECT_EQ(after.substr(50, 2), "Aa");
  EXPECT_EQ(after.substr(256), std::string(256, 'x'));
  // The key covers all 250 characters as they stand on the disk after the fix-up, including those
  // in the next record.
  std::string stored = "A" + std::string(205, 'a') + std::string(44, 'x');
  std::string idx = fixtures::ReadBytes("SFMSG07.IDX");  // created by the fix-up
  ASSERT_EQ(idx.size(), 8u);
  std::uint32_t key = KeyOf(stored);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(static_cast<std::uint8_t>(idx[4 + k]), static_cast<std::uint8_t>(key >> (8 * k)));
}

}  // namespace
}  // namespace wirepost
