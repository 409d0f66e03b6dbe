/*
 * Turns a netmail already read by ReadOutboundNetmail into an envelope sender, an envelope
 * recipient and the text of a MIME message. Compose settles both addresses first and gives a
 * refusal if either fails; only then does it fill in headers, date, id and body and write the
 * message out. A composer holds one message object with one text part and overwrites them on each
 * call, so two calls on the same composer must not overlap. The free functions keep no state of
 * their own and can be called alone.
 */
#include "internet/outbound_mail.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "host/command_line.h"
#include "host/text.h"
#include "internet/mail_text.h"

namespace wirepost {
namespace {

constexpr std::array<std::string_view, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
// RFC 5322's limit on a line; a longer one needs a transfer encoding.
constexpr std::size_t kMostLineLength = 998;
constexpr std::size_t kHashDigits = 32;

// Without the cast, a byte such as 0xC3 is negative where char is signed and would count as below
// 128. An empty text is ASCII.
bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 128; });
}

// Letters, digits and "-" stand as they are, every other byte as "=XX": no
// two texts give the same result, and none holds a ".".
std::string Escaped(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (IsAsciiLetter(c) || IsAsciiDigit(c) || c == '-') {
      out += c;
    } else {
      // Room for "=", two digits and the closing NUL. The cast keeps a high byte at two digits; a
      // negative char would print as FFFFFFxx and be cut off.
      char hex[4];
      std::snprintf(hex, sizeof hex, "=%02X", static_cast<unsigned char>(c));
      out += hex;
    }
  }
  return out;
}

// Gives -1 for an empty text or one with a non-digit, which the range checks in NetmailDate then
// reject. The fields passed in have at most two characters, so the int cannot overflow.
int Number(std::string_view digits) {
  if (digits.empty() || !std::all_of(digits.begin(), digits.end(), IsAsciiDigit)) return -1;
  int value = 0;
  for (char c : digits) value = value * 10 + (c - '0');
  return value;
}

}  // namespace

std::optional<std::string> RecipientMailbox(std::string_view address) {
  std::string a(address);
  if (a.find('@') == std::string::npos) {
    // The split is at the first "!", so "a!b!user" becomes "b!user@a". An address that has an "@"
    // never gets here and keeps its "!" as part of the local name.
    std::size_t bang = a.find('!');
    if (bang != std::string::npos) a = a.substr(bang + 1) + "@" + a.substr(0, bang);
  }
  StartMimeLibrary();
  GObjectPtr<InternetAddressList> list(internet_address_list_parse(nullptr, a.c_str()));
  if (!list || internet_address_list_length(list.get()) != 1) return std::nullopt;
  // Borrowed from the list, as is the text of its address, which is why addr is a copy: it has to
  // outlive the list.
  InternetAddress* parsed = internet_address_list_get_address(list.get(), 0);
  if (!INTERNET_ADDRESS_IS_MAILBOX(parsed)) return std::nullopt;
  InternetAddressMailbox* mailbox = INTERNET_ADDRESS_MAILBOX(parsed);
  std::string addr = internet_address_mailbox_get_addr(mailbox);
  // The parser makes the best of anything; a mailbox is only what it
  // read whole, with something on both sides of its "@".
  if (addr != a || mailbox->at <= 0 || static_cast<std::size_t>(mailbox->at) + 1 >= addr.size()) return std::nullopt;
  return addr;
}

// Reads fixed columns: day at 0, month at 3, year at 7, time at 11. The size is tested before any
// index is used, and whatever follows the 19th character is ignored. Month names must match in
// case.
std::optional<DateTime> NetmailDate(std::string_view t) {
  // "21 Dec 95  10:11:12": day, month, year, two blanks, the time.
  if (t.size() < 19 || t[2] != ' ' || t[6] != ' ' || t[9] != ' ' || t[10] != ' ' || t[13] != ':' || t[16] != ':') {
    return std::nullopt;
  }
  auto month = std::find(kMonths.begin(), kMonths.end(), t.substr(3, 3));
  int day = Number(TrimTrailingBlanks(t.substr(0, 2)).substr(t[0] == ' ' ? 1 : 0));
  int year = Number(t.substr(7, 2));
  int hour = Number(t.substr(11, 2)), minute = Number(t.substr(14, 2)), second = Number(t.substr(17, 2));
  // Day 31 passes for every month here; Compose finds out whether the calendar has the day.
  if (month == kMonths.end() || day < 1 || day > 31 || year < 0 || hour < 0 || hour > 23 || minute < 0 ||
      minute > 59 || second < 0 || second > 59) {
    return std::nullopt;
  }
  year += year < 50 ? 2000 : 1900;
  return DateTime{year, static_cast<int>(month - kMonths.begin()) + 1, day, hour, minute, second};
}

std::string MessageIdFor(const OutboundNetmail& netmail, std::string_view fileBytes, std::string_view domain) {
  std::string local;
  std::string_view msgid = netmail.msgid;
  if (!msgid.empty()) {
    // The last blank divides origin from serial: "1:234/567 0000abcd" gives
    // "0000abcd.1=3A234=2F567". Escaped never emits a ".", so the one put between them marks the
    // border and different pairs cannot run together.
    std::size_t blank = msgid.rfind(' ');
    std::string_view origin = blank == std::string_view::npos ? std::string_view{} : msgid.substr(0, blank);
    std::string_view serial = blank == std::string_view::npos ? msgid : msgid.substr(blank + 1);
    local = Escaped(serial) + "." + Escaped(origin);
  } else {
    // "_" never stands in the form above.
    GString8 hash(g_compute_checksum_for_data(G_CHECKSUM_SHA256, reinterpret_cast<const guchar*>(fileBytes.data()),
                                              fileBytes.size()));
    // Keeps the first 32 of the 64 hex digits of a SHA-256.
    local = "h_" + std::string(hash.get()).substr(0, kHashDigits);
  }
  return local + "@" + std::string(domain);
}

