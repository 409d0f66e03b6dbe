#include "gateway/gateway_run.h"

#include "console/host.h"
#include "console/settings.h"
#include "gateway/activity_log.h"
#include "gateway/gateway_config.h"
#include "gateway/gateway_panel.h"
#include "gateway/inbound_fixup.h"
#include "gateway/message_base.h"
#include "gateway/netmail_writer.h"
#include "gateway/outbound.h"
#include "console/text.h"

namespace wirepost {
namespace {

// A last record shorter than this lacks its flags or block words: the BBS
// may be writing it right now, and it waits for the next run.
constexpr std::uint64_t kUsableRecordBytes = kBlockCountOffset + 2;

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

// Names are short: a plain loop beats a library search call per record.
bool HoldsAny(std::string_view text, char a, char b) {
  for (char c : text) {
    if (c == a || c == b) return true;
  }
  return false;
}

// The flags are written only once the message is safely in the netmail
// directory; a run cut short before leaves sentFlag 0 and the next run
// exports the message again.
void ExportRecord(RunContext& run, HeaderFile& headers, std::uint64_t record) {
  OutgoingMessage message = ExtractOutgoingMessage(headers, record, run.base, run.settings);
  WriteNetmailMessage(message, run.config, run.settings);
  WriteHeaderByte(headers, record, kSentFlagOffset, 1);
  if (run.config.setSecondFlag) WriteHeaderByte(headers, record, kSecondFlagOffset, 1);
}

void ScanConference(RunContext& run, HeaderFile& headers, Counts& counts) {
  for (std::uint64_t i = 0; i < headers.RecordCount(); ++i) {
    if (headers.Length() - i * kHeaderRecordSize < kUsableRecordBytes) break;
    bool exported = false;

    if (HoldsAny(headers.ViewString(i, kToNameOffset), '@', '!') &&
        ReadHeaderByte(headers, i, kSentFlagOffset) == 0 &&
        ReadHeaderByte(headers, i, kSecondFlagOffset) == 0) {
      ExportRecord(run, headers, i);
      exported = true;
    }

    if (!exported && HoldsAny(headers.ViewString(i, kFromNameOffset), '@', '@') &&
        IsAsciiLower(static_cast<char>(ReadHeaderByte(headers, i, kToNameOffset + 1)))) {
      FixInboundRecord(headers, i, run.base);
      ++counts.received;
    }

    std::uint8_t subjectStart = ReadHeaderByte(headers, i, kSubjectOffset + 1);
    if ((subjectStart == '@' || subjectStart == '!') && !exported &&
        ReadHeaderByte(headers, i, kSentFlagOffset) == 0) {
      ExportRecord(run, headers, i);
      exported = true;
    }

    if (exported) {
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
