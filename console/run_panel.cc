/*
 * Fills in the status lines and run indicator that both programs share. Each line method activates
 * its line, completes it with a time stamp or a probe's result, and then calls Present once, so a
 * change to the panel is followed by a redraw.
 */
#include "console/run_panel.h"

#include "host/cp437.h"
#include "host/date_time.h"
#include "host/host.h"
#include "host/text.h"

namespace wirepost {

std::vector<std::string> RunPanel::Placeholders(std::initializer_list<const char*> texts) {
  std::vector<std::string> placeholders;
  // Converted first, so that the width counts code page 437 cells.
  for (const char* text : texts) placeholders.push_back(FixedField(Cp437(text), kPlaceholderWidth));
  return placeholders;
}

std::string RunPanel::Stamped(const char* label) {
  // Read once, so the date and time cannot fall on different sides of midnight.
  DateTime now = host::Now();
  return Cp437(label) + DateText(now) + " " + TimeText(now);
}

void RunPanel::Open(const PanelSettings& settings) {
  panel().Open(settings);
  Present();
}

void RunPanel::Started() {
  panel().ActivateStatusLine(kStartedLine);
  panel().CompleteStatusLine(kStartedLine, Stamped(" ■ Started: "));
  Present();
}

void RunPanel::OperatingSystem() {
  panel().ActivateStatusLine(kSystemLine);
  // The probe runs after the line is activated, unlike in Share.
  panel().CompleteStatusLine(kSystemLine, OperatingSystemLine(ProbeOperatingSystem(dos_)));
  Present();
}

void RunPanel::Multitasker() {
  panel().ActivateStatusLine(kMultitaskerLine);
  panel().CompleteStatusLine(kMultitaskerLine, MultitaskerLine(ProbeMultitasker(dos_)));
  Present();
}

void RunPanel::Share() {
  bool loaded = IsShareLoaded(dos_);  // asked before the line is activated
  panel().ActivateStatusLine(kShareLine);
  panel().CompleteStatusLine(kShareLine, ShareLine(loaded));
  Present();
}

void RunPanel::Working() {
  panel().ShowRunIndicator(kWorkingIndicator);
  Present();
}

void RunPanel::Exiting() {
  panel().ShowRunIndicator(kExitingIndicator);
  Present();
}

}  // namespace wirepost
