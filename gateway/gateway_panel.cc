#include "gateway/gateway_panel.h"

#include "console/cp437.h"
#include "console/date_time.h"
#include "console/host.h"
#include "console/text.h"

namespace wirepost {
namespace {

// The values are the panel's line numbers, counted from 1, and must stay in the order of the
// placeholder texts below.
enum Line { kStarted = 1, kSystem, kMultitasker, kShare, kDirectory, kProcessed, kSent, kReceived, kStopped };

// The column offsets put each count's leading blank on its label's last blank.
constexpr int kProcessedColumn = 23;
// " ■ Messages Sent: " takes 18 columns, the last of them blank, so a changed label needs a
// changed column.
constexpr int kSentColumn = 18;
constexpr int kReceivedColumn = 22;
constexpr std::size_t kPlaceholderWidth = 32;

PanelSettings GatewayPanelSettings() {
  PanelSettings settings;
  settings.titleWidth = 60;
  settings.statusWindowWidth = 50;
  // The gateway darkens what lies under the shadow and hides the cursor at
  // every positioning, so no cursor runs across the panel.
  settings.shadow = PanelSettings::Shadow::kReadBack;
  settings.hideCursor = true;
  settings.banner = "Wirepost 1.01  (C) 2026 Wirepost Project";
  for (const char* text : {" ■ Started", " ■ Operating System", " ■ Multi-tasker", " ■ SHARE",
                           " ■ Spitfire Message Path", " ■ Messages Processed", " ■ Messages Sent",
                           " ■ Messages Received", " ■ Stopped"}) {
    // The text is converted first, so that the width counts CP437 characters: the square is one
    // byte there but three in UTF-8.
    settings.placeholders.push_back(FixedField(Cp437(text), kPlaceholderWidth));
  }
  return settings;
}

// One reading of the clock supplies both date and time, so midnight cannot fall between the two.
std::string Stamped(const char* label) {
  DateTime now = host::Now();
  return Cp437(label) + DateText(now) + " " + TimeText(now);
}

}  // namespace

GatewayPanel::GatewayPanel() : GatewayPanel(ActiveConsole(), HostDosServices()) {}

GatewayPanel::GatewayPanel(Console& console, const DosServices& dos) : console_(console), dos_(dos) {}

void GatewayPanel::Open() {
  console_.panel().Open(GatewayPanelSettings());
  console_.Present();
}

void GatewayPanel::Started() {
  StatusPanel& panel = console_.panel();
  panel.ActivateStatusLine(kStarted);
  panel.CompleteStatusLine(kStarted, Stamped(" ■ Started: "));
  console_.Present();
}

void GatewayPanel::OperatingSystem() {
  StatusPanel& panel = console_.panel();
  panel.ActivateStatusLine(kSystem);
  panel.CompleteStatusLine(kSystem, OperatingSystemLine(ProbeOperatingSystem(dos_)));
  console_.Present();
}

void GatewayPanel::Multitasker() {
  StatusPanel& panel = console_.panel();
  panel.ActivateStatusLine(kMultitasker);
  panel.CompleteStatusLine(kMultitasker, MultitaskerLine(ProbeMultitasker(dos_)));
  console_.Present();
}

void GatewayPanel::Share() {
  StatusPanel& panel = console_.panel();
  bool loaded = IsShareLoaded(dos_);
  panel.ActivateStatusLine(kShare);
  panel.CompleteStatusLine(kShare, ShareLine(loaded));
  console_.Present();
}

void GatewayPanel::LoadingConfiguration() {
  console_.panel().ActivateStatusLine(kDirectory);
  console_.Present();
}

void GatewayPanel::Working() {
  console_.panel().ShowRunIndicator(kWorkingIndicator);
  console_.Present();
}

void GatewayPanel::MessageDirectory(const std::string& directory) {
  console_.panel().CompleteStatusLine(kDirectory, Cp437(" ■ Spitfire Message Directory: ") + directory);
  console_.Present();
}

void GatewayPanel::ScanStarted() {
  StatusPanel& panel = console_.panel();
  panel.ActivateStatusLine(kProcessed);
  // The bullet blinks for the whole scan.
  panel.ShowStatusProgress(kProcessed, "Messages Processed:    ");
  console_.Present();
}

// The scan calls this only after an export, so names fixed since the last one are not yet shown.
// With one export followed by two fixed names the counter still reads 1, and Closing then writes
// 3.
void GatewayPanel::Processed(std::int64_t processed) {
  console_.panel().WriteStatusNumber(kProcessed, kProcessedColumn, processed);
  console_.Present();
}

void GatewayPanel::Closing(std::int64_t sent, std::int64_t received) {
  StatusPanel& panel = console_.panel();
  // The label is written before its number, whose leading blank falls on the label's last one.
  panel.CompleteStatusLine(kProcessed, Cp437(" ■ Messages Processed: "));
  panel.WriteStatusNumber(kProcessed, kProcessedColumn, sent + received);
  panel.ActivateStatusLine(kSent);
  panel.CompleteStatusLine(kSent, Cp437(" ■ Messages Sent: "));
  panel.WriteStatusNumber(kSent, kSentColumn, sent);
  panel.ActivateStatusLine(kReceived);
  panel.CompleteStatusLine(kReceived, Cp437(" ■ Messages Received: "));
  panel.WriteStatusNumber(kReceived, kReceivedColumn, received);
  // This stamp is taken before the log's stop line reads the clock for itself, so the two times
  // can differ.
  panel.CompleteStatusLine(kStopped, Stamped(" ■ Stopped: "));
  console_.Present();
}

void GatewayPanel::Exiting() {
  console_.panel().ShowRunIndicator(kExitingIndicator);
  console_.Present();
}

}  // namespace wirepost
