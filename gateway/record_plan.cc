/*
 * Plans a record by its number; a partial last one is reported incomplete without its bytes being
 * read.
 */
#include "gateway/record_plan.h"

namespace wirepost {

RecordPlan PlanRecord(HeaderFile& headers, std::uint64_t record) {
  if (record >= WholeRecordCount(headers)) {
    RecordPlan plan;
    plan.incomplete = true;
    return plan;
  }
  return PlanRecordBytes(headers.RecordBytes(record));
}

}  // namespace wirepost
