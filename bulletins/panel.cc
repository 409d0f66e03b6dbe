/*
 * Turns the steps of a bulletin run into changes of the status panel's model, each followed by
 * Present, which brings them to the terminal. Open must come first, since it lays out the nine
 * placeholder lines that the later steps overwrite by number.
 */
#include "bulletins/panel.h"

#include <utility>

#include "host/cp437.h"
#include "host/text.h"

namespace wirepost {
namespace {

// Line numbers count from 1, so kScan is the fifth placeholder listed in Open and kStopped the
// ninth. A line added or moved there needs the same change here.
enum Line { kScan = 5, kAscii, kAnsi, kRip, kStopped };

PanelSettings BulletinPanelSettings(std::vector<std::string> placeholders) {
  PanelSettings settings;
  settings.titleWidth = 80;
  settings.statusWindowWidth = 65;
  // The bulletin generator casts a fixed blue shadow and leaves the cursor
  // as it is.
  settings.shadow = PanelSettings::Shadow::kFixed;
  settings.hideCursor = false;
  settings.banner = "Wirepost Bulletin Generator (C) 2026 Wirepost Project";
  settings.placeholders = std::move(placeholders);
  return settings;
}

}  // namespace

BulletinPanel::BulletinPanel() : BulletinPanel(ActiveConsole(), HostDosServices()) {}

void BulletinPanel::Open() {
  RunPanel::Open(BulletinPanelSettings(
      Placeholders({" ■ Started", " ■ Operating System", " ■ Multi-tasker", " ■ SHARE",
                    " ■ Scanning WIREPOST.LOG", " ■ Generating ASCII Bulletins",
                    " ■ Generating ANSI Bulletins", " ■ Generating RIP Bulletins", " ■ Stopped"})));
}

void BulletinPanel::ScanningLog() {
  panel().ActivateStatusLine(kScan);
  panel().ShowStatusProgress(kScan, "Scanning WIREPOST.LOG");
  Present();
}

void BulletinPanel::LogScanned() {
  // Cp437 is applied before the field is cut to width, so the width counts code page bytes, where
  // the square is one byte and not the three of UTF-8.
  panel().CompleteStatusLine(kScan, FixedField(Cp437(" ■ Scanning WIREPOST.LOG"), kPlaceholderWidth));
  Present();
}

void BulletinPanel::AsciiStarted() {
  panel().ActivateStatusLine(kAscii);
  panel().ShowStatusProgress(kAscii, "Generating ASCII Bulletins");
  Present();
}

void BulletinPanel::AsciiDone() {
  panel().CompleteStatusLine(kAscii, Cp437(" ■ Generating ASCII Bulletins"));
  Present();
}

void BulletinPanel::AnsiStarted() {
  panel().ShowStatusProgress(kAnsi, "Generating ANSI Bulletins");
  Present();
}

void BulletinPanel::AnsiDone() {
  panel().CompleteStatusLine(kAnsi, Cp437(" ■ Generating ANSI Bulletins"));
  Present();
}

void BulletinPanel::RipStarted() {
  panel().CompleteStatusLine(kRip, Cp437(" ■ Generating RIP Bulletins"));
  panel().ShowStatusProgress(kRip, "Generating RIP Bulletins");
  Present();
}

void BulletinPanel::Stopped() {
  panel().CompleteStatusLine(kStopped, Stamped(" ■ Stopped: "));
  Present();
  // The count is fixed text; it holds because BulletinRun calls Stopped only after its six writes
  // have returned.
  Summary("wirestat: 6 bulletins written");
}

}  // namespace wirepost
