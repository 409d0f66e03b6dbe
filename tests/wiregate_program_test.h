// The gateway directory that the wiregate tests run the real program in, the
// mail system it hands mail to (a shell script of the test's own), and the
// netmail files it reads, built from the stored message's table. Shared by
// the plain runs and the runs of the fault-injecting build.
#ifndef WIREPOST_TESTS_WIREGATE_PROGRAM_TEST_H_
#define WIREPOST_TESTS_WIREGATE_PROGRAM_TEST_H_

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testing/run_program.h"
#include "testing/temp_dir.h"
#include "tools/fixtures/files.h"

namespace wirepost::wiregate_test {

namespace fs = std::filesystem;
using fixtures::ReadBytes;
using fixtures::WriteBytes;
using fixtures::WriteTextFile;

inline bool Contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

inline std::string Word(unsigned v) { return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }

inline unsigned WordAt(std::string_view bytes, std::size_t offset) {
  return static_cast<unsigned char>(bytes[offset]) | static_cast<unsigned char>(bytes[offset + 1]) << 8;
}

// A fixed-width text field: cut, or padded with NULs.
inline std::string Field(std::string text, std::size_t width) {
  text.resize(width, '\0');
  return text;
}

// The bytes of a stored message (n.MSG), by the format's table:
//   0 fromUserName 36, 36 toUserName 36, 72 subject 72, 144 dateTime 20,
//   164 timesRead, destNode, origNode, cost, origNet, destNet, destZone,
//   origZone, destPoint, origPoint, replyTo, attribute, nextReply (words),
//   190 the text.
// The defaults are a netmail as wirepost writes it for the gateway 1:1/31
// from the BBS 1:234/567: private, kill/sent, local.
struct Netmail {
  std::string fromName = "Mike Waters";
  std::string subject = "Lunch";
  std::string text{};
  unsigned destNet = 1, destNode = 31;
  unsigned attribute = 0x0001 | 0x0080 | 0x0100;
};

inline constexpr unsigned kAttrSent = 0x0008;

inline std::string StoredMessage(const Netmail& m) {
  return Field(m.fromName, 36) + Field("UUCP", 36) + Field(m.subject, 72) + Field("21 Dec 95  10:11:12", 20) +
         Word(0) + Word(m.destNode) + Word(567) + Word(0) + Word(234) + Word(m.destNet) + Word(0) + Word(0) +
         Word(0) + Word(0) + Word(0) + Word(m.attribute) + Word(0) + m.text;
}

// The text of a netmail for the gateway: its INTL line, the "To: " line, an
// empty line and the body lines, each ended by CR.
inline std::string GatewayText(const std::string& address, const std::vector<std::string>& lines,
                               const std::string& intl = "1:1/31 1:234/567") {
  std::string text = "\x01INTL " + intl + "\rTo: " + address + "\r\r";
  for (const std::string& line : lines) text += line + "\r";
  return text;
}

inline Netmail ToAddress(const std::string& address, const std::string& subject,
                         const std::vector<std::string>& lines = {"Hello,", "see you."}) {
  return {.subject = subject, .text = GatewayText(address, lines)};
}

// The host's mail system as the test plays it: a shell script that records
// every call in calls/N (N counting from 1, taken with mkdir, which only one
// process wins): "args" with the arguments, each ended by a NUL, "input"
// with its standard input, and "accepted" when it ends with status 0. It
// ends with the status in "status" unless "statuses" holds a line
// "recipient status" for its last argument; the status "kill" ends it by
// SIGKILL. "journal" gets "begin N" and "end N" around each call, and with
// "pause" it sleeps that many seconds in between, so that calls that overlap
// show in the journal; with "hold" the first call waits until "release" is
// there (or the test's directory is gone).
class SendmailStandIn {
 public:
  explicit SendmailStandIn(const fs::path& dir) : dir_(dir) {
    fs::create_directories(dir_ / "calls");
    WriteBytes(dir_ / "status", "0\n");
    const std::string d = "'" + testing::Utf8(dir_) + "'";
    WriteBytes(dir_ / "sendmail",
               "#!/bin/sh\n"
               "d=" + d + "\n"
               "n=1\n"
               "while ! mkdir \"$d/calls/$n\" 2>/dev/null; do n=$((n + 1)); done\n"
               "echo \"begin $n\" >> \"$d/journal\"\n"
               "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$d/calls/$n/args\"\n"
               "cat > \"$d/calls/$n/input\"\n"
               "for a in \"$@\"; do last=$a; done\n"
               "status=$(cat \"$d/status\")\n"
               "if [ -f \"$d/statuses\" ]; then\n"
               "  while read -r who what; do [ \"$who\" = \"$last\" ] && status=$what; done < \"$d/statuses\"\n"
               "fi\n"
               "if [ -f \"$d/pause\" ]; then sleep \"$(cat \"$d/pause\")\"; fi\n"
               "if [ -f \"$d/hold\" ] && [ \"$n\" = 1 ]; then\n"
               "  while [ ! -f \"$d/release\" ] && [ -d \"$d\" ]; do sleep 0.02; done\n"
               "fi\n"
               "echo \"end $n\" >> \"$d/journal\"\n"
               "case $status in\n"
               "  kill) kill -KILL $$ ;;\n"
               "  0) : > \"$d/calls/$n/accepted\" ;;\n"
               "  *) echo \"stand-in says no ($status) to <$last>\" >&2 ;;\n"
               "esac\n"
               "exit \"$status\"\n");
    fs::permissions(dir_ / "sendmail", fs::perms::owner_all);
  }

