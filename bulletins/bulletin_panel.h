// What the bulletin run shows on its status panel, one operation per step of
// the run, so that the run reads as its order of work and the panel owns
// every line, text and column.
#ifndef WIREPOST_BULLETINS_BULLETIN_PANEL_H_
#define WIREPOST_BULLETINS_BULLETIN_PANEL_H_

namespace wirepost {

class BulletinPanel {
 public:
  void Open();             // the screen, the title bar and the nine placeholders
  void Started();          // line 1
  void OperatingSystem();  // line 2, with its probe
  void Multitasker();      // line 3, with its probe
  void Share();            // line 4, with its probe
  void Working();          // the run indicator
  void ScanningLog();      // line 5 activated, "Scanning WIREPOST.LOG"
  void LogScanned();       // line 5 completed
  void AsciiStarted();     // line 6 activated, its progress text
  void AsciiDone();        // line 6 completed
  void AnsiStarted();      // line 7 progress text, no marker
  void AnsiDone();         // line 7 completed
  void RipStarted();       // line 8 completed first, then its progress text
  void Stopped();          // line 9
  void Exiting();          // the run indicator
};

}  // namespace wirepost

#endif  // WIREPOST_BULLETINS_BULLETIN_PANEL_H_
