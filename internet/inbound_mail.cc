#include "internet/inbound_mail.h"

#include <algorithm>
#include <vector>

#include "host/text.h"
#include "internet/html_text.h"
#include "internet/mail_text.h"
#include "internet/mime.h"
#include "netmail/namecas2.h"
#include "netmail/packet.h"

namespace wirepost {
namespace {

constexpr std::size_t kMostReportedRecipients = 1000;
constexpr std::uint64_t kKilobyte = 1024;

// Of all text and HTML parts together, this many decoded bytes are read for
// each byte of MaxTextSize, and this many more: room for UTF-8's four bytes
// a character, markup and control bytes that go, while a text of 50 MB does
// not become several copies of itself on its way to 32 KB. The rest is only
// counted, for the note on what was left out.
constexpr std::uint64_t kTextReadPerTextByte = 4;
constexpr std::uint64_t kTextReadBeyond = 64 * kKilobyte;
// A report of a thousand recipients fits, with their diagnostics.
constexpr std::uint64_t kMostReportBytes = 256 * kKilobyte;

// The address of the first mailbox in the list that has a domain, and its
// display name.
struct Mailbox {
  std::string address;
  std::string name;
};

std::optional<Mailbox> FirstMailbox(InternetAddressList* list) {
  if (list == nullptr) return std::nullopt;
  std::vector<InternetAddressList*> lists = {list};
  while (!lists.empty()) {
    InternetAddressList* l = lists.back();
    lists.pop_back();
    for (int i = 0; i < internet_address_list_length(l); ++i) {
      InternetAddress* a = internet_address_list_get_address(l, i);
      if (INTERNET_ADDRESS_IS_GROUP(a)) {
        lists.push_back(internet_address_group_get_members(INTERNET_ADDRESS_GROUP(a)));
        continue;
      }
      if (!INTERNET_ADDRESS_IS_MAILBOX(a)) continue;
      const char* addr = internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(a));
      if (addr == nullptr || std::string_view(addr).find('@') == std::string_view::npos) continue;
      const char* name = internet_address_get_name(a);
      return Mailbox{addr, name == nullptr ? std::string() : std::string(name)};
    }
  }
  return std::nullopt;
}

std::optional<Mailbox> HeaderMailbox(GMimeObject* object, const char* header) {
  const char* value = g_mime_object_get_header(object, header);
  if (value == nullptr) return std::nullopt;
  GObjectPtr<InternetAddressList> list(internet_address_list_parse(nullptr, value));
  return FirstMailbox(list.get());
}

std::optional<Mailbox> MailboxOf(std::string_view address) {
  if (address.empty()) return std::nullopt;
  GObjectPtr<InternetAddressList> list(internet_address_list_parse(nullptr, std::string(address).c_str()));
  return FirstMailbox(list.get());
}

// A header value on one line, its folds and runs of blanks one blank each:
// a report's diagnostic folded over three lines reads as one sentence.
std::string Unfolded(const char* value) {
  std::string text;
  for (const char* c = value; c != nullptr && *c != '\0'; ++c) {
    const bool blank = *c == ' ' || *c == '\r' || *c == '\n' || *c == '\t';
    if (!blank) {
      text += *c;
    } else if (!text.empty() && text.back() != ' ') {
      text += ' ';
    }
  }
  return std::string(TrimTrailingBlanks(text));
}

std::string SizeText(std::uint64_t bytes) {
  if (bytes < kKilobyte) return std::to_string(bytes) + " bytes";
  if (bytes < 10 * kKilobyte * kKilobyte) return std::to_string((bytes + kKilobyte - 1) / kKilobyte) + " KB";
  return std::to_string((bytes + kKilobyte * kKilobyte - 1) / (kKilobyte * kKilobyte)) + " MB";
}

// The decoded size of a part's content, counted without keeping it: an
// attached message without the part's own header lines.
std::uint64_t DecodedSize(GMimeObject* object) {
  GObjectPtr<GMimeStream> counter(g_mime_stream_null_new());
  if (GMIME_IS_PART(object)) {
    GMimeDataWrapper* content = g_mime_part_get_content(GMIME_PART(object));
    if (content != nullptr) g_mime_data_wrapper_write_to_stream(content, counter.get());
  } else if (GMIME_IS_MESSAGE_PART(object)) {
    GMimeMessage* inner = g_mime_message_part_get_message(GMIME_MESSAGE_PART(object));
    if (inner != nullptr) g_mime_object_write_to_stream(GMIME_OBJECT(inner), nullptr, counter.get());
  } else {
    g_mime_object_write_to_stream(object, nullptr, counter.get());
  }
  return GMIME_STREAM_NULL(counter.get())->written;
}

// The decoded content of a part up to most bytes; rest counts the bytes
// after them, which are decoded but not kept.
std::string DecodedPrefix(GMimePart* part, std::uint64_t most, std::uint64_t& rest) {
  GMimeDataWrapper* content = g_mime_part_get_content(part);
  if (content == nullptr) return {};
  GMimeStream* raw = g_mime_data_wrapper_get_stream(content);
  if (raw == nullptr) return {};
  g_mime_stream_reset(raw);
  GObjectPtr<GMimeStream> decoded(g_mime_stream_filter_new(raw));
  GMimeContentEncoding encoding = g_mime_data_wrapper_get_encoding(content);
  if (encoding == GMIME_CONTENT_ENCODING_BASE64 || encoding == GMIME_CONTENT_ENCODING_QUOTEDPRINTABLE ||
      encoding == GMIME_CONTENT_ENCODING_UUENCODE) {
    GObjectPtr<GMimeFilter> decoder(g_mime_filter_basic_new(encoding, FALSE));
    g_mime_stream_filter_add(GMIME_STREAM_FILTER(decoded.get()), decoder.get());
  }
  std::string bytes;
  char buffer[16 * kKilobyte];
  for (;;) {
    ssize_t n = g_mime_stream_read(decoded.get(), buffer, sizeof buffer);
    if (n <= 0) break;
    const std::uint64_t room = most - bytes.size();
    const std::uint64_t keep = std::min<std::uint64_t>(room, static_cast<std::uint64_t>(n));
    bytes.append(buffer, keep);
    rest += static_cast<std::uint64_t>(n) - keep;
  }
  return bytes;
}

std::string MimeType(GMimeObject* object) {
  GMimeContentType* type = g_mime_object_get_content_type(object);
  if (type == nullptr) return "application/octet-stream";
  GString8 text(g_mime_content_type_get_mime_type(type));
  return AsciiLower(text.get());
}

bool IsAttachment(GMimeObject* object) {
  GMimeContentDisposition* disposition = g_mime_object_get_content_disposition(object);
  return disposition != nullptr && g_mime_content_disposition_is_attachment(disposition);
}

std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find_first_of("\r\n", at);
    lines.emplace_back(text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
    if (end == std::string_view::npos) break;
    at = end + 1;
    if (text[end] == '\r' && at < text.size() && text[at] == '\n') ++at;
  }
  return lines;
}

