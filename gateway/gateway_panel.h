// What the gateway run shows on its status panel, one operation per step of
// the run, so that the run reads as its order of work and the panel owns
// every line, text and column.
#ifndef WIREPOST_GATEWAY_GATEWAY_PANEL_H_
#define WIREPOST_GATEWAY_GATEWAY_PANEL_H_

#include <cstdint>
#include <string>

namespace wirepost {

class GatewayPanel {
 public:
  void Open();                      // the screen, the title bar and the nine placeholders
  void Started();                   // line 1
  void OperatingSystem();           // line 2, with its probe
  void Multitasker();               // line 3, with its probe
  void Share();                     // line 4, with its probe
  void LoadingConfiguration();      // line 5 activated
  void Working();                   // the run indicator
  void MessageDirectory(const std::string& directory);  // line 5 completed
  void ScanStarted();               // line 6 activated, its counter shown
  void Processed(std::int64_t processed);                // line 6 counter
  void Closing(std::int64_t sent, std::int64_t received);  // lines 6 to 9
  void Exiting();                   // the run indicator
};

}  // namespace wirepost

#endif  // WIREPOST_GATEWAY_GATEWAY_PANEL_H_
