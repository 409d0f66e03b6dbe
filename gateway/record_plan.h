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

#include <cstdint>

#include "gateway/message_base.h"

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
};

// REQUIRES: record < headers.RecordCount().
RecordPlan PlanRecord(HeaderFile& headers, std::uint64_t record);

}  // namespace wirepost

#endif  // WIREPOST_GATEWAY_RECORD_PLAN_H_
