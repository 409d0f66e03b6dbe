// Internet mail of any bytes through the conversion for the BBS, and what no
// mail may do to a netmail checked on each result: a control byte in a name,
// the subject or REPLYADDR, one in the text but its CR line ends (no SOH can
// start a kludge line), a field past its size, a line past the screen. The
// first bytes, up to a NUL, are also the envelope's recipient and sender.
#include <glib.h>

#include <cstdlib>
#include <string>

#include "fuzz/fuzz_files.h"
#include "internet/inbound_mail.h"
#include "internet/mime.h"
#include "netmail/packet.h"

namespace {

constexpr std::size_t kMostEnvelope = 64;

void Require(bool holds) {
  if (!holds) std::abort();
}

bool HasControlBytes(std::string_view text, bool crAllowed) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) < 32 && !(crAllowed && c == '\r')) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace wirepost;
  static GTimeZone* utc = g_time_zone_new_identifier("UTC");
  static const Settings settings = [] {
    Settings s;
    s.internet.maxTextSize = 4096;
    s.aliases["JDOE"] = "John Doe";
    return s;
  }();
  std::string_view bytes = fuzz::Bytes(data, size);
  Envelope envelope;
  std::size_t nul = bytes.substr(0, kMostEnvelope).find('\0');
  if (nul != std::string_view::npos) {
    envelope.recipient = std::string(bytes.substr(0, nul / 2));
    envelope.sender = std::string(bytes.substr(nul / 2, nul - nul / 2));
  }
  InboundMail mail = ConvertInboundMail(bytes, envelope, settings, utc, {2025, 3, 4, 12, 0, 0});
  const BbsNetmail& n = mail.netmail;
  Require(!n.toUserName.empty() && n.toUserName.size() <= kPackedNameLength);
  Require(n.fromUserName.size() <= kPackedNameLength && n.subject.size() <= kPackedSubjectLength);
  Require(n.replyAddress.size() <= kMostReplyAddressLength);
  Require(!HasControlBytes(n.toUserName, false) && !HasControlBytes(n.fromUserName, false));
  Require(!HasControlBytes(n.subject, false) && !HasControlBytes(n.replyAddress, false));
  Require(!n.text.empty() && n.text.back() == '\r' && !HasControlBytes(n.text, true));
  Require(n.text.size() <= settings.internet.maxTextSize + 100);
  for (std::size_t at = 0; at < n.text.size();) {
    std::size_t cr = n.text.find('\r', at);
    Require(cr - at <= kBbsTextWidth);
    at = cr + 1;
  }
  Require(n.when.month >= 1 && n.when.month <= 12 && n.when.day >= 1 && n.when.day <= 31 && n.when.hour < 24);
  BbsNameFor(bytes.substr(0, kMostEnvelope), settings.aliases, "Sysop");
  return 0;
}
