/*
 * Computes a name's key by undoing the CRC's final inversion.
 */
#include "gateway/crc32.h"

namespace wirepost {

std::uint32_t ComputeNameKey(std::string_view name) {
  Crc32 crc;
  crc.Crc32Start();
  crc.Crc32Feed(name);
  return ~crc.Crc32Result();
}

}  // namespace wirepost
