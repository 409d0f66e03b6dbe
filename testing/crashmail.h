// CrashMail (Debian's crashmail), a real FidoNet tosser, set up privately
// in a test's directory: it shows that a packet is one that the BBS's own
// tosser would take. The set-up is what a sysop writes for one uplink:
//
//   AKA            this system's address (the BBS)
//   NODE           the gateway node and its packet password; a packet from
//                  it with another password is not tossed
//   CHECKPKTDEST   a packet must be addressed to this system
//   NETMAIL        a *.msg area, for netmail to this system
//   AREA "BAD"     a *.msg area, for netmail CrashMail cannot place
//
// and no routes, so that netmail that CrashMail does not take for this
// system's lands in the bad area, with CrashMail's reason in its text,
// rather than in an outbound. Inbound, outbound, temporary files, the log
// and CrashMail's own state files all stay under the directory.
//
// What CrashMail does with a packet it refuses: it renames it in the
// inbound directory to NAME.bad and still ends with status 0.
#ifndef WIREPOST_TESTING_CRASHMAIL_H_
#define WIREPOST_TESTING_CRASHMAIL_H_

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "netmail/stored_message.h"
#include "testing/host_requirement.h"
#include "tools/fixtures/packet_fixture.h"

namespace wirepost::testing {

// Why CrashMail cannot toss on this machine (not installed, or it does not
// start); empty when it can.
std::string CrashMailUnavailable();

// Skips the running test when CrashMail cannot toss, saying why; fails it
// under CI instead, where the tossing must be shown (testing/host_requirement.h).
#define WIREPOST_REQUIRE_CRASHMAIL() WIREPOST_REQUIRE_HOST(::wirepost::testing::CrashMailUnavailable())

struct CrashMailSystem {
  fixtures::NodeAddress bbs{};      // this system
  fixtures::NodeAddress gateway{};  // the node whose packets it tosses
  std::string packetPassword{};     // up to 8 characters; empty for none
};

struct CrashMailToss {
  int status = 0;
  // What CrashMail said: its log lines of this run (the same lines it shows
  // on the console) and its standard error.
  std::string output;
};

// A stored message that CrashMail wrote into an area.
struct TossedMessage {
  std::filesystem::path file;
  StoredMessageHeader header;
  std::string text;  // after the header, up to the NUL that ends it
};

class CrashMail {
 public:
  // Lays out the configuration and its directories under directory, which
  // must exist. REQUIRES: a password of at most 8 characters without a
  // double quote, else std::invalid_argument.
  CrashMail(const std::filesystem::path& directory, const CrashMailSystem& system);

  // Where packets go to be tossed. CrashMail takes only names of eight
  // characters with the extension .pkt (in any case).
  const std::filesystem::path& inbound() const { return inbound_; }
  const std::filesystem::path& netmailArea() const { return netmailArea_; }
  const std::filesystem::path& badArea() const { return badArea_; }
  const std::filesystem::path& configFile() const { return configFile_; }

  // crashmail SETTINGS configFile TOSS: tosses every packet in inbound().
  // REQUIRES: CrashMailUnavailable() is empty.
  CrashMailToss Toss() const;

  // The n.msg files of an area, in number order.
  std::vector<TossedMessage> NetmailMessages() const;
  std::vector<TossedMessage> BadMessages() const;

  // The packets CrashMail refused: the names in inbound() that end in .bad.
  std::vector<std::filesystem::path> RefusedPackets() const;

 private:
  std::filesystem::path directory_, inbound_, netmailArea_, badArea_, configFile_, logFile_;
};

// A stored message as CrashMail leaves it. Throws std::runtime_error when
// the file is too short for a header.
TossedMessage ReadTossedMessage(const std::filesystem::path& file);

}  // namespace wirepost::testing

#endif  // WIREPOST_TESTING_CRASHMAIL_H_
