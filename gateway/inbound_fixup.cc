#include "gateway/inbound_fixup.h"

#include <algorithm>

#include "gateway/crc32.h"
#include "host/host.h"
#include "host/text.h"
#include "netmail/namecas2.h"

namespace wirepost {

void FixInboundRecord(HeaderFile& headers, std::uint64_t record, const MessageBase& base) {
  constexpr std::size_t kFirstNameByte = kToNameOffset + 1;
  WriteHeaderByte(headers, record, kFirstNameByte,
                  static_cast<std::uint8_t>(AsciiUpper(static_cast<char>(
                      ReadHeaderByte(headers, record, kFirstNameByte)))));
  std::string stored = ReadHeaderString(headers, record, kToNameOffset);
  std::string name = ProperCaseName(stored);
  // A name longer than its room runs into the next record, which is not ours.
  std::size_t inside = std::min<std::size_t>(name.size(), kHeaderRecordSize - kFirstNameByte);
  // Only the letters whose case changes are written: the others are on the
  // disk already, and a byte not written is one the BBS keeps as it wrote it.
  for (std::size_t k = 0; k < inside; ++k) {
    if (name[k] != stored[k]) WriteHeaderByte(headers, record, kFirstNameByte + k, static_cast<std::uint8_t>(name[k]));
  }
  stored.replace(0, inside, name, 0, inside);

  host::File index = host::File::OpenSharedReadWrite(base.IndexFileName());
  WriteNameKey(index, record, ComputeNameKey(stored));
  index.Close();
}

}  // namespace wirepost
