/*
 * Drives the status panel through a bulletin run: each operation changes one status line or the
 * run indicator and then calls Present, so a step shows before the work that follows it. Open
 * comes first, because it hands the panel the nine placeholder lines that the later steps address
 * by number. The steps keep no progress state here, so their order is the caller's duty. Clock,
 * DOS probes and label texts meet in these methods, and the panel receives finished strings.
 */
#include "bulletins/bulletin_panel.h"

#include "console/cp437.h"
#include "console/date_time.h"
#include "console/host.h"
#include "console/text.h"

namespace wirepost {
namespace {

// Counts from 1 in the order in which BulletinPanelSettings pushes the placeholders: the fifth
// text is the log scan, so kScan is 5. Moving an entry in one list means moving it in the other.
enum Line { kStarted = 1, kSystem, kMultitasker, kShare, kScan, kAscii, kAnsi, kRip, kStopped };

constexpr std::size_t kPlaceholderWidth = 32;

PanelSettings BulletinPanelSettings() {
  PanelSettings settings;
  settings.titleWidth = 80;
  settings.statusWindowWidth = 65;
  // The bulletin generator casts a fixed blue shadow and leaves the cursor
  // as it is.
  settings.shadow = PanelSettings::Shadow::kFixed;
  settings.hideCursor = false;
  settings.banner = "Wirepost Bulletin Generator (C) 2026 Wirepost Project";
  for (const char* text : {" ■ Started", " ■ Operating System", " ■ Multi-tasker", " ■ SHARE",
                           " ■ Scanning WIREPOST.LOG", " ■ Generating ASCII Bulletins",
                           " ■ Generating ANSI Bulletins", " ■ Generating RIP Bulletins",
                           " ■ Stopped"}) {
    // Cp437 runs before FixedField so that the width counts screen characters: "■" is three bytes
    // in UTF-8 but one in code page 437. " ■ Started" thus becomes 10 bytes and 22 blanks.
    settings.placeholders.push_back(FixedField(Cp437(text), kPlaceholderWidth));
  }
  return settings;
}

std::string Stamped(const char* label) {
  // One reading of the clock serves both texts, so a run that passes midnight cannot pair the old
  // date with the new time.
  DateTime now = host::Now();
  return Cp437(label) + DateText(now) + " " + TimeText(now);
}

}  // namespace

BulletinPanel::BulletinPanel() : BulletinPanel(ActiveConsole(), HostDosServices()) {}

BulletinPanel::BulletinPanel(Console& console, const DosServices& dos)
    : console_(console), dos_(dos) {}

void BulletinPanel::Open() {
  console_.panel().Open(BulletinPanelSettings());
  console_.Present();
}

void BulletinPanel::Started() {
  StatusPanel& panel = console_.panel();
  panel.ActivateStatusLine(kStarted);
  panel.CompleteStatusLine(kStarted, Stamped(" ■ Started: "));
  console_.Present();
}

void BulletinPanel::OperatingSystem() {
  StatusPanel& panel = console_.panel();
  panel.ActivateStatusLine(kSystem);
  // The probe runs inside this call, after the line has been activated.
  panel.CompleteStatusLine(kSystem, OperatingSystemLine(ProbeOperatingSystem(dos_)));
  console_.Present();
}

void BulletinPanel::Multitasker() {
  StatusPanel& panel = console_.panel();
  panel.ActivateStatusLine(kMultitasker);
  panel.CompleteStatusLine(kMultitasker, MultitaskerLine(ProbeMultitasker(dos_)));
  console_.Present();
}

void BulletinPanel::Share() {
  StatusPanel& panel = console_.panel();
  // Here the probe comes before the activation, unlike the two steps above.
  bool loaded = IsShareLoaded(dos_);
  panel.ActivateStatusLine(kShare);
  panel.CompleteStatusLine(kShare, ShareLine(loaded));
  console_.Present();
}

void BulletinPanel::Working() {
  console_.panel().ShowRunIndicator(kWorkingIndicator);
  console_.Present();
}

void BulletinPanel::ScanningLog() {
  StatusPanel& panel = console_.panel();
  panel.ActivateStatusLine(kScan);
  panel.ShowStatusProgress(kScan, "Scanning WIREPOST.LOG");
  console_.Present();
}

void BulletinPanel::LogScanned() {
  // Rebuilds the placeholder's text at its full width: 24 characters and 8 blanks. The ASCII and
  // ANSI steps pass their completed texts without padding.
  console_.panel().CompleteStatusLine(kScan, FixedField(Cp437(" ■ Scanning WIREPOST.LOG"), kPlaceholderWidth));
  console_.Present();
}

void BulletinPanel::AsciiStarted() {
  StatusPanel& panel = console_.panel();
  panel.ActivateStatusLine(kAscii);
  panel.ShowStatusProgress(kAscii, "Generating ASCII Bulletins");
  console_.Present();
}

void BulletinPanel::AsciiDone() {
  console_.panel().CompleteStatusLine(kAscii, Cp437(" ■ Generating ASCII Bulletins"));
  console_.Present();
}

void BulletinPanel::AnsiStarted() {
  console_.panel().ShowStatusProgress(kAnsi, "Generating ANSI Bulletins");
  console_.Present();
}

void BulletinPanel::AnsiDone() {
  console_.panel().CompleteStatusLine(kAnsi, Cp437(" ■ Generating ANSI Bulletins"));
  console_.Present();
}

void BulletinPanel::RipStarted() {
  StatusPanel& panel = console_.panel();
  panel.CompleteStatusLine(kRip, Cp437(" ■ Generating RIP Bulletins"));
  panel.ShowStatusProgress(kRip, "Generating RIP Bulletins");
  console_.Present();
}

void BulletinPanel::Stopped() {
  console_.panel().CompleteStatusLine(kStopped, Stamped(" ■ Stopped: "));
  console_.Present();
}

void BulletinPanel::Exiting() {
  console_.panel().ShowRunIndicator(kExitingIndicator);
  console_.Present();
}

}  // namespace wirepost
