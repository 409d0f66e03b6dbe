/*
 * Compares byte strings and puts the differences into words for a failing test. OnlyBytesChanged
 * applies the listed changes to a copy and leaves the comparison to HexDiff; OnlyOwnedBytesDiffer
 * instead asks a predicate, such as HeaderByteOwned or IndexByteOwned, about the bytes that
 * differ.
 */
#include "testing/bytes.h"

#include <algorithm>
#include <cstdio>

#include "tools/fixtures/spitfire_fixture.h"

namespace wirepost::testing {
namespace {

// Enough lines to see a pattern (a shifted field, a run of wrong bytes)
// without burying the test's own message.
constexpr std::size_t kMaxDiffLines = 16;

std::string ByteText(std::string_view bytes, std::size_t offset) {
  if (offset >= bytes.size()) return "none";
  // As a signed char, a byte from 0x80 up would be sign-extended and print as FFFFFF80 instead of
  // 80.
  const auto byte = static_cast<unsigned char>(bytes[offset]);
  char text[16];
  if (byte >= 0x20 && byte < 0x7F) {
    std::snprintf(text, sizeof text, "%02X '%c'", byte, byte);
  } else {
    std::snprintf(text, sizeof text, "%02X", byte);
  }
  return text;
}

std::string OffsetText(std::size_t offset) {
  char text[64];
  std::snprintf(text, sizeof text, "offset 0x%04zX (%zu)", offset, offset);
  return text;
}

}  // namespace

std::string HexDiff(std::string_view expected, std::string_view actual) {
  if (expected == actual) return {};
  std::string diff;
  if (expected.size() != actual.size()) {
    diff += "size: expected " + std::to_string(expected.size()) + " bytes, got " +
            std::to_string(actual.size()) + "\n";
  }
  // Runs to the longer size, so each surplus byte counts as a difference: "ab" against "abc"
  // reports offset 2 as expected none, got 63 'c'.
  const std::size_t end = std::max(expected.size(), actual.size());
  std::size_t shown = 0, differing = 0;
  for (std::size_t i = 0; i < end; ++i) {
    const bool same = i < expected.size() && i < actual.size() && expected[i] == actual[i];
    if (same) continue;
    ++differing;
    // Counting goes on past the limit: 20 differing bytes give 16 lines and then "... 4 more
    // differing bytes".
    if (shown < kMaxDiffLines) {
      diff += OffsetText(i) + ": expected " + ByteText(expected, i) + ", got " + ByteText(actual, i) + "\n";
      ++shown;
    }
  }
  if (differing > shown) diff += "... " + std::to_string(differing - shown) + " more differing bytes\n";
  return diff;
}

::testing::AssertionResult OnlyBytesChanged(
    std::string_view before, std::string_view after,
    const std::vector<std::pair<std::uint64_t, std::uint8_t>>& changes) {
  std::string expected(before);
  for (const auto& [offset, value] : changes) {
    // Tested before the write below, since expected keeps the size of before; a change cannot
    // append a byte.
    if (offset >= expected.size()) {
      return ::testing::AssertionFailure()
             << "the change at " << OffsetText(offset) << " lies past the end of the "
             << expected.size() << "-byte original";
    }
    expected[offset] = static_cast<char>(value);
  }
  const std::string diff = HexDiff(expected, after);
  if (diff.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "bytes other than the listed changes differ:\n" << diff;
}

// Takes the file as records from offset 0, so the remainder is the place within a record. The
// strict > leaves out the byte at kToNameOffset itself, and the range stops just before
// kSubjectOffset.
bool HeaderByteOwned(std::size_t offset) {
  std::size_t at = offset % fixtures::kHeaderRecordSize;
  return at == fixtures::kSentFlagOffset || at == fixtures::kSecondFlagOffset ||
         (at > fixtures::kToNameOffset && at < fixtures::kSubjectOffset);
}

// The key is the four bytes from kNameKeyOffset on, in entries counted from offset 0.
bool IndexByteOwned(std::size_t offset) {
  std::size_t at = offset % fixtures::kIndexEntrySize;
  return at >= fixtures::kNameKeyOffset && at < fixtures::kNameKeyOffset + 4;
}

::testing::AssertionResult OnlyOwnedBytesDiffer(std::string_view before, std::string_view after,
                                                bool (*owned)(std::size_t)) {
  // Equal sizes also keep after[i] inside its text in the loop below.
  if (before.size() != after.size()) {
    return ::testing::AssertionFailure() << "size " << before.size() << " became " << after.size();
  }
  for (std::size_t i = 0; i < before.size(); ++i) {
    if (before[i] != after[i] && !owned(i)) {
      return ::testing::AssertionFailure() << "foreign byte at " << OffsetText(i) << " is " << ByteText(after, i)
                                           << ", not " << ByteText(before, i);
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace wirepost::testing
