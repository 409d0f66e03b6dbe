#include "gateway/record_plan.h"

#include <string_view>

#include "host/text.h"

namespace wirepost {
namespace {

// Names are short: a plain loop beats a library search call per record.
bool HoldsAny(std::string_view text, char a, char b) {
  for (char c : text) {
    if (c == a || c == b) return true;
  }
  return false;
}

// The string field at fieldOffset of a record's bytes (its length byte may
// take it past the record, into the bytes RecordBytes gives beyond it).
std::string_view Field(const std::uint8_t* bytes, std::size_t fieldOffset) {
  return {reinterpret_cast<const char*>(bytes + fieldOffset + 1), bytes[fieldOffset]};
}

}  // namespace

RecordPlan PlanRecord(HeaderFile& headers, std::uint64_t record) {
  RecordPlan plan;
  if (headers.Length() - record * kHeaderRecordSize < kUsableRecordBytes) {
    plan.incomplete = true;
    return plan;
  }
  // The fix-up between the tests changes only name bytes, never a flag or the
  // bytes that the other tests look at for "@" and "!", so all three can be
  // decided before any of them is carried out. The scan looks at every
  // record: its bytes are taken from the window once, and the tests of single
  // bytes come before the searches of names, which they mostly make needless.
  const std::uint8_t* bytes = headers.RecordBytes(record);
  bool sent = bytes[kSentFlagOffset] != 0;
  plan.exportByAddressee = !sent && bytes[kSecondFlagOffset] == 0 &&
                           HoldsAny(Field(bytes, kToNameOffset), '@', '!');
  plan.fixUp = !plan.exportByAddressee &&
               IsAsciiLower(static_cast<char>(bytes[kToNameOffset + 1])) &&
               HoldsAny(Field(bytes, kFromNameOffset), '@', '@');
  std::uint8_t subjectStart = bytes[kSubjectOffset + 1];
  plan.exportBySubject = !plan.exportByAddressee && (subjectStart == '@' || subjectStart == '!') && !sent;
  return plan;
}

}  // namespace wirepost
