// Byte-level comparisons for files of other programs. The gateway may change
// only a few named bytes of Spitfire's files, so tests compare a whole file
// before and after and name every offset that differs.
#ifndef WIREPOST_TESTING_BYTES_H_
#define WIREPOST_TESTING_BYTES_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace wirepost::testing {

// Empty when the two are equal. Otherwise one line for a size difference and
// one line for each differing byte, up to a limit, such as
//   offset 0x0099 (153): expected 01, got 00
// A byte past the end of the shorter text is shown as "none".
std::string HexDiff(std::string_view expected, std::string_view actual);

// Success when after is before with exactly the listed offsets set to the
// listed values (a listed value may equal the old one) and nothing else
// changed, the size included. The failure names the offending offsets.
::testing::AssertionResult OnlyBytesChanged(
    std::string_view before, std::string_view after,
    const std::vector<std::pair<std::uint64_t, std::uint8_t>>& changes);

// The bytes of the BBS's files that a gateway run may change: in each header
// record the sent flag, the second flag and the To-name's text; in each
// index entry the name key.
bool HeaderByteOwned(std::size_t offset);
bool IndexByteOwned(std::size_t offset);

// Success when after differs from before only at offsets that owned accepts,
// and not in size, for a run whose exact changes a test cannot know (one cut
// short by a fault, one that raced the BBS). The failure names the first
// foreign byte.
::testing::AssertionResult OnlyOwnedBytesDiffer(std::string_view before, std::string_view after,
                                                bool (*owned)(std::size_t));

}  // namespace wirepost::testing

#endif  // WIREPOST_TESTING_BYTES_H_
