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
// A malformed line, an unknown section or key, a key given twice or a key
// outside any section is a configuration error.
#ifndef WIREPOST_HOST_SETTINGS_H_
#define WIREPOST_HOST_SETTINGS_H_

#include <cstdint>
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

struct Settings {
  host::DriveMap drives;
  GatewaySettings gateway;
};

// REQUIRES: lines are the file's lines without their line ends.
Settings ParseSettings(const std::vector<std::string>& lines);

// Reads WIREPOST.INI when it exists (defaults otherwise) and installs its
// drive map. Call once at start-up, before any DOS path is opened.
Settings LoadSettings();

}  // namespace wirepost

#endif  // WIREPOST_HOST_SETTINGS_H_
