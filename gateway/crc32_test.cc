#include "gateway/crc32.h"

#include <gtest/gtest.h>

namespace wirepost {
namespace {

TEST(Crc32Test, TheStandardTableAndValues) {
  EXPECT_EQ(kCrc32Table[1], 0x77073096u);
  EXPECT_EQ(kCrc32Table[255], 0x2D02EF8Du);
  Crc32 crc;
  crc.Crc32Start();
  crc.Crc32Feed("ab");
  crc.Crc32Feed("c");  // fed in pieces, as one text
  EXPECT_EQ(crc.Crc32Result(), 0x352441C2u);
  EXPECT_EQ(crc.Crc32Result(), 0x352441C2u);  // reading the result changes nothing
  crc.Crc32Start();
  crc.Crc32Feed("123456789");
  EXPECT_EQ(crc.Crc32Result(), 0xCBF43926u);  // the published check value
  EXPECT_EQ(ComputeNameKey("abc"), 0xCADBBE3Du);
  EXPECT_EQ(ComputeNameKey(""), 0xFFFFFFFFu);
}

}  // namespace
}  // namespace wirepost
