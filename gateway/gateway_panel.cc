#include "gateway/gateway_panel.h"

// The screen comes with the console's status panel; until then the panel
// shows nothing, and the run's order of calls is already the panel's.
namespace wirepost {

void GatewayPanel::Open() {}
void GatewayPanel::Started() {}
void GatewayPanel::OperatingSystem() {}
void GatewayPanel::Multitasker() {}
void GatewayPanel::Share() {}
void GatewayPanel::LoadingConfiguration() {}
void GatewayPanel::Working() {}
void GatewayPanel::MessageDirectory(const std::string&) {}
void GatewayPanel::ScanStarted() {}
void GatewayPanel::Processed(std::int64_t) {}
void GatewayPanel::Closing(std::int64_t, std::int64_t) {}
void GatewayPanel::Exiting() {}

}  // namespace wirepost
