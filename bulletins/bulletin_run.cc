/*
 * Loads the settings first, then the gateway lines for the bulletins.
 */
#include "bulletins/bulletin_run.h"

#include "console/settings.h"
#include "gateway/gateway_config.h"

namespace wirepost {

void BulletinRun() {
  LoadSettings();
  BulletinGatewayLines gateway = LoadBulletinGatewayLines();
  (void)gateway;
}

}  // namespace wirepost
