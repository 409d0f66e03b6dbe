/*
 * Checks the configuration files, largely by running the programs' own parsers and loaders on
 * them, and gathers what fails in problems instead of stopping at the first error; notes takes
 * what is merely worth telling. CheckSettings has to run first, because it installs the drive map
 * for the DOS paths that the later checks look up. Within one file, steps that need a value are
 * skipped once loading that value has failed.
 */
#include "tools/config_check.h"

#include <functional>
#include <optional>

#include "bulletins/mail_tips.h"
#include "gateway/message_base.h"
#include "host/cp437.h"
#include "host/dos_path.h"
#include "host/fatal_error.h"
#include "host/host.h"
#include "host/settings.h"
#include "netmail/gateway_config.h"

namespace wirepost {
namespace {

constexpr std::size_t kGatewayConfigLines = 9;
constexpr std::size_t kBulletinConfigLines = 4;
constexpr std::size_t kFewestTips = 2;

// A configuration error brings its own message, the other kinds only a number: number 62 with the
// detail "X" reads "run-time error 62 (X)".
std::string Describe(const FatalError& e) {
  std::string what = e.kind() == FatalError::Kind::kConfig
                         ? e.message()
                         : "run-time error " + std::to_string(e.number());
  return e.detail().empty() ? what : what + " (" + e.detail() + ")";
}

// Runs one check of the programs' own, which ends by throwing; the problem
// goes to the list and the checking goes on.
bool Try(ConfigCheck& check, const std::string& where, const std::function<void()>& step) {
  // Only a FatalError becomes a problem; any other exception passes through to the caller. The
  // result false tells the caller to skip steps that build on this one.
  try {
    step();
    return true;
  } catch (const FatalError& e) {
    check.problems.push_back(where + ": " + Describe(e));
  }
  return false;
}

// An empty result means that there is nothing to check and that any problem is already on the
// list, so callers simply return. An empty file gives an empty vector instead. When reading fails
// part way, the lines read so far are dropped.
std::optional<std::vector<std::string>> ReadLines(ConfigCheck& check, const char* name, bool required) {
  if (!host::FileExists(name)) {
    if (required) check.problems.push_back(std::string(name) + ": missing");
    return std::nullopt;
  }
  std::vector<std::string> lines;
  if (!Try(check, name, [&] {
        host::File file = host::File::Open(name, host::Access::kRead, host::Sharing::kDenyNone,
                                           host::Disposition::kOpenExisting);
        host::LineReader reader(file);
        while (!reader.AtEnd()) lines.push_back(reader.ReadLine());
      })) {
    return std::nullopt;
  }
  return lines;
}

// Every line on its own under its section line, so that each bad line is
// named; then the whole file, for what only the whole shows (a key twice).
Settings CheckSettings(ConfigCheck& check) {
  std::optional<std::vector<std::string>> lines = ReadLines(check, kSettingsFile, false);
  if (!lines) {
    check.notes.push_back("WIREPOST.INI: none, so DOS paths are used as they stand");
    return {};
  }
  const std::size_t before = check.problems.size();
  std::string section;
  for (std::size_t i = 0; i < lines->size(); ++i) {
    const std::string& line = (*lines)[i];
    std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == ';' || line[first] == '#') continue;
    // A section line, or a line before the first section, is parsed by itself. Any other line gets
    // its section line in front, since the parser sees nothing else of the file here.
    std::vector<std::string> alone = {line};
    if (line[first] == '[') {
      section = line;
    } else if (!section.empty()) {
      alone = {section, line};
    }
    try {
      ParseSettings(alone, SettingsReader::kInternetGateway);
    } catch (const FatalError& e) {
      std::string detail = e.detail();
      // The parser numbers the lines it was given; name the file's line.
      std::size_t colon = detail.find(": ");
      check.problems.push_back(std::string(kSettingsFile) + " line " + std::to_string(i + 1) +
                               (colon == std::string::npos ? ": " + detail : detail.substr(colon)));
    }
  }
  Settings settings;
  // Skipped when a single line has failed, as the whole file would only report that error again.
  if (check.problems.size() == before) Try(check, kSettingsFile, [&] { settings = ParseSettings(*lines, SettingsReader::kInternetGateway); });
  // After any problem the drive map is not installed, and the caller gets default settings.
  if (check.problems.size() != before) return {};
  host::InstallDriveMap(settings.drives);
  return settings;
}

void CheckDirectory(ConfigCheck& check, const std::string& where, const std::string& dosDirectory) {
  // The listing itself is thrown away; only a failure to make it matters.
  Try(check, where, [&] { host::ListDirectory(dosDirectory); });
}

void CheckGatewayConfig(ConfigCheck& check) {
  std::optional<std::vector<std::string>> lines = ReadLines(check, kGatewayConfigFile, true);
  if (!lines) return;
  const std::size_t before = check.problems.size();
  if (lines->size() < kGatewayConfigLines) {
    check.problems.push_back("WIREPOST.CFG: " + std::to_string(lines->size()) +
                             " lines, the gateway needs nine (run-time error 62)");
  }
  lines->resize(std::max(lines->size(), kGatewayConfigLines));
  const char* illegal[] = {kIllegalAddressLine4, kIllegalAddressLine5};
  // n is the line number as the sysop counts: for n = 5 the address is at index 4 and its message
  // at index 1 of illegal.
  for (std::size_t n : {4u, 5u}) {
    if (!ParseFidoAddress((*lines)[n - 1])) {
      check.problems.push_back("WIREPOST.CFG line " + std::to_string(n) + ": \"" + illegal[n - 4] +
                               "\": " + (*lines)[n - 1]);
    }
  }
  if (check.problems.size() != before) return;
  // Only when the file loads as the gateway loads it can the BBS's files be
  // looked for.
  GatewayConfig config;
  if (!Try(check, "WIREPOST.CFG", [&] { config = LoadGatewayConfig(); })) return;
  check.notes.push_back("conference " + config.conference + ", " + config.ownAddressText + " to the UUCP gateway " +
                        config.gatewayAddressText);
  MessageBase base;
  // The three file names below are built from base, so nothing more can be checked without it.
  if (!Try(check, "WIREPOST.CFG line 2 (SFNODE.DAT)",
           [&] { base = MessageBase{FindMessageDirectory(config.spitfireDir), config.conference}; })) {
    return;
  }
  check.notes.push_back("message directory " + Cp437ToUtf8(base.directory));
  for (const std::string& file : {base.HeaderFileName(), base.TextFileName(), base.IndexFileName()}) {
    // One Try for each file, so that a missing header file does not hide a missing text or index
    // file.
    Try(check, "WIREPOST.CFG line 3 (" + Cp437ToUtf8(file) + ")", [&] {
      if (!host::FileExists(file)) RunTimeErrorExit(err::kFileNotFound, "missing: " + file);
    });
  }
  CheckDirectory(check, "WIREPOST.CFG line 8 (netmail directory)", config.netmailDir);
}

void CheckBulletinConfig(ConfigCheck& check) {
  std::optional<std::vector<std::string>> lines = ReadLines(check, "WIRESTAT.CFG", true);
  if (!lines) return;
  if (lines->size() < kBulletinConfigLines) {
    check.problems.push_back("WIRESTAT.CFG: " + std::to_string(lines->size()) +
                             " lines, the bulletin generator needs four (run-time error 62)");
  }
  // Only the first two lines name bulletins; a shorter file is checked as far as it goes.
  for (std::size_t n = 1; n <= std::min<std::size_t>(2, lines->size()); ++n) {
    // The bulletins' directory: the name is cut at its first "." and the
    // file name follows the last "\".
    std::string base = (*lines)[n - 1].substr(0, (*lines)[n - 1].find('.'));
    std::size_t slash = base.rfind('\\');
    if (slash == std::string::npos) continue;  // in the gateway directory
    std::string directory = base.substr(0, slash);
    // "C:\BULL\NEWS.BBS" gives "C:\BULL", but "C:\NEWS.BBS" leaves "C:" and "\NEWS.BBS" leaves
    // nothing. Both get their backslash back to mean the root, since "C:" alone is the current
    // directory of that drive in DOS.
    if (directory.empty() || (directory.size() == 2 && directory[1] == ':')) directory += "\\";
    CheckDirectory(check, "WIRESTAT.CFG line " + std::to_string(n) + " (bulletin directory)", directory);
  }
}

void CheckMailTips(ConfigCheck& check) {
  std::optional<std::vector<std::string>> lines = ReadLines(check, kMailTipsFile, true);
  if (!lines) return;
  std::size_t tips = 0;
  // A tip is counted by a backslash in the first column; other lines, even indented ones, do not
  // count.
  for (const std::string& line : *lines) tips += !line.empty() && line[0] == '\\' ? 1 : 0;
  check.notes.push_back("MAILTIPS.TXT: " + std::to_string(tips) + " tips");
  if (tips < kFewestTips) {
    check.problems.push_back("MAILTIPS.TXT: " + std::to_string(tips) +
                             " tips; keep at least two, each on a line that begins with \\");
  }
}

}  // namespace

ConfigCheck CheckConfigurationSet() {
  ConfigCheck check;
  // The returned settings are not needed here; the call is made for its problems and for the drive
  // map.
  CheckSettings(check);
  CheckGatewayConfig(check);
  CheckBulletinConfig(check);
  CheckMailTips(check);
  if (!host::FileExists("WIREPOST.LOG")) {
    // A note and not a problem, so a new installation without a log can still end with "No
    // problems found."
    check.notes.push_back("WIREPOST.LOG: none yet; wirestat needs a complete gateway run first");
  }
  return check;
}

std::string ConfigCheckText(const ConfigCheck& check) {
  std::string out;
  for (const std::string& note : check.notes) out += "  " + note + "\n";
  for (const std::string& problem : check.problems) out += "PROBLEM: " + problem + "\n";
  out += check.problems.empty() ? "No problems found.\n"
                                : std::to_string(check.problems.size()) + " problem" +
                                      (check.problems.size() == 1 ? "" : "s") + " found.\n";
  return out;
}

}  // namespace wirepost
