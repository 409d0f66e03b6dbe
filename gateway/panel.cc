/*
 * Turns the steps of a gateway run into text on the status panel, each call presenting its change
 * at once. The caller keeps the counts and passes them in; this code holds only the texts and
 * positions. Open has to come first, as it lays out the nine lines that the other calls then
 * activate, overwrite or complete.
 */
#include "gateway/panel.h"

#include <string>
#include <utility>

#include "host/cp437.h"

namespace wirepost {
namespace {

// Numbered from 1 in the order of the placeholders given in Open, so a line added or moved there
// shifts these values too.
enum Line { kDirectory = 5, kProcessed, kSent, kReceived, kStopped };

// The column offsets put each count's leading blank on its label's last blank.
constexpr int kProcessedColumn = 23;
// " ■ Messages Sent: " is 18 characters, its last blank at column 18. A changed label needs a
// changed column.
constexpr int kSentColumn = 18;
constexpr int kReceivedColumn = 22;

PanelSettings GatewayPanelSettings(std::vector<std::string> placeholders) {
  PanelSettings settings;
  settings.titleWidth = 60;
  settings.statusWindowWidth = 50;
  // The gateway darkens what lies under the shadow and hides the cursor at
  // every positioning, so no cursor runs across the panel.
  settings.shadow = PanelSettings::Shadow::kReadBack;
  settings.hideCursor = true;
  settings.banner = "Wirepost 1.01  (C) 2026 Wirepost Project";
  settings.placeholders = std::move(placeholders);
  return settings;
}

}  // namespace

GatewayPanel::GatewayPanel() : GatewayPanel(ActiveConsole(), HostDosServices()) {}

void GatewayPanel::Open() {
  RunPanel::Open(GatewayPanelSettings(
      Placeholders({" ■ Started", " ■ Operating System", " ■ Multi-tasker", " ■ SHARE",
                    " ■ Spitfire Message Path", " ■ Messages Processed", " ■ Messages Sent",
                    " ■ Messages Received", " ■ Stopped"})));
}

void GatewayPanel::LoadingConfiguration() {
  panel().ActivateStatusLine(kDirectory);
  Present();
}

void GatewayPanel::MessageDirectory(const std::string& directory) {
  // Only the label goes through Cp437, which takes UTF-8 and throws on what it can't convert; the
  // directory is appended as it stands.
  panel().CompleteStatusLine(kDirectory, Cp437(" ■ Spitfire Message Directory: ") + directory);
  Present();
}

void GatewayPanel::ScanStarted() {
  panel().ActivateStatusLine(kProcessed);
  // The bullet blinks for the whole scan.
  panel().ShowStatusProgress(kProcessed, "Messages Processed:    ");
  Present();
}

void GatewayPanel::Processed(std::int64_t processed) {
  panel().WriteStatusNumber(kProcessed, kProcessedColumn, processed);
  Present();
}

void GatewayPanel::Closing(std::int64_t sent, std::int64_t received) {
  panel().CompleteStatusLine(kProcessed, Cp437(" ■ Messages Processed: "));
  // Written anew because the scan updates the counter only after an export: records fixed up since
  // the last one are still missing from it. With 3 sent and 2 received it ends at 5.
  panel().WriteStatusNumber(kProcessed, kProcessedColumn, sent + received);
  panel().ActivateStatusLine(kSent);
  panel().CompleteStatusLine(kSent, Cp437(" ■ Messages Sent: "));
  panel().WriteStatusNumber(kSent, kSentColumn, sent);
  panel().ActivateStatusLine(kReceived);
  panel().CompleteStatusLine(kReceived, Cp437(" ■ Messages Received: "));
  panel().WriteStatusNumber(kReceived, kReceivedColumn, received);
  panel().CompleteStatusLine(kStopped, Stamped(" ■ Stopped: "));
  Present();
  Summary("wirepost: " + std::to_string(sent) + (sent == 1 ? " message" : " messages") + " sent, " +
          std::to_string(received) + " received");
}

}  // namespace wirepost