  // The Sendmail setting: the script and a word of its own, which must come
  // before "-f".
  std::string Command() const { return testing::Utf8(dir_ / "sendmail") + " -oi"; }
  void ExitWith(const std::string& status) { WriteBytes(dir_ / "status", status + "\n"); }
  void ExitWithFor(const std::string& recipient, const std::string& status) {
    std::string lines = fs::exists(dir_ / "statuses") ? ReadBytes(dir_ / "statuses") : "";
    WriteBytes(dir_ / "statuses", lines + recipient + " " + status + "\n");
  }
  void ForgetStatuses() { fs::remove(dir_ / "statuses"); }
  void PauseInEachCall(const std::string& seconds) { WriteBytes(dir_ / "pause", seconds + "\n"); }
  void HoldTheFirstCall() { WriteBytes(dir_ / "hold", ""); }
  void ReleaseTheFirstCall() { WriteBytes(dir_ / "release", ""); }

  struct Call {
    std::vector<std::string> args;
    std::string input;
    bool accepted = false;
    std::string Recipient() const { return args.empty() ? "" : args.back(); }
  };
  std::vector<Call> Calls() const {
    std::vector<Call> calls;
    for (int n = 1; fs::exists(dir_ / "calls" / std::to_string(n)); ++n) {
      const fs::path call = dir_ / "calls" / std::to_string(n);
      Call c;
      std::string args = fs::exists(call / "args") ? ReadBytes(call / "args") : "";
      for (std::size_t at = 0, nul; (nul = args.find('\0', at)) != std::string::npos; at = nul + 1) {
        c.args.push_back(args.substr(at, nul - at));
      }
      c.input = fs::exists(call / "input") ? ReadBytes(call / "input") : "";
      c.accepted = fs::exists(call / "accepted");
      calls.push_back(std::move(c));
    }
    return calls;
  }
  // How many times the mail system took a mail for each recipient.
  std::map<std::string, int> Accepted() const {
    std::map<std::string, int> taken;
    for (const Call& c : Calls()) taken[c.Recipient()] += c.accepted;
    return taken;
  }
  std::string Journal() const { return fs::exists(dir_ / "journal") ? ReadBytes(dir_ / "journal") : ""; }

 private:
  fs::path dir_;
};

// Where the BBS gets its Internet mail: packets in INBOUND, or stored
// messages in BBSMAIL.
enum class Form { kPacket, kStoredMessage };

// A gateway directory: WIREPOST.CFG (the BBS 1:234/567, the gateway 1:1/31,
// the gateway's own netmail directory C:\OUTBOUND), WIREPOST.INI with drive
// C: on the directory itself and [Internet] for the domain bbs.example.org,
// the stand-in as Sendmail, the sysop "Gate Keeper" and the form's
// directory. The mail system's stand-in lives beside it, outside the
// gateway directory.
class GatewayDirectory {
 public:
  explicit GatewayDirectory(Form form = Form::kPacket, const std::vector<std::string>& moreSettings = {})
      : root_(work_.path() / "gate"), sendmail_(work_.path() / "mail") {
    fs::create_directories(root_ / "OUTBOUND");
    fs::create_directories(root_ / FormDirectory(form));
    WriteTextFile(root_ / "WIREPOST.CFG",
                  {"Sample BBS", "C:\\SF", "7", "1:234/567", "1:1/31", "", "yes", "C:\\OUTBOUND", "UUCP"});
    form_ = form;
    WriteSettings(moreSettings);
  }

  static const char* FormDirectory(Form form) { return form == Form::kPacket ? "INBOUND" : "BBSMAIL"; }

