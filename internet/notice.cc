/*
 * Words the reasons for which a message is not sent and builds the netmail that tells its sender.
 * The small builders pair a short reason for the log with a sentence for the caller; NoticeFor
 * takes such a pair with what is known of the message and lays out the text, with CR as its line
 * end. It sends nothing itself.
 */
#include "internet/notice.h"

#include "host/text.h"
#include "internet/mail_text.h"
#include "netmail/packet.h"

namespace wirepost {
namespace {

constexpr std::size_t kQuoteWidth = kBbsTextWidth - 2;  // after "> "

}  // namespace

// The detail goes into both texts, so it has to make sense to a caller too.
Refusal BrokenFile(std::string detail) {
  return {detail, "The message file is damaged (" + detail + "), so it could not be read."};
}

Refusal NoMailbox(std::string_view address) {
  return {"not a valid mailbox: " + std::string(address),
          "\"" + std::string(address) +
              "\" is not an Internet mail address. An address has a name, \"@\" and a domain, such as "
              "jdoe@example.com."};
}

Refusal NoSenderAddress(std::string detail) {
  return {detail, "No Internet address can be made of your name (" + detail + ")."};
}

Refusal MailLoop(std::string detail) {
  return {"mail loop: " + detail,
          "The message looks like Internet mail sent back out to the Internet (" + detail +
              "), so the gateway did not send it: that is how mail loops begin."};
}

Refusal RefusedByMailSystem(std::string detail) {
  return {"refused: " + detail, "The mail system refused the message (" + detail + ")."};
}

Refusal TooLarge(std::uint64_t size, std::uint64_t limit) {
  return {"too large: " + std::to_string(size) + " bytes, over MaxMessageSize",
          "The message has " + std::to_string(size) + " bytes; the gateway sends at most " +
              std::to_string(limit) + "."};
}

// The plain words are taken as UTF-8 and converted, while the header, address and body count as
// code page 437 and are only stripped of controls.
BbsNetmail NoticeFor(const StoredMessageHeader& header, std::string_view address,
                     const std::vector<std::string>& body, const Refusal& refusal, std::string_view sysop,
                     const DateTime& now) {
  std::string caller = WithoutControls(header.fromUserName);
  caller = std::string(TrimTrailingBlanks(caller));
  // A notice to an Internet address would only go round the loop again.
  bool toCaller = caller.find_first_not_of(' ') != std::string::npos && caller.find('@') == std::string::npos;
  std::string text = "Your message";
  if (!address.empty()) text += " to " + WithoutControls(address);
  text += " could not be sent.\r\r";
  // Controls go before wrapping, so a CR inside a detail can neither break a line nor upset the
  // width.
  for (const std::string& line : WrapLine(WithoutControls(Cp437FromUtf8(refusal.plainWords)), kBbsTextWidth)) {
    text += line + "\r";
  }
  // When the sysop gets the notice instead, this line is what tells whose message it was.
  if (!toCaller) text += "\rFrom: " + (caller.empty() ? std::string("(no name)") : caller) + "\r";
  std::size_t quoted = 0;
  for (const std::string& line : body) {
    if (quoted == kQuotedLines) break;
    if (quoted == 0) text += "\rThe message began:\r";
    // Long lines are cut, not wrapped, so that ten quoted lines never take more than ten on the
    // screen.
    text += "> " + WithoutControls(line).substr(0, kQuoteWidth) + "\r";
    ++quoted;
  }
  text += "\r-- " + std::string(sysop) + ", for the Internet gateway\r";
  return {.fromUserName = std::string(sysop),
          .toUserName = toCaller ? caller : std::string(sysop),
          .subject = std::string(kNoticeSubjectPrefix) + WithoutControls(header.subject),
          .when = now,
          .replyAddress = {},
          .text = text};
}

}  // namespace wirepost
