// Callers hear about mail that could not be sent: every n.MSG that wiregate
// send moves to BAD becomes a netmail to its sender, from the gateway and
// signed by the sysop, that says why in plain words, names the address and
// quotes the first lines of the message. One that has no sender name goes
// to the sysop.
#ifndef WIREPOST_INTERNET_NOTICE_H_
#define WIREPOST_INTERNET_NOTICE_H_

#include <string>
#include <string_view>
#include <vector>

#include "host/date_time.h"
#include "internet/bbs_delivery.h"
#include "netmail/stored_message.h"

namespace wirepost {

inline constexpr std::string_view kNoticeSubjectPrefix = "Not sent: ";
inline constexpr std::size_t kQuotedLines = 10;

// Why a message was not sent, in the log's words and in the caller's.
struct Refusal {
  std::string reason{};      // for WIREGATE.LOG
  std::string plainWords{};  // for the caller
};

Refusal BrokenFile(std::string detail);
Refusal NoMailbox(std::string_view address);
Refusal NoSenderAddress(std::string detail);
Refusal MailLoop(std::string detail);
Refusal RefusedByMailSystem(std::string detail);
Refusal TooLarge(std::uint64_t size, std::uint64_t limit);

// header and body: what could be read of the message (either may be empty).
BbsNetmail NoticeFor(const StoredMessageHeader& header, std::string_view address,
                     const std::vector<std::string>& body, const Refusal& refusal, std::string_view sysop,
                     const DateTime& now);

}  // namespace wirepost

#endif  // WIREPOST_INTERNET_NOTICE_H_