  void WriteSettings(const std::vector<std::string>& moreSettings, const std::string& sendmail = "") {
    std::vector<std::string> lines = {"[Drives]", "C = .", "[Internet]", "Domain = bbs.example.org",
                                      "Sendmail = " + (sendmail.empty() ? sendmail_.Command() : sendmail),
                                      "Sysop = Gate Keeper",
                                      form_ == Form::kPacket ? "Inbound = C:\\INBOUND" : "Netmail = C:\\BBSMAIL"};
    lines.insert(lines.end(), moreSettings.begin(), moreSettings.end());
    WriteTextFile(root_ / "WIREPOST.INI", lines);
  }

  const fs::path& path() const { return root_; }
  fs::path operator/(const std::string& name) const { return root_ / name; }
  fs::path FormPath() const { return root_ / FormDirectory(form_); }
  SendmailStandIn& sendmail() { return sendmail_; }
  const fs::path& work() const { return work_.path(); }

  void PutNetmail(const std::string& name, const Netmail& netmail) {
    WriteBytes(root_ / "OUTBOUND" / name, StoredMessage(netmail));
  }

  testing::ProgramOutcome Run(const std::vector<std::string>& args, const fs::path& input = {},
                              const char* exe = WIREGATE_EXE,
                              const std::vector<std::pair<std::string, std::string>>& environment = {}) const {
    testing::ProgramOptions options{.args = args, .environment = environment, .inputFile = input};
    // The dates of Internet mail are read in the host's zone.
    options.environment.push_back({"TZ", "UTC"});
    return testing::RunProgram(exe, root_, options);
  }
  testing::ProgramOutcome Send(const char* exe = WIREGATE_EXE,
                               const std::vector<std::pair<std::string, std::string>>& environment = {}) const {
    return Run({"send"}, {}, exe, environment);
  }
  // Writes the mail to a file beside the gateway directory and runs
  // wiregate receive on it.
  testing::ProgramOutcome Receive(const std::string& mail, const std::vector<std::string>& options = {},
                                  const char* exe = WIREGATE_EXE,
                                  const std::vector<std::pair<std::string, std::string>>& environment = {}) const {
    const fs::path input = work_.path() / "mail.eml";
    WriteBytes(input, mail);
    std::vector<std::string> args = {"receive"};
    args.insert(args.end(), options.begin(), options.end());
    return Run(args, input, exe, environment);
  }

  std::string Log() const { return fs::exists(root_ / "WIREGATE.LOG") ? ReadBytes(root_ / "WIREGATE.LOG") : ""; }

  // The MSGID state of a gateway that runs: the serial of the clock (1/32
  // seconds since 1970, modulo 2^32). Without it each run starts past the
  // lead that a lost state must assume and waits for the clock.
  void WriteCurrentMsgidState() const {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
    char state[16];
    std::snprintf(state, sizeof state, "%08X\r\n", static_cast<unsigned>(ms * 32 / 1000));
    WriteBytes(root_ / "WIREGATE.MID", state);
  }

 private:
  testing::TempDir work_;
  fs::path root_;
  SendmailStandIn sendmail_;
  Form form_ = Form::kPacket;
};

// The regular files of a directory by name (none when it is missing).
inline std::map<std::string, std::string> Files(const fs::path& dir) {
  std::map<std::string, std::string> files;
  if (!fs::is_directory(dir)) return files;
  for (const auto& e : fs::directory_iterator(dir)) {
    if (e.is_regular_file()) files[testing::Utf8(e.path().filename())] = ReadBytes(e.path());
  }
  return files;
}

inline std::vector<std::string> Names(const fs::path& dir) {
  std::vector<std::string> names;
  if (!fs::is_directory(dir)) return names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(testing::Utf8(e.path().filename()));
  std::sort(names.begin(), names.end());
  return names;
}

// A mail as a mail system hands it over, LF line ends.
inline std::string InternetMail(const std::string& subject, const std::string& body = "See you at noon.\n") {
  return "From: John Doe <jdoe@example.com>\n"
         "To: mike.waters@bbs.example.org\n"
         "Subject: " + subject + "\n"
         "Date: Mon, 21 Dec 2026 10:00:00 +0000\n"
         "Message-ID: <reply-1@example.com>\n"
         "\n" + body;
}

inline const std::regex kPacketName("[0-9A-F]{8}\\.PKT");
inline const std::regex kMessageName("[1-9][0-9]*\\.MSG");

}  // namespace wirepost::wiregate_test

#endif  // WIREPOST_TESTS_WIREGATE_PROGRAM_TEST_H_
