/*
 * Gives the command line the first say and starts the bulletin run only when nothing was answered
 * there. The run goes through RunTrapped, whose result becomes the exit status.
 */
#include "bulletins/run.h"
#include "console/error_exit.h"
#include "host/command_line.h"

namespace {

constexpr const char* kUsage =
    "Usage: wirestat [--help | --version]\n"
    "\n"
    "The Wirepost bulletin generator: turns the gateway's log into bulletins\n"
    "for the BBS's callers, \"Internet E-mail Activity\" and \"Internet E-mail\n"
    "Tips\", each as .BBS, .CLR and .RIP. Run it from the gateway directory\n"
    "after wirepost; it takes no arguments for its work.\n"
    "\n"
    "It reads WIREPOST.CFG (lines 1 to 4), WIRESTAT.CFG, WIREPOST.LOG,\n"
    "MAILTIPS.TXT and WIREPOST.INI (optional) in the current directory, and\n"
    "writes the bulletins that WIRESTAT.CFG names; a failed run says why in\n"
    "ERRORS.LOG.\n"
    "\n"
    "Documentation: WIRESTAT.DOC and the wirestat(1) manual page.\n";

}  // namespace

int main(int argc, char** argv) {
  if (wirepost::AnswerCommandLine("wirestat", argc, argv, kUsage)) return 0;
  // The lambda picks the BulletinRun overload without a parameter, the one that seeds its own
  // generator from the clock.
  return wirepost::RunTrapped(wirepost::kBulletinProgramName, [] { wirepost::BulletinRun(); });
}