// What the walk over the parts found, in UTF-8.
struct Found {
  std::vector<std::string> text;  // the plain text, flowed lines joined
  bool plain = false;
  std::string html;
  bool haveHtml = false;
  std::vector<std::string> report;       // a delivery status report's recipients
  std::vector<std::string> attachments;  // their lines
  // Decoded bytes still to read, and those not read, of the plain text and
  // of the HTML apart: only one of them is shown.
  std::uint64_t textRoom = 0, htmlRoom = 0;
  std::uint64_t textUnread = 0, htmlUnread = 0;
};

// The decoded text of a part, within what is left of room.
std::string TextContent(GMimePart* part, std::uint64_t& room, std::uint64_t& unread) {
  std::string bytes = DecodedPrefix(part, room, unread);
  room -= bytes.size();
  return bytes;
}

void TakeText(GMimePart* part, Found& found) {
  GMimeContentType* type = g_mime_object_get_content_type(GMIME_OBJECT(part));
  const char* charset = type == nullptr ? nullptr : g_mime_content_type_get_parameter(type, "charset");
  std::string text =
      TextToUtf8(TextContent(part, found.textRoom, found.textUnread), charset == nullptr ? "" : charset);
  std::vector<std::string> lines = Lines(text);
  const char* format = type == nullptr ? nullptr : g_mime_content_type_get_parameter(type, "format");
  const char* delsp = type == nullptr ? nullptr : g_mime_content_type_get_parameter(type, "delsp");
  if (format != nullptr && AsciiLower(format) == "flowed") {
    lines = UnflowLines(lines, delsp != nullptr && AsciiLower(delsp) == "yes");
  }
  if (found.plain) found.text.emplace_back();  // a blank line between two texts
  found.text.insert(found.text.end(), lines.begin(), lines.end());
  found.plain = true;
}

