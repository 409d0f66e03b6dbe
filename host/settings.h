// WIREPOST.INI: the optional settings file in the working directory, read by
// both programs. It holds what a program on the host needs and the DOS
// original never did; without it every behaviour is the default.
//
// The usual INI form of BBS software: "[Section]" lines, "key = value" lines,
// whole-line comments beginning with ";" or "#", section names and keys
// case-insensitive, blanks around names and values ignored. A value is the
// rest of its line (there are no comments after a value). Lines may end in
// CR LF or LF.
//
//   [Drives]        one key per DOS drive letter: the host directory that the
//   C = /srv/bbs    emulator mounts as that drive (relative to the working
//                   directory when not absolute)
//
//   [Gateway]
//   FaxServiceDomain = tpc.int                  the remote-printing service
//   NewsGatewayDomain = @news-gateway.invalid   the mail-to-news gateway, with its "@"
//   NetmailNameCase = upper                     "lower" writes n.msg for host tossers
//   FirstMessageNumber = 1                      where the search for a free n.MSG begins
//   Kludges = MSGID TZUTC CHRS                  extra kludge lines, any of the three
//   PointGateway = no                           "yes" addresses a gateway that is a point
//   ExportSemaphore = C:\FD\BINKD.NOW           touched after a run that exported mail
//
//   [Internet]                                  wiregate's, the gateway node of its own
//   Domain = bbs.example.org                    the callers' mail domain (wiregate needs it)
//   Sendmail = /usr/sbin/sendmail -oi           the mail system's command, split on blanks
//   Sysop = Sysop                               signs notices, gets postmaster's mail
//   KeepSent = no                               "yes" keeps a sent n.MSG as n.SNT
//   Inbound = C:\FD\INBOUND                     where Internet mail goes as packets, or
//   Netmail = C:\FD\NETMAIL                     as n.MSG (one of the two)
//   PacketPassword = secret                     up to 8 characters
//   MaxMessageSize = 10M                        larger mail is refused (K and M: 1024s)
//   MaxTextSize = 32K                           a longer text is cut
//
//   [Aliases]                                   local part = BBS name, for Internet mail
//   jdoe = John Doe
//
// A malformed line, an unknown section or key, a key given twice or a key
// outside any section is a configuration error. The values of [Internet]
// and [Aliases] are checked only by the programs that use them, so that a
// mistake there never stops the DOS programs. A UTF-8 byte-order mark before
// the first line (Windows Notepad writes one) is skipped.
#ifndef WIREPOST_HOST_SETTINGS_H_
#define WIREPOST_HOST_SETTINGS_H_

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "host/dos_path.h"

namespace wirepost {

inline constexpr const char* kSettingsFile = "WIREPOST.INI";

struct GatewaySettings {
  std::string faxServiceDomain = "tpc.int";
  std::string newsGatewayDomain = "@news-gateway.invalid";
  bool lowerCaseNetmailNames = false;
  std::uint32_t firstMessageNumber = 1;
  bool msgidKludge = false;
  bool tzutcKludge = false;
  bool chrsKludge = false;
  bool pointGateway = false;
  std::string exportSemaphore{};  // a DOS path; empty: none
};

struct InternetSettings {
  std::string domain{};  // empty: not given
  std::vector<std::string> sendmail{"/usr/sbin/sendmail", "-oi"};
  std::string sysop = "Sysop";
  bool keepSent = false;
  std::string inbound{};  // DOS paths; at most one of the two is given
  std::string netmail{};
  std::string packetPassword{};
  std::uint64_t maxMessageSize = 10 * 1024 * 1024;
  std::uint64_t maxTextSize = 32 * 1024;
};

// The longest BBS name that fits the name fields of a packet and a .MSG.
inline constexpr std::size_t kMostBbsNameLength = 35;
inline constexpr std::size_t kMostPacketPasswordLength = 8;

struct Settings {
  host::DriveMap drives;
  GatewaySettings gateway;
  InternetSettings internet;
  // Local parts in upper case, as the keys are compared, to BBS names.
  std::map<std::string, std::string> aliases;
};

// Who reads the file: the DOS programs take [Internet] and [Aliases] as
// they stand; the Internet gateway (and the sysop's check) takes them apart.
enum class SettingsReader { kDosPrograms, kInternetGateway };

// REQUIRES: lines are the file's lines without their line ends.
Settings ParseSettings(const std::vector<std::string>& lines,
                       SettingsReader reader = SettingsReader::kDosPrograms);

// Reads WIREPOST.INI when it exists (defaults otherwise) and installs its
// drive map. Call once at start-up, before any DOS path is opened.
Settings LoadSettings(SettingsReader reader = SettingsReader::kDosPrograms);

}  // namespace wirepost

#endif  // WIREPOST_HOST_SETTINGS_H_
