#include "gateway/run.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "gateway/activity_log.h"
#include "gateway/inbound_fixup.h"
#include "gateway/message_base.h"
#include "gateway/netmail.h"
#include "gateway/outbound.h"
#include "gateway/panel.h"
#include "gateway/record_plan.h"
#include "host/fatal_error.h"
#include "host/host.h"
#include "host/settings.h"
#include "netmail/gateway_config.h"
#include "netmail/publication.h"

namespace wirepost {
namespace {

// Exported records whose messages have their names in the netmail directory
// and wait for the flush that makes those names durable; only then are their
// flags written. One directory flush serves a whole group instead of each
// message. A group closes when it holds kGroupMost messages, once
// kGroupMilliseconds have passed since its first, at the end of the scan,
// and when a run-time error ends the run, so that an error doubles no
// message that was already whole. A run killed before the flush leaves the
// group's sentFlags 0, so the next run exports those messages again: at
// most one group is sent twice, none is lost.
class ExportGroup {
 public:
  static constexpr std::size_t kGroupMost = 64;
  static constexpr std::int64_t kGroupMilliseconds = 50;

  void Add(std::uint64_t record) {
    if (records_.empty()) startedAt_ = host::UnixTimeMilliseconds();
    records_.push_back(record);
  }

  // A clock set back counts as time passed: the group must not wait for it.
  bool Due() const {
    if (records_.empty()) return false;
    if (records_.size() >= kGroupMost) return true;
    std::int64_t now = host::UnixTimeMilliseconds();
    return now - startedAt_ >= kGroupMilliseconds || now < startedAt_;
  }

  // The group is given up before its flush: a flush that failed is never
  // tried again, since a second try may report success for data the first
  // one lost; the group's messages are then exported again by the next run.
  void Commit(HeaderFile& headers, const GatewayConfig& config) {
    if (records_.empty()) return;
    std::vector<std::uint64_t> records;
    records.swap(records_);
    host::FlushDirectory(config.netmailDir);
    for (std::uint64_t record : records) {
      WriteHeaderByte(headers, record, kSentFlagOffset, 1);
      if (config.setSecondFlag) WriteHeaderByte(headers, record, kSecondFlagOffset, 1);
    }
  }

 private:
  std::vector<std::uint64_t> records_;
  std::int64_t startedAt_ = 0;
};

struct RunContext {
  GatewayConfig config;
  GatewaySettings settings;
  MessageBase base;
  GatewayPanel& panel;
  MessageNumbers numbers;
  ExportGroup group;
  Signature signature;
};

struct Counts {
  std::int64_t sent = 0;
  std::int64_t received = 0;
};

// The flags are written only once the message is safely in the netmail
// directory, with the rest of its group; a run cut short before leaves
// sentFlag 0 and the next run exports the message again. A header file that
// refuses the flag ends the run before the netmail is written: else every
// run would send it again.
void ExportRecord(RunContext& run, HeaderFile& headers, std::uint64_t record) {
  headers.RequireWritable();
  OutgoingMessage message = ExtractOutgoingMessage(headers, record, run.base, run.settings);
  WriteNetmailMessage(message, run.config, run.settings, run.numbers, &run.signature);
  run.group.Add(record);
}

// What the run does with one record.
void VisitRecord(RunContext& run, HeaderFile& headers, std::uint64_t i, Counts& counts) {
  RecordPlan plan = PlanRecord(headers, i);
  if (plan.exportByAddressee) ExportRecord(run, headers, i);
  if (plan.fixUp) {
    FixInboundRecord(headers, i, run.base);
    ++counts.received;
  }
  if (plan.exportBySubject) ExportRecord(run, headers, i);
  if (plan.Exports()) {
    ++counts.sent;
    run.panel.Processed(counts.sent + counts.received);
    if (run.group.Due()) run.group.Commit(headers, run.config);
  }
}

void VisitRecords(RunContext& run, HeaderFile& headers, Counts& counts) {
  const std::uint64_t records = headers.RecordCount();  // the length is taken once, at opening
  const std::uint64_t whole = WholeRecordCount(headers);
  for (std::uint64_t i = 0; i < records;) {
    // Most records need nothing: they are tested straight from the window,
    // without a call per record, and only one with work (or a last, partial
    // one) goes the long way. Between exports the clock is read once a
    // window, so that a group waits little longer than its time while the
    // scan goes on.
    if (i < whole) {
      std::uint64_t count = 0;
      const std::uint8_t* bytes = headers.RecordRun(i, count);
      count = std::min(count, whole - i);
      std::uint64_t idle = 0;
      while (idle < count && !PlanRecordBytes(bytes + idle * kHeaderRecordSize).Any()) ++idle;
      i += idle;
      if (idle == count) {
        if (run.group.Due()) run.group.Commit(headers, run.config);
        continue;
      }
    }
    VisitRecord(run, headers, i, counts);
    ++i;
  }
}

void ScanConference(RunContext& run, HeaderFile& headers, Counts& counts) {
  try {
    VisitRecords(run, headers, counts);
  } catch (const FatalError&) {
    // The run ends with the error it met; the messages already whole are
    // marked first, unless that fails too, when they are exported again.
    try {
      run.group.Commit(headers, run.config);
    } catch (const FatalError&) {
    }
    throw;
  }
  run.group.Commit(headers, run.config);
}

}  // namespace

void GatewayRun() {
  GatewayPanel panel;
  panel.Open();
  WriteStartLine();
  panel.Started();
  panel.OperatingSystem();
  panel.Multitasker();
  panel.Share();
  panel.LoadingConfiguration();
  Settings settings = LoadSettings();
  GatewayConfig config = LoadGatewayConfig();
  panel.Working();
  RunContext run{config, settings.gateway,
                 MessageBase{FindMessageDirectory(config.spitfireDir), config.conference}, panel,
                 MessageNumbers(config.netmailDir, settings.gateway.firstMessageNumber,
                                settings.gateway.lowerCaseNetmailNames), ExportGroup(), Signature()};
  panel.MessageDirectory(run.base.directory);
  RemoveAbandonedNetmail(run.config);
  panel.ScanStarted();

  Counts counts;
  {
    HeaderFile headers(run.base.HeaderFileName());
    ScanConference(run, headers, counts);
    panel.Closing(counts.sent, counts.received);
  }
  panel.Exiting();
  WriteEndLines(counts.sent, counts.received);
  if (counts.sent > 0 && !run.settings.exportSemaphore.empty()) {
    host::TouchFile(run.settings.exportSemaphore);
  }
}

}  // namespace wirepost
