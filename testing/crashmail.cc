/*
 * Runs the real crashmail program in a private directory and reads back what it left there. The
 * constructor writes the directories and the configuration, a test puts packets into inbound(),
 * Toss runs the program on them, and NetmailMessages, BadMessages and RefusedPackets then list the
 * results from disk. The object holds only paths, so each listing shows the files as they are at
 * the time of the call.
 */
#include "testing/crashmail.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <stdexcept>

#include "testing/run_program.h"
#include "tools/fixtures/files.h"

namespace wirepost::testing {
namespace {

namespace fs = std::filesystem;

// Debian installs it on the PATH; a build from source may be elsewhere on it.
std::optional<fs::path> FindCrashMail() {
  // getenv gives null when PATH is not set, and a string_view must not be made from null.
  const char* path = std::getenv("PATH");
  std::string_view dirs = path != nullptr ? path : "";
  while (!dirs.empty()) {
    const std::size_t colon = dirs.find(':');
    const std::string_view dir = dirs.substr(0, colon);
    dirs = colon == std::string_view::npos ? std::string_view{} : dirs.substr(colon + 1);
    // An empty entry means the current directory to a shell; here it is passed over.
    if (dir.empty()) continue;
    const fs::path candidate = fs::path(dir) / "crashmail";
    // X_OK also holds for a directory that may be searched, so the file type is tested too. The
    // first match in PATH order wins.
    if (::access(candidate.c_str(), X_OK) == 0 && fs::is_regular_file(candidate)) return candidate;
  }
  return std::nullopt;
}

const fs::path& CrashMailProgram() {
  // Searched once per process: a later change of PATH has no effect. An empty path stands for "not
  // found".
  static const fs::path program = FindCrashMail().value_or(fs::path{});
  return program;
}

// The point is written even when it is 0: zone 1, net 234, node 567 gives 1:234/567.0.
std::string AddressText(const fixtures::NodeAddress& a) {
  return std::to_string(a.zone) + ":" + std::to_string(a.net) + "/" + std::to_string(a.node) + "." +
         std::to_string(a.point);
}

std::string Quoted(const fs::path& path) { return "\"" + path.string() + "\""; }

// The numbered *.msg files of an area, in number order; CrashMail writes
// lower-case names, and nothing else in an area counts as a message.
std::vector<TossedMessage> AreaMessages(const fs::path& area) {
  // Sorted by number and not by name, since as text "10.msg" would come before "9.msg".
  std::vector<std::pair<unsigned long, fs::path>> numbered;
  for (const fs::directory_entry& entry : fs::directory_iterator(area)) {
    const std::string name = entry.path().filename().string();
    const std::size_t dot = name.find('.');
    // The first dot counts, so "1.2.msg" has the ending ".2.msg" and is passed over. A name that
    // starts with the dot has no number for stoul to read.
    if (dot == 0 || dot == std::string::npos || name.substr(dot) != ".msg") continue;
    // Needed before stoul, which throws on "abc" and would take "12a" as 12.
    if (!std::all_of(name.begin(), name.begin() + static_cast<std::ptrdiff_t>(dot),
                     [](char c) { return c >= '0' && c <= '9'; })) {
      continue;
    }
    numbered.emplace_back(std::stoul(name.substr(0, dot)), entry.path());
  }
  std::sort(numbered.begin(), numbered.end());
  std::vector<TossedMessage> messages;
  for (const auto& [number, file] : numbered) messages.push_back(ReadTossedMessage(file));
  return messages;
}

}  // namespace

std::string CrashMailUnavailable() {
  // The program is tried once, and each later call in the process gets the same answer.
  static const std::string why = [] () -> std::string {
    // Must come first, as the steps below run the path that was found.
    if (CrashMailProgram().empty()) {
      return "crashmail is not on the PATH (install the Debian package crashmail)";
    }
    // VERSION reads no configuration: it shows only that the program starts.
    const ProgramOutcome outcome =
        RunProgram(CrashMailProgram().string(), fs::temp_directory_path(), {.args = {"VERSION"}});
    if (outcome.status != 0) {
      return CrashMailProgram().string() + " VERSION ended with status " + std::to_string(outcome.status) +
             ": " + outcome.stderrText;
    }
    return {};
  }();
  return why;
}

// The other paths are built from directory_, which must therefore stay the first member declared:
// members are initialised in the order of their declaration. Making it absolute keeps the paths
// valid when the program runs from another working directory.
CrashMail::CrashMail(const fs::path& directory, const CrashMailSystem& system)
    : directory_(fs::absolute(directory)),
      inbound_(directory_ / "inbound"),
      netmailArea_(directory_ / "netmail"),
      badArea_(directory_ / "bad"),
      configFile_(directory_ / "crashmail.prefs"),
      logFile_(directory_ / "crashmail.log") {
  // Refused before anything is created on disk. The password goes between double quotes on the
  // NODE line, where a quote of its own would end it early.
  if (system.packetPassword.size() > fixtures::kPacketPasswordWidth ||
      system.packetPassword.find('"') != std::string::npos) {
    throw std::invalid_argument("a CrashMail packet password has at most 8 characters and no quote");
  }
  const fs::path outbound = directory_ / "outbound";
  const fs::path temp = directory_ / "temp";
  // create_directory makes only the last part of a path, so directory_ itself must exist. A
  // directory that is already there keeps its contents.
  for (const fs::path& dir : {inbound_, netmailArea_, badArea_, outbound, temp}) fs::create_directory(dir);

  // Both areas carry the same address as the AKA line, so the three are built from one string.
  const std::string aka = AddressText(system.bbs);
  // CrashMail wants absolute paths: it runs packers and writes flow files
  // from other directories.
  const std::vector<std::string> lines = {
      "SYSOP \"Sysop\"",
      "LOGFILE " + Quoted(logFile_),
      "LOGLEVEL 5",  // everything but the debugging lines
      "DUPEFILE " + Quoted(directory_ / "crashmail.dupes") + " 200",
      "DUPEMODE BAD",
      "LOOPMODE LOG+BAD",
      "DEFAULTZONE " + std::to_string(system.bbs.zone),
      "INBOUND " + Quoted(inbound_),
      "OUTBOUND " + Quoted(outbound),
      "TEMPDIR " + Quoted(temp),
      "CREATEPKTDIR " + Quoted(temp),
      "PACKETDIR " + Quoted(outbound),
      "STATSFILE " + Quoted(directory_ / "crashmail.stats"),
      "CHECKPKTDEST",
      "AKA " + aka,
      "DOMAIN \"FidoNet\"",
      "NODE " + AddressText(system.gateway) + " \"\" \"" + system.packetPassword + "\"",
      "NETMAIL \"NETMAIL\" " + aka + " MSG " + Quoted(netmailArea_),
      "AREA \"BAD\" " + aka + " MSG " + Quoted(badArea_),
  };
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  fixtures::WriteBytes(configFile_, text);
}

CrashMailToss CrashMail::Toss() const {
  // The log grows over the tosses of a test; this run's lines are the new ones.
  const std::uintmax_t logBefore = fs::exists(logFile_) ? fs::file_size(logFile_) : 0;
  // A failed run does not throw: its status and standard error go into the result for the test to
  // judge.
  const ProgramOutcome outcome = RunProgram(CrashMailProgram().string(), directory_,
                                            {.args = {"SETTINGS", configFile_.string(), "TOSS"}});
  CrashMailToss toss;
  toss.status = outcome.status;
  // A run that ended before it wrote anything may leave no log; the output is then the standard
  // error alone.
  if (fs::exists(logFile_)) {
    const std::string log = fixtures::ReadBytes(logFile_);
    // With 500 bytes before and 800 after, the last 300 are this run's. A log that is now shorter
    // was started afresh and is taken whole, as substr throws when the start lies past the end.
    toss.output = log.size() >= logBefore ? log.substr(logBefore) : log;
  }
  toss.output += outcome.stderrText;
  return toss;
}

std::vector<TossedMessage> CrashMail::NetmailMessages() const { return AreaMessages(netmailArea_); }

std::vector<TossedMessage> CrashMail::BadMessages() const { return AreaMessages(badArea_); }

std::vector<fs::path> CrashMail::RefusedPackets() const {
  std::vector<fs::path> refused;
  for (const fs::directory_entry& entry : fs::directory_iterator(inbound_)) {
    // extension() is the part from the last dot on, and the comparison is case-sensitive.
    if (entry.path().extension() == ".bad") refused.push_back(entry.path());
  }
  // A directory_iterator gives no fixed order; sorting lets a test compare the list directly.
  std::sort(refused.begin(), refused.end());
  return refused;
}

TossedMessage ReadTossedMessage(const fs::path& file) {
  const std::string bytes = fixtures::ReadBytes(file);
  std::optional<StoredMessageHeader> header = ReadStoredMessageHeader(bytes);
  // Thrown before the substr below, whose start therefore lies at most at the end: a file of
  // exactly 190 bytes gives an empty text.
  if (!header) throw std::runtime_error(file.string() + " is too short for a stored message");
  std::string text = bytes.substr(kNetmailHeaderSize);
  // The kludge lines and the CRs stay in the text; SplitMessageText can take it apart.
  text = text.substr(0, text.find('\0'));
  return {file, *header, text};
}

}  // namespace wirepost::testing