OutboundComposer::OutboundComposer(std::string_view domain, GTimeZone* zone) : domain_(domain) {
  StartMimeLibrary();
  // Takes a reference of its own, so the caller may release its zone while the composer lives on.
  zone_.reset(zone != nullptr ? g_time_zone_ref(zone) : g_time_zone_new_local());
  message_.reset(g_mime_message_new(TRUE));
  part_.reset(g_mime_text_part_new_with_subtype("plain"));
  std::string agent = "Wirepost/" + std::string(ProgramVersion()) + " (wiregate)";
  // The same for every mail, so it is set once here and Compose leaves it alone.
  g_mime_object_set_header(GMIME_OBJECT(message_.get()), "User-Agent", agent.c_str(), nullptr);
  // The message holds its own reference to the part; part_ keeps another so that Compose can
  // refill the part in place.
  g_mime_message_set_mime_part(message_.get(), GMIME_OBJECT(part_.get()));
}

Composition OutboundComposer::Compose(const OutboundNetmail& netmail, std::string_view fileBytes,
                                      const DateTime& now) {
  // Both refusals return before the shared message is touched.
  std::string local = LocalPartFromName(netmail.header.fromUserName);
  if (local.empty()) {
    return {std::nullopt, "no mailbox name can be made of the sender name " +
                              MailTextFromCp437(netmail.header.fromUserName)};
  }
  std::string sender = local + "@" + domain_;
  std::optional<std::string> recipient = RecipientMailbox(MailTextFromCp437(netmail.address));
  if (!recipient) return {std::nullopt, "not a valid mailbox: " + MailTextFromCp437(netmail.address)};

  // Every header the last mail had is given again, so none of it stays.
  GMimeMessage* message = message_.get();
  // The list belongs to the message. It must be cleared before the add, or From: would gather the
  // senders of earlier mails; the To: list below works the same way.
  InternetAddressList* fromList = g_mime_message_get_from(message);
  internet_address_list_clear(fromList);
  GObjectPtr<InternetAddressMailbox> from(INTERNET_ADDRESS_MAILBOX(
      internet_address_mailbox_new(MailTextFromCp437(netmail.header.fromUserName).c_str(), sender.c_str())));
  internet_address_set_charset(INTERNET_ADDRESS(from.get()), "utf-8");
  internet_address_list_add(fromList, INTERNET_ADDRESS(from.get()));
  InternetAddressList* toList = g_mime_message_get_to(message);
  internet_address_list_clear(toList);
  GObjectPtr<InternetAddress> to(internet_address_mailbox_new(nullptr, recipient->c_str()));
  internet_address_list_add(toList, to.get());
  g_mime_message_set_subject(message, MailTextFromCp437(netmail.header.subject).c_str(), "utf-8");

  // A date the netmail gives but no calendar has (31 Feb) is the time of
  // sending too.
  DateTime when = NetmailDate(netmail.header.dateTime).value_or(now);
  // GLib gives null for a day that does not exist, so the next two lines fall back to now and,
  // should that be no valid date either, to the clock.
  GDateTimePtr date(g_date_time_new(zone_.get(), when.year, when.month, when.day, when.hour, when.minute,
                                    when.second));
  if (!date) date.reset(g_date_time_new(zone_.get(), now.year, now.month, now.day, now.hour, now.minute, now.second));
  if (!date) date.reset(g_date_time_new_now(zone_.get()));
  g_mime_message_set_date(message, date.get());
  g_mime_message_set_message_id(message, MessageIdFor(netmail, fileBytes, domain_).c_str());

  std::string body;
  bool longLine = false;
  for (const std::string& line : netmail.body) {
    std::string text = MailTextFromCp437(line);
    // Counted in UTF-8 bytes after conversion and without the line end. The flag matters only for
    // an ASCII body: a line of 998 still goes as 7bit, one of 999 makes the whole body
    // quoted-printable.
    longLine = longLine || text.size() > kMostLineLength;
    body += text;
    body += '\n';
  }
  GMimeTextPart* part = part_.get();
  GObjectPtr<GMimeStream> content(g_mime_stream_mem_new_with_buffer(body.data(), body.size()));
  // DEFAULT says that the stored bytes are not encoded yet. The encoding set on the part below is
  // the one applied when the message is written out.
  GObjectPtr<GMimeDataWrapper> wrapper(g_mime_data_wrapper_new_with_stream(content.get(), GMIME_CONTENT_ENCODING_DEFAULT));
  g_mime_part_set_content(GMIME_PART(part), wrapper.get());
  const bool ascii = IsAscii(body);
  // Charset and encoding are set for each mail, since the part still carries those of the mail
  // before.
  g_mime_text_part_set_charset(part, ascii ? "us-ascii" : "utf-8");
  g_mime_part_set_content_encoding(GMIME_PART(part), ascii && !longLine ? GMIME_CONTENT_ENCODING_7BIT
                                                                        : GMIME_CONTENT_ENCODING_QUOTEDPRINTABLE);
  return {OutboundMail{sender, *recipient, MimeText(GMIME_OBJECT(message))}, {}};
}

Composition ComposeOutboundMail(const OutboundNetmail& netmail, std::string_view fileBytes,
                                std::string_view domain, GTimeZone* zone, const DateTime& now) {
  return OutboundComposer(domain, zone).Compose(netmail, fileBytes, now);
}

}  // namespace wirepost
