// What a gateway run does with one header record, decided from its bytes
// alone: the one place that holds the selection rules, shared by the run and
// by the tools that show a sysop what the next run will do.
//
// The three tests, in the order the run applies them:
//   1. export by addressee: "@" or "!" in toName, sentFlag and secondFlag 0;
//   2. fix-up: not exported by 1, "@" in fromName, toName's first byte a-z;
//   3. export by subject: not exported by 1, subject's first byte (112,
//      without its length) "@" or "!", sentFlag 0.
// A record fixed up can still be exported by 3 and then counts twice.
#ifndef WIREPOST_GATEWAY_RECORD_PLAN_H_
#define WIREPOST_GATEWAY_RECORD_PLAN_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "gateway/message_base.h"
#include "host/text.h"

namespace wirepost {

// A last record shorter than this lacks its flags or block words: the BBS may
// be writing it right now, and it waits for the next run.
inline constexpr std::uint64_t kUsableRecordBytes = kBlockCountOffset + 2;

struct RecordPlan {
  bool incomplete = false;  // a last, partial record: left for the next run
  bool exportByAddressee = false;
  bool fixUp = false;
  bool exportBySubject = false;
  bool Exports() const { return exportByAddressee || exportBySubject; }
  bool Any() const { return exportByAddressee || fixUp || exportBySubject; }
};

namespace record_plan_internal {

// Names are short: a plain loop beats a library search call per record.
inline bool HoldsAny(std::string_view text, char a, char b) {
  for (char c : text) {
    if (c == a || c == b) return true;
  }
  return false;
}

// The string field at fieldOffset of a record's bytes (its length byte may
// take it past the record, into the bytes RecordBytes gives beyond it).
inline std::string_view Field(const std::uint8_t* bytes, std::size_t fieldOffset) {
  return {reinterpret_cast<const char*>(bytes + fieldOffset + 1), bytes[fieldOffset]};
}

}  // namespace record_plan_internal

// The plan of a whole record from its bytes, as HeaderFile::RecordBytes
// gives them. Inline: the scan asks it for every record of a conference that
// may hold millions, and a call per record would cost as much as the tests.
// REQUIRES: the record holds at least kUsableRecordBytes of the file.
inline RecordPlan PlanRecordBytes(const std::uint8_t* bytes) {
  using record_plan_internal::Field;
  using record_plan_internal::HoldsAny;
  // The fix-up between the tests changes only name bytes, never a flag or the
  // bytes that the other tests look at for "@" and "!", so all three can be
  // decided before any of them is carried out. The tests of single bytes
  // come before the searches of names, which they mostly make needless.
  RecordPlan plan;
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

// The records from the first that hold at least kUsableRecordBytes of the
// file: all but a last, partial one.
inline std::uint64_t WholeRecordCount(const HeaderFile& headers) {
  return headers.Length() < kUsableRecordBytes ? 0 : (headers.Length() - kUsableRecordBytes) / kHeaderRecordSize + 1;
}

// REQUIRES: record < headers.RecordCount().
RecordPlan PlanRecord(HeaderFile& headers, std::uint64_t record);

}  // namespace wirepost

#endif  // WIREPOST_GATEWAY_RECORD_PLAN_H_
