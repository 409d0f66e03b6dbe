#include "gateway/run.h"

#include "gateway/activity_log.h"
#include "gateway/inbound_fixup.h"
#include "gateway/message_base.h"
#include "gateway/netmail.h"
#include "gateway/outbound.h"
#include "gateway/panel.h"
#include "gateway/record_plan.h"
#include "host/host.h"
#include "host/settings.h"
#include "netmail/gateway_config.h"

namespace wirepost {
namespace {

struct RunContext {
  GatewayConfig config;
  GatewaySettings settings;
  MessageBase base;
  GatewayPanel& panel;
};

struct Counts {
  std::int64_t sent = 0;
  std::int64_t received = 0;
};

// The flags are written only once the message is safely in the netmail
// directory; a run cut short before leaves sentFlag 0 and the next run
// exports the message again. A header file that refuses the flag ends the
// run before the netmail is written: else every run would send it again.
void ExportRecord(RunContext& run, HeaderFile& headers, std::uint64_t record) {
  headers.RequireWritable();
  OutgoingMessage message = ExtractOutgoingMessage(headers, record, run.base, run.settings);
  WriteNetmailMessage(message, run.config, run.settings);
  WriteHeaderByte(headers, record, kSentFlagOffset, 1);
  if (run.config.setSecondFlag) WriteHeaderByte(headers, record, kSecondFlagOffset, 1);
}

void ScanConference(RunContext& run, HeaderFile& headers, Counts& counts) {
  const std::uint64_t records = headers.RecordCount();  // the length is taken once, at opening
  for (std::uint64_t i = 0; i < records; ++i) {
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
    }
  }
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
                 MessageBase{FindMessageDirectory(config.spitfireDir), config.conference}, panel};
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
