// The gateway's whole run: one unattended pass over one conference.
#ifndef WIREPOST_GATEWAY_RUN_H_
#define WIREPOST_GATEWAY_RUN_H_

namespace wirepost {

inline constexpr const char* kGatewayProgramName = "WIREPOST";

// Runs in the working directory; ends by returning or by a FatalError.
void GatewayRun();

}  // namespace wirepost

#endif  // WIREPOST_GATEWAY_RUN_H_
