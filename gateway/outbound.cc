/*
 * Takes one message out of the message base and prepares it for the netmail writer.
 * ExtractOutgoingMessage reads the header strings, strips control bytes from the names and
 * subject, and has RewriteAddress turn To-name and subject into the final address and subject. It
 * then creates the body file, writes the "To: " line and appends the message text piece by piece.
 * The returned tempFileName tells the writer which file to read and delete.
 */
#include "gateway/outbound.h"

#include <algorithm>

#include "host/host.h"
#include "host/text.h"

namespace wirepost {
namespace {

constexpr std::string_view kFaxPrefix = "@FAX";
constexpr std::string_view kNewsPrefix = "@NEWS";
constexpr std::string_view kRemotePrinter = "remote.printer";
constexpr std::string_view kTempPrefix = "WPST";

bool StartsWithUpperCased(std::string_view text, std::string_view prefix) {
  // Only the text is upper-cased, so the prefix must be given in capitals; "@fax" then matches
  // "@FAX". A text shorter than the prefix compares unequal.
  return AsciiUpper(text.substr(0, prefix.size())) == prefix;
}

// Text before and after the first blank; after is empty when there is none.
std::pair<std::string, std::string> SplitAtBlank(std::string_view text) {
  // Only the first blank is dropped; more blanks stay at the start of the second part.
  std::size_t blank = text.find(' ');
  if (blank == std::string_view::npos) return {std::string(text), ""};
  return {std::string(text.substr(0, blank)), std::string(text.substr(blank + 1))};
}

}  // namespace

std::string ReversedDialling(std::string_view number) {
  std::string out;
  for (auto it = number.rbegin(); it != number.rend(); ++it) {
    if (IsAsciiDigit(*it)) {
      out += *it;
      out += '.';
    }
  }
  return out;
}

RewrittenAddress RewriteAddress(std::string_view toName, std::string_view subject,
                                const GatewaySettings& settings) {
  std::string a(toName);
  std::string s(subject);

  if (StartsWithUpperCased(s, kFaxPrefix)) {
    if (s.find(' ') != std::string::npos) {
      s = SplitAtBlank(s).second;
      if (s.find(' ') == std::string::npos) {
        a = "remote.printer." + a + "@" + ReversedDialling(s) + settings.faxServiceDomain;
        s.clear();
      } else {
        auto [number, rest] = SplitAtBlank(s);
        a = "remote.printer." + a + "/NA@" + ReversedDialling(number) + settings.faxServiceDomain;
        s = rest;
      }
    }
    std::replace(a.begin(), a.end(), ' ', '_');
  }

  if (StartsWithUpperCased(s, kNewsPrefix)) {
    s = SplitAtBlank(s).second;
    // Done before the domain is added, so the domain keeps its dots. Unlike the fax step, this one
    // adds no "@" of its own; it must come with the setting.
    std::replace(a.begin(), a.end(), '.', '-');
    a += settings.newsGatewayDomain;
  }

  if (!s.empty() && ((s[0] == '@' && a.find('@') == std::string::npos) ||
                     (s[0] == '!' && a.find('!') == std::string::npos))) {
    auto [head, rest] = SplitAtBlank(s);
    a += head;
    s = rest;
  }

  // Fax addresses keep their case, which preserves the recipient's name as typed.
  if (!a.starts_with(kRemotePrinter)) a = AsciiLower(a);
  return {a, s};
}

std::string WithoutControlBytes(std::string_view text) {
  std::string out;
  for (char c : text) {
    // Where char is signed, bytes from 128 up would be negative and fall below 32; the cast keeps
    // accented letters.
    unsigned char b = static_cast<unsigned char>(c);
    if (b >= 32 && b != 127) out += c;
  }
  return out;
}

OutgoingMessage ExtractOutgoingMessage(HeaderFile& headers, std::uint64_t record,
                                       const MessageBase& base, const GatewaySettings& settings) {
  OutgoingMessage message;
  message.dateTime = ReadHeaderString(headers, record, kDateTimeOffset);
  // Cleaned before the rewrite, because the address goes into the "To: " line below.
  message.sender = WithoutControlBytes(ReadHeaderString(headers, record, kFromNameOffset));
  std::string toName = WithoutControlBytes(ReadHeaderString(headers, record, kToNameOffset));
  std::string subject = WithoutControlBytes(ReadHeaderString(headers, record, kSubjectOffset));
  RewrittenAddress rewritten = RewriteAddress(toName, subject, settings);
  message.address = std::move(rewritten.address);
  message.subject = std::move(rewritten.subject);

  host::File text = host::File::OpenSharedReadWrite(base.TextFileName());
  // Takes the lowest free number: with WPST1 present the file is WPST2.
  for (unsigned n = 1;; ++n) {
    message.tempFileName = std::string(kTempPrefix) + std::to_string(n);
    if (!host::FileExists(message.tempFileName)) break;
  }
  // No file of that name is there, in any case: it is made as it is named,
  // without looking through the directory for it again. Registered until
  // the netmail writer deletes it.
  host::RemoveOnInterrupt(message.tempFileName, false);
  host::File body = host::File::Open(message.tempFileName, host::Access::kWrite,
                                     host::Sharing::kDenyNone, host::Disposition::kCreateNew);
  body.Write("To: " + message.address + "\r\n\r\n");
  ReadMessageText(text, ReadHeaderWord(headers, record, kFirstBlockOffset),
                  ReadHeaderWord(headers, record, kBlockCountOffset),
                  [&](std::string_view piece) { body.Write(piece); });
  // Closed before returning, because the netmail writer opens the file again by name.
  body.Close();
  text.Close();
  return message;
}

}  // namespace wirepost
