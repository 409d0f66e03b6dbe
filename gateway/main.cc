/*
 * Lets the command line be answered first and otherwise passes the gateway run to RunTrapped,
 * whose return value becomes the exit status.
 */
#include "console/error_exit.h"
#include "gateway/run.h"
#include "host/command_line.h"

namespace {

constexpr const char* kUsage =
    "Usage: wirepost [--help | --version]\n"
    "\n"
    "The Wirepost gateway: one pass over the Spitfire BBS's Internet mail\n"
    "conference. Callers' messages to Internet addresses become FidoNet netmail\n"
    "for the UUCP gateway node; mail from the Internet gets its addressee's name\n"
    "proper-cased. Run it from the gateway directory, as a step of the BBS's\n"
    "event batch or from cron; it takes no arguments for its work.\n"
    "\n"
    "It reads WIREPOST.CFG, WIREPOST.INI (optional) and WIREPOST.SIG (optional)\n"
    "in the current directory, and appends to WIREPOST.LOG there; a failed run\n"
    "says why in ERRORS.LOG.\n"
    "\n"
    "Documentation: WIREPOST.DOC and the wirepost(1) manual page.\n";

}  // namespace

int main(int argc, char** argv) {
  // A true result means that the command line has been dealt with, so the program ends before the
  // run writes its start line to the log.
  if (wirepost::AnswerCommandLine("wirepost", argc, argv, kUsage)) return 0;
  return wirepost::RunTrapped(wirepost::kGatewayProgramName, wirepost::GatewayRun);
}
