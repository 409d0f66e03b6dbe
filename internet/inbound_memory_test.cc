// The memory that one delivery of a mail with a 50 MB attachment takes (or,
// with the argument "text", of a mail with a text of 50 MB), in a process of
// its own (a test process that ran other cases first would count their
// memory too): at most 32 MiB more than the message. It prints what it
// measured and exits 1 over the limit; under the sanitizers, whose shadow
// memory alone breaks any such limit, it measures nothing and says so.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <glib.h>

#include "internet/inbound_mail.h"
#include "internet/mime.h"

#if defined(__SANITIZE_ADDRESS__)
#define WIREPOST_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define WIREPOST_SANITIZED 1
#endif
#endif

namespace {

constexpr int kSkipped = 77;  // CTest's SKIP_RETURN_CODE

#ifndef WIREPOST_SANITIZED
constexpr std::uint64_t kMebibyte = 1 << 20;
constexpr std::uint64_t kLimitAboveMessage = 32 * kMebibyte;

// The peak resident size of this process (VmHWM), which, unlike getrusage,
// knows nothing of the process it was forked from.
std::uint64_t PeakResidentBytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::strtoull(line.c_str() + 6, nullptr, 10) * 1024;
  }
  return 0;
}

int Measure(bool text) {
  using namespace wirepost;
  // A base64 line of 57 bytes in 76 characters (just under 50 MB decoded), or
  // as many lines of text.
  const std::string line = text ? std::string("Some words of a very long text, in lines of 76 characters with a br") +
                                      "eak.\n"
                                : std::string(76, 'A') + "\n";
  const std::size_t lines = 50 * kMebibyte / 57;
  std::string mail =
      "From: sender@example.com\nTo: mike.waters@bbs.example.org\nSubject: The archive\n"
      "Date: Tue, 4 Mar 2025 12:00:00 +0000\nMIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=b\n\n"
      "--b\nContent-Type: text/plain\n\nSee the file.\n";
  mail += text ? "--b\nContent-Type: text/plain; charset=utf-8\n\n"
               : "--b\nContent-Type: application/zip; name=big.zip\nContent-Transfer-Encoding: base64\n\n";
  mail.reserve(mail.size() + lines * line.size() + 16);
  for (std::size_t i = 0; i < lines; ++i) mail += line;
  mail += "--b--\n";

  Settings settings;
  settings.internet.maxMessageSize = 4 * mail.size();
  GTimeZone* utc = g_time_zone_new_identifier("UTC");
  InboundMail inbound = ConvertInboundMail(mail, {}, settings, utc, {2025, 3, 4, 12, 0, 0});
  g_time_zone_unref(utc);
  const std::uint64_t peak = PeakResidentBytes();
  const bool listed = text || inbound.netmail.text.find("[Attachment not delivered: big.zip, application/zip, 50 MB]") !=
                                  std::string::npos;
  std::printf("peak %.1f MiB for a message of %.1f MiB (limit %.1f MiB)%s\n", double(peak) / kMebibyte,
              double(mail.size()) / kMebibyte, double(mail.size() + kLimitAboveMessage) / kMebibyte,
              listed ? "" : "; the attachment's line is missing");
  return listed && peak > 0 && peak <= mail.size() + kLimitAboveMessage ? 0 : 1;
}
#endif

}  // namespace

int main([[maybe_unused]] int argc, [[maybe_unused]] char** argv) {
#ifdef WIREPOST_SANITIZED
  std::puts("not measured under the sanitizers");
  return kSkipped;
#else
  return Measure(argc > 1 && std::string(argv[1]) == "text");
#endif
}
