// The standard CRC-32 (ISO 3309, IEEE 802.3, zlib's crc32): reflected
// polynomial 0xEDB88320, register started at all ones, table-driven, one
// lookup per byte.
#ifndef WIREPOST_GATEWAY_CRC32_H_
#define WIREPOST_GATEWAY_CRC32_H_

#include <array>
#include <cstdint>
#include <string_view>

namespace wirepost {

inline constexpr std::uint32_t kCrc32Polynomial = 0xEDB88320u;

constexpr std::array<std::uint32_t, 256> MakeCrc32Table() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t c = i;
    for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? (c >> 1) ^ kCrc32Polynomial : c >> 1;
    table[i] = c;
  }
  return table;
}

inline constexpr std::array<std::uint32_t, 256> kCrc32Table = MakeCrc32Table();

// One computation: Crc32Start, any number of Crc32Feed, then Crc32Result.
class Crc32 {
 public:
  void Crc32Start() { register_ = 0xFFFFFFFFu; }
  void Crc32Feed(std::string_view text) {
    for (unsigned char b : text) register_ = (register_ >> 8) ^ kCrc32Table[(register_ ^ b) & 0xFF];
  }
  // The CRC-32 value; the register is left as it is.
  std::uint32_t Crc32Result() const { return ~register_; }

 private:
  std::uint32_t register_ = 0xFFFFFFFFu;
};

// The name index key of a name: the CRC-32 of its bytes with all 32 bits
// inverted, that is, the register after the last byte.
std::uint32_t ComputeNameKey(std::string_view name);

}  // namespace wirepost

#endif  // WIREPOST_GATEWAY_CRC32_H_
