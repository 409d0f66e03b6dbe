#include "bulletins/bulletin_run.h"
#include "console/error_exit.h"

int main() {
  return wirepost::InstallErrorTrap(wirepost::kBulletinProgramName, [] { wirepost::BulletinRun(); });
}
