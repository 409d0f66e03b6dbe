// What the bulletin run shows on its status panel, one operation per step of
// the run, so that the run reads as its order of work and the panel owns
// every line, text and column.
//
//   line  while the step runs                     finished text
//   1     marker                                  " ■ Started: " date time
//   2     marker                                  " ■ Operating System: " name version
//   3     marker                                  " ■ Multi-tasker: " name version
//   4     marker                                  " ■ SHARE detected" / "not detected", 32 wide
//   5     marker, "Scanning WIREPOST.LOG"         the placeholder, in white
//   6     marker, "Generating ASCII Bulletins"    " ■ Generating ASCII Bulletins"
//   7     "Generating ANSI Bulletins"             " ■ Generating ANSI Bulletins"
//   8     the finished text first, then "Generating RIP Bulletins"
//   9     -                                       " ■ Stopped: " date time
// "Working" shows from the end of line 4 to the end of the run.
#ifndef WIREPOST_BULLETINS_PANEL_H_
#define WIREPOST_BULLETINS_PANEL_H_

#include "console/run_panel.h"

namespace wirepost {

class BulletinPanel : public RunPanel {
 public:
  // On the active console, with the host's probes.
  BulletinPanel();
  BulletinPanel(Console& console, const DosServices& dos) : RunPanel(console, dos) {}

  void Open();          // the screen, the title bar and the nine placeholders
  void ScanningLog();   // line 5 activated, "Scanning WIREPOST.LOG"
  void LogScanned();    // line 5 completed
  void AsciiStarted();  // line 6 activated, its progress text
  void AsciiDone();     // line 6 completed
  void AnsiStarted();   // line 7 progress text, no marker
  void AnsiDone();      // line 7 completed
  void RipStarted();    // line 8 completed first, then its progress text
  void Stopped();       // line 9
};

}  // namespace wirepost

#endif  // WIREPOST_BULLETINS_PANEL_H_