// A delivery status report's recipients: its blocks of fields are read by
// the library as header blocks, one after the other.
void TakeReport(GMimePart* part, Found& found) {
  std::uint64_t unread = 0;
  std::string fields = DecodedPrefix(part, kMostReportBytes, unread);
  for (std::size_t blocks = 0; blocks <= kMostReportedRecipients && !fields.empty(); ++blocks) {
    GObjectPtr<GMimeStream> stream(g_mime_stream_mem_new_with_buffer(fields.data(), fields.size()));
    GObjectPtr<GMimeParser> parser(g_mime_parser_new_with_stream(stream.get()));
    GObjectPtr<GMimeMessage> block(g_mime_parser_construct_message(parser.get(), nullptr));
    if (!block) break;
    GMimeObject* object = GMIME_OBJECT(block.get());
    std::string recipient = Unfolded(g_mime_object_get_header(object, "Final-Recipient"));
    if (recipient.empty()) recipient = Unfolded(g_mime_object_get_header(object, "Original-Recipient"));
    std::size_t semicolon = recipient.find(';');
    if (semicolon != std::string::npos) recipient = Unfolded(recipient.c_str() + semicolon + 1);
    std::string action = AsciiLower(Unfolded(g_mime_object_get_header(object, "Action")));
    std::string status = Unfolded(g_mime_object_get_header(object, "Status"));
    std::string diagnostic = Unfolded(g_mime_object_get_header(object, "Diagnostic-Code"));
    if (!recipient.empty()) {
      std::string line = action == "failed"    ? "Not delivered to "
                         : action == "delayed" ? "Delayed for "
                                               : (action.empty() ? std::string("Report for ") : action + " for ");
      line += recipient;
      if (!status.empty()) line += " (status " + status + ")";
      if (!diagnostic.empty()) line += ": " + diagnostic;
      found.report.push_back(line);
    }
    GMimeObject* rest = g_mime_message_get_mime_part(block.get());
    fields = rest != nullptr && GMIME_IS_PART(rest) ? DecodedContent(GMIME_PART(rest)) : std::string();
  }
}

void ListAttachment(GMimeObject* object, Found& found) {
  std::string name;
  if (GMIME_IS_PART(object)) {
    const char* filename = g_mime_part_get_filename(GMIME_PART(object));
    if (filename != nullptr) name = filename;
  } else if (GMIME_IS_MESSAGE_PART(object)) {
    GMimeMessage* inner = g_mime_message_part_get_message(GMIME_MESSAGE_PART(object));
    const char* subject = inner == nullptr ? nullptr : g_mime_message_get_subject(inner);
    name = subject == nullptr ? "a message" : "the message \"" + std::string(subject) + "\"";
  }
  if (name.empty()) name = "unnamed";
  found.attachments.push_back(std::string(kAttachmentLinePrefix) + name + ", " + MimeType(object) + ", " +
                              SizeText(DecodedSize(object)) + "]");
}

// Every part, in order, without recursion: a message of ten thousand parts,
// or nested ten thousand deep, needs no stack for it.
Found WalkParts(GMimeObject* top, std::uint64_t textRoom) {
  Found found;
  found.textRoom = found.htmlRoom = textRoom;
  std::vector<GMimeObject*> pending = {top};
  while (!pending.empty()) {
    GMimeObject* object = pending.back();
    pending.pop_back();
    if (object == nullptr) continue;
    std::string type = MimeType(object);
    if (GMIME_IS_MULTIPART(object)) {
      GMimeMultipart* multipart = GMIME_MULTIPART(object);
      int count = g_mime_multipart_get_count(multipart);
      if (type == "multipart/alternative") {
        // The plain one, else the HTML one, else the last: the others say
        // the same and are no attachments.
        GMimeObject* chosen = nullptr;
        for (const char* wanted : {"text/plain", "text/html"}) {
          for (int i = 0; i < count && chosen == nullptr; ++i) {
            GMimeObject* child = g_mime_multipart_get_part(multipart, i);
            if (MimeType(child) == wanted) chosen = child;
          }
        }
        if (chosen == nullptr && count > 0) chosen = g_mime_multipart_get_part(multipart, count - 1);
        pending.push_back(chosen);
      } else {
        for (int i = count - 1; i >= 0; --i) pending.push_back(g_mime_multipart_get_part(multipart, i));
      }
      continue;
    }
    if (GMIME_IS_PART(object) && !IsAttachment(object)) {
      if (type == "text/plain") {
        TakeText(GMIME_PART(object), found);
        continue;
      }
      if (type == "text/html" && !found.haveHtml) {
        found.html = TextToUtf8(TextContent(GMIME_PART(object), found.htmlRoom, found.htmlUnread), [&] {
          const char* c = g_mime_object_get_content_type_parameter(object, "charset");
          return std::string(c == nullptr ? "" : c);
        }());
        found.haveHtml = true;
        continue;
      }
      if (type == "message/delivery-status" || type == "message/global-delivery-status") {
        TakeReport(GMIME_PART(object), found);
        continue;
      }
    }
    ListAttachment(object, found);
  }
  return found;
}

