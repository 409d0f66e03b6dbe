#include "bulletins/bulletin_panel.h"

// The screen comes with the console's status panel; until then the panel
// shows nothing, and the run's order of calls is already the panel's.
namespace wirepost {

void BulletinPanel::Open() {}
void BulletinPanel::Started() {}
void BulletinPanel::OperatingSystem() {}
void BulletinPanel::Multitasker() {}
void BulletinPanel::Share() {}
void BulletinPanel::Working() {}
void BulletinPanel::ScanningLog() {}
void BulletinPanel::LogScanned() {}
void BulletinPanel::AsciiStarted() {}
void BulletinPanel::AsciiDone() {}
void BulletinPanel::AnsiStarted() {}
void BulletinPanel::AnsiDone() {}
void BulletinPanel::RipStarted() {}
void BulletinPanel::Stopped() {}
void BulletinPanel::Exiting() {}

}  // namespace wirepost
