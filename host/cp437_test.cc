/*
 * Checks known glyphs against their bytes, then sends the byte values through both conversions and
 * back.
 */
#include "host/cp437.h"

#include <gtest/gtest.h>

namespace wirepost {
namespace {

TEST(Cp437Test, GlyphsInTheSourceBecomeTheirBytes) {
  EXPECT_EQ(Cp437(" ■ Started"), " \xfe Started");
  EXPECT_EQ(Cp437("░▒▓█"), "\xb0\xb1\xb2\xdb");
  EXPECT_EQ(Cp437("╔═╗║╚╝"), "\xc9\xcd\xbb\xba\xc8\xbc");
  EXPECT_EQ(Cp437("Ç ü é ☺ ⌂"), "\x80 \x81 \x82 \x01 \x7f");
  EXPECT_THROW(Cp437("€"), std::invalid_argument);
}

TEST(Cp437Test, EveryByteRoundTripsThroughItsGlyph) {
  // Byte 0 is left out: it shows as a blank, which converts back to byte 32.
  for (int b = 1; b < 256; ++b) {
    std::string byte(1, static_cast<char>(b));
    EXPECT_EQ(Cp437(Cp437ToUtf8(byte)), byte) << b;
  }
  EXPECT_EQ(Cp437ToUtf8("\xfe\xb2"), "■▓");
}

}  // namespace
}  // namespace wirepost