std::string Local(std::string_view address) { return std::string(address.substr(0, address.rfind('@'))); }

// UTF-8 text lines as netmail lines: code page 437, no control bytes,
// wrapped for the screen.
void AddLines(const std::vector<std::string>& utf8, std::vector<std::string>& out) {
  for (const std::string& line : utf8) {
    for (std::string& wrapped : WrapLine(WithoutControls(Cp437FromUtf8(line)), kBbsTextWidth)) {
      out.push_back(std::move(wrapped));
    }
  }
}

std::string Field(std::string_view utf8, std::size_t length) {
  std::string text = WithoutControls(Cp437FromUtf8(utf8));
  return text.substr(0, length);
}

// The message's bytes as the array a stream of the library reads, without
// the copy that a stream of its own makes: the limit on memory is the
// message and a little more, not twice the message. The stream only reads;
// the bytes go back unfreed when the parse is over, so this must outlive
// the stream and everything parsed from it. A message over 4 GiB (no mail
// system hands one to a delivery) is read to there.
class BorrowedBytes {
 public:
  explicit BorrowedBytes(std::string_view bytes)
      : array_(g_byte_array_new_take(reinterpret_cast<guint8*>(const_cast<char*>(bytes.data())),
                                     std::min<std::size_t>(bytes.size(), G_MAXUINT))) {}
  ~BorrowedBytes() {
    gsize size = 0;
    g_byte_array_steal(array_, &size);
    g_byte_array_unref(array_);
  }
  BorrowedBytes(const BorrowedBytes&) = delete;
  BorrowedBytes& operator=(const BorrowedBytes&) = delete;

  GByteArray* array() const { return array_; }

 private:
  GByteArray* array_;
};

}  // namespace

std::string BbsNameFor(std::string_view localPart, const std::map<std::string, std::string>& aliases,
                       std::string_view sysop) {
  std::string key = AsciiUpper(localPart);
  auto alias = aliases.find(key);
  if (alias != aliases.end()) return alias->second;
  if (key == "POSTMASTER" || key == "ABUSE" || key == "ROOT" || key == "SYSOP") return std::string(sysop);
  std::string name = WithoutControls(Cp437FromUtf8(localPart));
  std::replace_if(name.begin(), name.end(), [](char c) { return c == '.' || c == '_' || c == '-'; }, ' ');
  std::size_t begin = name.find_first_not_of(' ');
  if (begin == std::string::npos) return std::string(sysop);
  name = std::string(TrimTrailingBlanks(name.substr(begin)));
  // Blanks in a row are one.
  name.erase(std::unique(name.begin(), name.end(), [](char a, char b) { return a == ' ' && b == ' '; }), name.end());
  return ProperCaseName(name).substr(0, kPackedNameLength);
}

