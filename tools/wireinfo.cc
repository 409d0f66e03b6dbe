// wireinfo: the sysop's read-only look at a Wirepost set-up. It never writes
// a file (a PNG picture only where asked to), so it is safe to run at any
// time beside the BBS and the gateway.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/command_line.h"
#include "host/cp437.h"
#include "host/fatal_error.h"
#include "host/host.h"
#include "host/settings.h"
#include "host/text.h"
#include "netmail/readable_message.h"
#include "tools/bulletin_preview.h"
#include "tools/conference_forecast.h"
#include "tools/gate_log_table.h"
#include "tools/config_check.h"
#include "tools/log_table.h"

namespace wirepost {
namespace {

constexpr const char* kUsage =
    "Usage: wireinfo COMMAND [FILE...]\n"
    "\n"
    "Shows a Wirepost set-up without changing it. Run it in the gateway\n"
    "directory (where WIREPOST.CFG and WIREPOST.INI are); FILEs may be host\n"
    "paths or DOS paths through the [Drives] of WIREPOST.INI.\n"
    "\n"
    "  conference        the conference as the gateway sees it, and what the\n"
    "                    next wirepost run will do with each message\n"
    "  netmail FILE...   decode stored netmail messages (n.MSG) and packets\n"
    "                    (XXXXXXXX.PKT)\n"
    "  log               WIREPOST.LOG as a table of runs, with the totals\n"
    "  gatelog           WIREGATE.LOG as a table of the Internet gateway's\n"
    "                    messages, with the totals\n"
    "  check             check the configuration set, naming every problem\n"
    "  bulletin FILE...  show .BBS or .CLR bulletins as a caller sees them\n"
    "  png FILE OUT.png  render a .BBS or .CLR bulletin as a PNG picture\n"
    "  --help, --version\n"
    "\n"
    "Exit status: 0 done, 1 a problem found or a file that cannot be read,\n"
    "2 a wrong command line. Documentation: wireinfo(1), WIREPOST.DOC.\n";

// Both values are promised in the usage text above and must change together with it.
constexpr int kExitProblem = 1;
constexpr int kExitUsage = 2;

// Writes by length, since a string_view need not end in a NUL and the text may hold one.
void Print(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); }

std::string Describe(const FatalError& e) {
  // Only configuration errors carry their own wording; the other kinds are reported by number.
  // Message and detail are both turned from code page 437 into UTF-8 for the terminal.
  std::string what = e.kind() == FatalError::Kind::kConfig ? Cp437ToUtf8(e.message())
                                                            : "run-time error " + std::to_string(e.number());
  return e.detail().empty() ? what : what + ": " + Cp437ToUtf8(e.detail());
}

// "C:\SF\X.BBS" or "\SF\X.BBS" go through the drive map, as the programs
// would open them; everything else is a path of this host, as the shell gave it.
bool IsDosPath(std::string_view name) {
  // The second test catches names with a drive but no backslash, such as "C:X.BBS". "SF/X.BBS"
  // meets neither test and stays a host path.
  return name.find('\\') != std::string_view::npos || (name.size() >= 2 && name[1] == ':');
}

std::string ReadWholeFile(std::string_view name) {
  if (!IsDosPath(name)) {
    std::ifstream in{std::string(name), std::ios::binary};
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (!in.good() && !in.eof()) RunTimeErrorExit(err::kFileNotFound, "cannot read " + std::string(name));
    if (!in.is_open()) RunTimeErrorExit(err::kFileNotFound, "cannot open " + std::string(name));
    return bytes;
  }
  // Denying nothing to others lets the BBS or the gateway keep using the file while it is read
  // here.
  host::File file = host::File::Open(name, host::Access::kRead, host::Sharing::kDenyNone,
                                     host::Disposition::kOpenExisting);
  std::string bytes(file.Size(), '\0');
  std::size_t got = file.ReadAt(0, std::span(reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size()));
  // The file may shrink between Size and ReadAt. Cutting the buffer to the bytes really read keeps
  // the zeros it was filled with out of the result; bytes added after Size are not read.
  bytes.resize(got);
  return bytes;
}

// Unlike ReadWholeFile, this opens the name through the host layer without looking at its form, so
// Run calls LoadSettings before it.
std::vector<std::string> ReadLines(std::string_view name) {
  host::File file = host::File::Open(name, host::Access::kRead, host::Sharing::kDenyNone,
                                     host::Disposition::kOpenExisting);
  host::LineReader reader(file);
  std::vector<std::string> lines;
  while (!reader.AtEnd()) lines.push_back(reader.ReadLine());
  return lines;
}

// The files named on the command line may be DOS paths; a bad or missing
// WIREPOST.INI then only means there is no drive map.
void InstallDrivesIfAny() {
  try {
    // Called for its side effect, the drive map; the settings it returns are dropped.
    LoadSettings();
  } catch (const FatalError&) {
  }
}

// Runs show on the files in order and goes on after a failure, so one bad file does not hide the
// others. The status only ever moves from 0 to kExitProblem: with a bad file first and a good one
// second, the result is still 1.
int ForEachFile(const std::vector<std::string_view>& files, int (*show)(std::string_view)) {
  if (files.empty()) {
    std::fputs("wireinfo: name at least one file\n", stderr);
    return kExitUsage;
  }
  InstallDrivesIfAny();
  int status = 0;
  for (std::string_view file : files) {
    try {
      if (show(file) != 0) status = kExitProblem;
    } catch (const FatalError& e) {
      std::fprintf(stderr, "wireinfo: %s: %s\n", std::string(file).c_str(), Describe(e).c_str());
      status = kExitProblem;
    }
  }
  return status;
}

int ShowNetmail(std::string_view file) {
  std::string bytes = ReadWholeFile(file);
  std::string name = AsciiUpper(file);
  // The name alone picks the decoder, in either letter case: "6597b2d8.pkt" is read as a packet,
  // and a name with another ending as a stored message. Both decoders return an empty optional for
  // bytes they cannot take, which is reported below.
  std::optional<std::string> shown = name.ends_with(".PKT") ? DecodePacket(bytes) : DecodeNetmail(bytes);
  if (!shown) {
    std::fprintf(stderr, "wireinfo: %s: %zu bytes, %s\n", std::string(file).c_str(), bytes.size(),
                 name.ends_with(".PKT") ? "not a FidoNet packet" : "too short for a stored message");
    return kExitProblem;
  }
  Print("---- " + std::string(file) + " (" + std::to_string(bytes.size()) + " bytes)\n" + *shown);
  return 0;
}

// Has no failure status of its own; a file that cannot be read surfaces as a FatalError, which
// ForEachFile reports.
int ShowBulletin(std::string_view file) {
  Print(BulletinForTerminal(ReadWholeFile(file)));
  return 0;
}

// Commands that take files are handled first. The check on files after them then covers the
// remaining commands at once, so a new command with file arguments belongs above it.
int Run(std::string_view command, const std::vector<std::string_view>& files) {
  if (command == "netmail") return ForEachFile(files, ShowNetmail);
  if (command == "bulletin") return ForEachFile(files, ShowBulletin);
  if (command == "png") {
    if (files.size() != 2) {
      std::fputs("wireinfo: png needs a bulletin and the name of the picture to write\n", stderr);
      return kExitUsage;
    }
    if (!CanRenderPng()) {
      // Called with empty arguments just for the text it returns, the reason why this build cannot
      // draw. Asking before the bulletin is read gives that reason even if the file is missing.
      std::fprintf(stderr, "wireinfo: %s\n", RenderBulletinPng({}, {}).c_str());
      return kExitProblem;
    }
    InstallDrivesIfAny();
    // An empty string means success. The bulletin may be a DOS path, hence the drive map first;
    // the picture's name is handed on as it was typed.
    std::string error = RenderBulletinPng(ReadWholeFile(files[0]), std::string(files[1]));
    if (!error.empty()) {
      std::fprintf(stderr, "wireinfo: %s\n", error.c_str());
      return kExitProblem;
    }
    return 0;
  }
  if (!files.empty()) {
    std::fprintf(stderr, "wireinfo: %s takes no file names\n", std::string(command).c_str());
    return kExitUsage;
  }
  if (command == "check") {
    // LoadSettings is not called first, as it is for the commands below: its FatalError would end
    // the run at the first fault in WIREPOST.INI, where this command lists them all.
    ConfigCheck check = CheckConfigurationSet();
    Print(ConfigCheckText(check));
    return check.problems.empty() ? 0 : kExitProblem;
  }
  if (command == "conference") {
    Settings settings = LoadSettings();
    Print(ConferenceForecastText(ForecastConference(settings.gateway)));
    return 0;
  }
  if (command == "log") {
    // The result is not needed, but a bad WIREPOST.INI stops the command here, as the FatalError
    // goes up to main. InstallDrivesIfAny would swallow it.
    LoadSettings();
    Print(LogTableText(TabulateLog(ReadLines("WIREPOST.LOG"))));
    return 0;
  }
  if (command == "gatelog") {
    LoadSettings();
    Print(GateLogTableText(TabulateGateLog(ReadLines(kGateLogFile))));
    return 0;
  }
  std::fprintf(stderr, "wireinfo: unknown command \"%s\"; try wireinfo --help\n", std::string(command).c_str());
  return kExitUsage;
}

}  // namespace
}  // namespace wirepost

int main(int argc, char** argv) {
  // Must come before the count of arguments and before Run, which would take --help for an unknown
  // command.
  if (wirepost::AnswerCommandLine("wireinfo", argc, argv, wirepost::kUsage)) return 0;
  if (argc < 2) {
    std::fputs(wirepost::kUsage, stderr);
    return wirepost::kExitUsage;
  }
  // Needs argc of at least 2, which the test above ensures; with exactly 2 the range is empty. The
  // views point into argv, which outlives them.
  std::vector<std::string_view> files(argv + 2, argv + argc);
  try {
    return wirepost::Run(argv[1], files);
  } catch (const wirepost::FatalError& e) {
    std::fprintf(stderr, "wireinfo: %s\n", wirepost::Describe(e).c_str());
    return wirepost::kExitProblem;
  }
}
