// What the gateway run shows on its status panel, one operation per step of
// the run, so that the run reads as its order of work and the panel owns
// every line, text and column.
//
//   line  placeholder                 finished text
//   1     Started                     " ■ Started: " date time
//   2     Operating System            " ■ Operating System: " name version
//   3     Multi-tasker                " ■ Multi-tasker: " name version
//   4     SHARE                       " ■ SHARE detected" / "not detected", 32 wide
//   5     Spitfire Message Path       " ■ Spitfire Message Directory: " directory
//   6     Messages Processed          " ■ Messages Processed: " and the count
//   7     Messages Sent               " ■ Messages Sent: " and the count
//   8     Messages Received           " ■ Messages Received: " and the count
//   9     Stopped                     " ■ Stopped: " date time
// Each count's leading blank falls on the label's last blank, so the digits
// begin at columns left+24, left+19 and left+23.
#ifndef WIREPOST_GATEWAY_PANEL_H_
#define WIREPOST_GATEWAY_PANEL_H_

#include <cstdint>
#include <string>

#include "console/run_panel.h"

namespace wirepost {

class GatewayPanel : public RunPanel {
 public:
  // On the active console, with the host's probes.
  GatewayPanel();
  GatewayPanel(Console& console, const DosServices& dos) : RunPanel(console, dos) {}

  void Open();                      // the screen, the title bar and the nine placeholders
  void LoadingConfiguration();      // line 5 activated
  void MessageDirectory(const std::string& directory);  // line 5 completed
  void ScanStarted();               // line 6 activated, its counter shown
  void Processed(std::int64_t processed);                // line 6 counter
  void Closing(std::int64_t sent, std::int64_t received);  // lines 6 to 9
};

}  // namespace wirepost

#endif  // WIREPOST_GATEWAY_PANEL_H_
