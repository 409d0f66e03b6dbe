// wiregate receive: Internet mail becomes netmail for the BBS. Run by the
// host's mail system as a delivery program for one message on standard
// input, or over a Maildir that such a program fills (each message of new/
// moved to cur/ marked seen once its netmail is on disk, or deleted).
//
// Exit statuses, as a mail system reads them: 0 delivered; 65 a message
// over MaxMessageSize ("message too large for the BBS" on standard error,
// which the mail system returns to the sender); 75 whenever the netmail
// cannot be written, so that the mail system keeps the message and tries
// again. A message that is malformed is delivered as well as it can be read.
#ifndef WIREPOST_INTERNET_RECEIVE_RUN_H_
#define WIREPOST_INTERNET_RECEIVE_RUN_H_

#include "internet/command.h"

namespace wirepost {

// sendmail's "the input data was incorrect" (EX_DATAERR).
inline constexpr int kExitTooLarge = 65;
inline constexpr const char* kTooLargeWords = "message too large for the BBS";
inline constexpr const char* kNoInboundForm = "No Inbound or Netmail in [Internet] of WIREPOST.INI";

int ReceiveRun(const WiregateCommand& command);

}  // namespace wirepost

#endif  // WIREPOST_INTERNET_RECEIVE_RUN_H_
