// Little-endian numbers of the Spitfire and FidoNet formats, built from shifts
// on bytes. Never cast a struct over file bytes: packing and byte order are
// the compiler's, the layout is the file's.
#ifndef WIREPOST_HOST_BYTE_ORDER_H_
#define WIREPOST_HOST_BYTE_ORDER_H_

#include <cstdint>

namespace wirepost {

constexpr std::uint16_t GetU16LE(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

constexpr std::uint32_t GetU32LE(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

constexpr void PutU16LE(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}

// Byte k (0 = least significant) of a 32-bit value.
constexpr std::uint8_t ByteOf(std::uint32_t v, int k) {
  return static_cast<std::uint8_t>(v >> (8 * k));
}

}  // namespace wirepost

#endif  // WIREPOST_HOST_BYTE_ORDER_H_
