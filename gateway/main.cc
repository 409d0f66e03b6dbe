#include "console/error_exit.h"
#include "gateway/gateway_run.h"

int main() { return wirepost::InstallErrorTrap(wirepost::kGatewayProgramName, wirepost::GatewayRun); }
