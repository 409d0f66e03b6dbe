#include "gateway/record_plan.h"

#include <string_view>

#include "console/text.h"

namespace wirepost {
namespace {

// Names are short: a plain loop beats a library search call per record.
bool HoldsAny(std::string_view text, char a, char b) {
  for (char c : text) {
    if (c == a || c == b) return true;
  }
  return false;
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
  // decided before any of them is carried out.
  bool sent = ReadHeaderByte(headers, record, kSentFlagOffset) != 0;
  plan.exportByAddressee = HoldsAny(headers.ViewString(record, kToNameOffset), '@', '!') &&
                           !sent && ReadHeaderByte(headers, record, kSecondFlagOffset) == 0;
  plan.fixUp = !plan.exportByAddressee &&
               HoldsAny(headers.ViewString(record, kFromNameOffset), '@', '@') &&
               IsAsciiLower(static_cast<char>(ReadHeaderByte(headers, record, kToNameOffset + 1)));
  std::uint8_t subjectStart = ReadHeaderByte(headers, record, kSubjectOffset + 1);
  plan.exportBySubject = !plan.exportByAddressee && (subjectStart == '@' || subjectStart == '!') && !sent;
  return plan;
}

}  // namespace wirepost