InboundMail ConvertInboundMail(std::string_view bytes, const Envelope& envelope, const Settings& settings,
                               GTimeZone* zone, const DateTime& arrival) {
  StartMimeLibrary();
  BorrowedBytes borrowed(bytes);
  GObjectPtr<GMimeStream> stream(g_mime_stream_mem_new_with_byte_array(borrowed.array()));
  g_mime_stream_mem_set_owner(GMIME_STREAM_MEM(stream.get()), FALSE);
  GObjectPtr<GMimeParser> parser(g_mime_parser_new_with_stream(stream.get()));
  g_mime_parser_set_persist_stream(parser.get(), TRUE);
  GObjectPtr<GMimeMessage> message(g_mime_parser_construct_message(parser.get(), nullptr));
  GMimeObject* object = message ? GMIME_OBJECT(message.get()) : nullptr;

  std::optional<Mailbox> to = MailboxOf(envelope.recipient);
  for (const char* header : {"Delivered-To", "X-Original-To", "To"}) {
    if (!to && object != nullptr) to = HeaderMailbox(object, header);
  }
  std::optional<Mailbox> from = object != nullptr ? FirstMailbox(g_mime_message_get_from(message.get())) : std::nullopt;
  std::optional<Mailbox> envelopeSender = MailboxOf(envelope.sender);
  std::string sender = from ? from->address : envelopeSender ? envelopeSender->address : "unknown sender";

  InboundMail inbound;
  inbound.sender = sender;
  inbound.recipient = to ? to->address : std::string();
  BbsNetmail& netmail = inbound.netmail;
  netmail.toUserName = BbsNameFor(to ? Local(to->address) : std::string(), settings.aliases, settings.internet.sysop);
  netmail.fromUserName = Field(sender, kPackedNameLength);
  if ((from || envelopeSender) && sender.size() <= kMostReplyAddressLength) {
    netmail.replyAddress = WithoutControls(Cp437FromUtf8(sender));
  }

  const char* subject = message ? g_mime_message_get_subject(message.get()) : nullptr;
  std::string wholeSubject = WithoutControls(Cp437FromUtf8(subject == nullptr ? "" : subject));
  netmail.subject = wholeSubject.substr(0, kPackedSubjectLength);

  netmail.when = arrival;
  GDateTime* date = message ? g_mime_message_get_date(message.get()) : nullptr;
  if (date != nullptr) {
    GTimeZonePtr local(zone != nullptr ? g_time_zone_ref(zone) : g_time_zone_new_local());
    GDateTimePtr there(g_date_time_to_timezone(date, local.get()));
    if (there) {
      netmail.when = {g_date_time_get_year(there.get()), g_date_time_get_month(there.get()),
                      g_date_time_get_day_of_month(there.get()), g_date_time_get_hour(there.get()),
                      g_date_time_get_minute(there.get()), g_date_time_get_second(there.get())};
    }
  }

  std::vector<std::string> head;
  head.push_back("From: " + (from && !from->name.empty() ? from->name + " <" + sender + ">" : sender));
  if (object != nullptr) {
    std::string sent = Unfolded(g_mime_object_get_header(object, "Date"));
    if (!sent.empty()) head.push_back("Date: " + sent);
    InternetAddressList* cc = g_mime_message_get_cc(message.get());
    if (cc != nullptr && internet_address_list_length(cc) > 0) {
      GString8 list(internet_address_list_to_string(cc, nullptr, FALSE));
      head.push_back("Cc: " + std::string(list.get()));
    }
  }
  if (wholeSubject.size() > netmail.subject.size()) head.push_back("Subject: " + std::string(subject));

  const std::uint64_t most = settings.internet.maxTextSize;
  Found found;
  if (object != nullptr) {
    found = WalkParts(g_mime_message_get_mime_part(message.get()), most * kTextReadPerTextByte + kTextReadBeyond);
  } else {
    // Not a message the library can read: its bytes are the text.
    found.text = Lines(TextToUtf8(bytes, ""));
    found.plain = true;
  }
  std::vector<std::string> lines;
  AddLines(head, lines);
  lines.emplace_back();
  if (found.plain) {
    AddLines(found.text, lines);
  } else if (found.haveHtml) {
    AddLines(Lines(HtmlToText(found.html)), lines);
  }
  if (!found.report.empty()) {
    if (found.plain || found.haveHtml) lines.emplace_back();
    AddLines(found.report, lines);
  }
  if (!found.attachments.empty()) {
    lines.emplace_back();
    AddLines(found.attachments, lines);
  }

  std::string text;
  std::size_t kept = 0;
  for (; kept < lines.size() && text.size() + lines[kept].size() + 1 <= most; ++kept) text += lines[kept] + "\r";
  const std::uint64_t unread = found.plain ? found.textUnread : found.haveHtml ? found.htmlUnread : 0;
  if (kept < lines.size() || unread > 0) {
    std::uint64_t left = unread;
    for (std::size_t i = kept; i < lines.size(); ++i) left += lines[i].size() + 1;
    text += "\r[" + SizeText(left) + " of the text left out: the BBS takes " + SizeText(most) +
            " of a message.]\r";
  }
  netmail.text = std::move(text);
  return inbound;
}

}  // namespace wirepost
