// What both programs show alike on their status panels: the screen, the
// first four lines (start, operating system, multitasker, SHARE) with their
// probes, and the run indicator. Each program's panel adds its own lines.
#ifndef WIREPOST_CONSOLE_RUN_PANEL_H_
#define WIREPOST_CONSOLE_RUN_PANEL_H_

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "console/console.h"
#include "console/probes.h"
#include "console/status_panel.h"

namespace wirepost {

class RunPanel {
 public:
  void Started();          // line 1
  void OperatingSystem();  // line 2, with its probe
  void Multitasker();      // line 3, with its probe
  void Share();            // line 4, with its probe
  void Working();          // the run indicator
  void Exiting();          // the run indicator

 protected:
  enum CommonLine { kStartedLine = 1, kSystemLine, kMultitaskerLine, kShareLine };
  static constexpr std::size_t kPlaceholderWidth = 32;

  RunPanel(Console& console, const DosServices& dos) : console_(console), dos_(dos) {}

  // The nine placeholders as the panel shows them, from their texts.
  static std::vector<std::string> Placeholders(std::initializer_list<const char*> texts);
  // label + the date and time of this moment.
  static std::string Stamped(const char* label);

  StatusPanel& panel() { return console_.panel(); }
  void Present() { console_.Present(); }
  // What the run did, for a terminal too small for the panel.
  void Summary(std::string line) { console_.SetSummary(std::move(line)); }
  void Open(const PanelSettings& settings);

 private:
  Console& console_;
  const DosServices& dos_;
};

}  // namespace wirepost

#endif  // WIREPOST_CONSOLE_RUN_PANEL_H_
