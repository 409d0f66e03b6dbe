// Lays out a large gateway workload in DIR: a Spitfire conference (07) of many
// header records with their text and index files, some records new outgoing
// or inbound messages, and a netmail directory that already holds many
// messages. The content is what a busy BBS holds: callers' names, subjects,
// text of several blocks, and every form of address the gateway takes
// (user@host, bang paths, an address in the subject, @FAX and @NEWS).
// Records are written as they are made, so a conference of a million records
// needs no more memory than one of ten.
// Usage: make_bench_bbs DIR RECORDS OUTGOING INBOUND EXISTING_MSGS
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The conference's layout (SFMSGnn.PTR records, .DAT blocks, .IDX entries).
constexpr std::size_t kRecord = 256, kBlock = 128, kEntry = 16;
constexpr std::size_t kDateTime = 0, kFrom = 18, kTo = 49, kSubject = 111, kSent = 153,
                      kSecond = 158, kFirstBlock = 160, kBlockCount = 162;
constexpr std::size_t kFromWidth = 30, kToWidth = 61, kSubjectWidth = 41;
// Block numbers are 16-bit: the text file holds at most this many blocks.
constexpr unsigned kTextPoolBlocks = 60000;
constexpr std::size_t kNetmailHeader = 190;

const char* const kFirstNames[] = {"John", "Mary", "Steve", "Linda", "Bob", "Karen", "Dave",
                                   "Susan", "Mike", "Nancy", "Tom", "Carol", "Jim", "Betty",
                                   "Rick", "Donna", "Gary", "Sandy", "Paul", "Ellen"};
const char* const kLastNames[] = {"Smith", "Johnson", "Miller", "Davis", "Garcia", "Wilson",
                                  "Anderson", "Taylor", "Thomas", "Moore", "Martin", "Jackson",
                                  "White", "Harris", "Clark", "Lewis", "Walker", "Young"};
const char* const kSubjects[] = {"Re: New door games",   "Modem for sale",  "Sysop chat tonight",
                                 "Re: File area update", "Looking for SLIP", "Weekend meeting",
                                 "Re: QWK reader",      "Thanks!",          "Help with PKZIP",
                                 "Re: Ham radio net",   "Upload ratio",     "Happy birthday"};
const char* const kHosts[] = {"netcom.com", "aol.com", "delphi.com", "well.sf.ca.us",
                              "cs.umn.edu", "compuserve.com", "mit.edu", "uunet.uu.net"};
const char* const kGroups[] = {"comp.os.msdos.misc", "alt.bbs", "rec.games.misc",
                               "comp.dcom.modems"};
const char* const kSentences[] = {
    "Hi there, just wanted to let you know the new files are up.",
    "I tried the 14.4 modem last night and it connected fine at 9600.",
    "Does anyone know where I can get the latest version of the door?",
    "The meeting is on Saturday at the library, bring a friend.",
    "Thanks for the help with the config file, it works now.",
    "Call me on the voice line if you have any questions.",
    "See you on the board,",
    "",
    "--- Spitfire v3.5"};

std::uint64_t state = 0x9E3779B97F4A7C15ull;
unsigned Random(unsigned below) {
  state ^= state << 13;
  state ^= state >> 7;
  state ^= state << 17;
  return static_cast<unsigned>(state % below);
}
template <typename T, std::size_t N>
const char* Pick(T (&list)[N]) {
  return list[Random(N)];
}

void PutString(std::string& record, std::size_t offset, std::string text, std::size_t width) {
  if (text.size() > width) text.resize(width);
  record[offset] = static_cast<char>(text.size());
  record.replace(offset + 1, text.size(), text);
}

void PutWord(std::string& record, std::size_t offset, unsigned value) {
  record[offset] = static_cast<char>(value & 0xFF);
  record[offset + 1] = static_cast<char>(value >> 8);
}

std::string Lower(std::string text) {
  for (char& c : text) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  return text;
}

std::string CallerName() { return std::string(Pick(kFirstNames)) + " " + Pick(kLastNames); }

std::string DateTime(std::uint64_t i) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02u-%02u-95 %02u:%02u:%02u", 1 + static_cast<unsigned>(i / 80000 % 12),
                1 + static_cast<unsigned>(i / 2600 % 28), static_cast<unsigned>(i / 60 % 24),
                static_cast<unsigned>(i % 60), static_cast<unsigned>(i * 7 % 60));
  return buf;
}

// An outgoing message's addressee and subject, in one of the forms callers use.
void OutgoingAddress(std::string& to, std::string& subject) {
  std::string user = Lower(Pick(kFirstNames)) + std::to_string(Random(1000));
  switch (Random(6)) {
    case 0:
    case 1: to = user + "@" + Pick(kHosts); subject = Pick(kSubjects); break;
    case 2: to = std::string("uunet!") + Pick(kHosts) + "!" + user; subject = Pick(kSubjects); break;
    case 3: to = user; subject = std::string("@") + Pick(kHosts) + " " + Pick(kSubjects); break;
    case 4: to = "Acme Hardware"; subject = "@FAX 1-555-0" + std::to_string(100 + Random(900)) + " Order"; break;
    default: to = Pick(kGroups); subject = std::string("@NEWS ") + Pick(kSubjects); break;
  }
}

// The text pool: messages of one to eight blocks, lines broken by byte 1.
std::string TextPool() {
  std::string dat;
  dat.reserve(kTextPoolBlocks * kBlock);
  std::string text;
  while (dat.size() < kTextPoolBlocks * kBlock) {
    if (text.size() < 127) {
      text += Pick(kSentences);
      text += '\x01';
      continue;
    }
    std::string block(kBlock, '\0');
    block[0] = 127;
    block.replace(1, 127, text.substr(0, 127));
    text.erase(0, 127);
    dat += block;
  }
  return dat;
}

std::string ExistingNetmail(std::uint64_t n) {
  std::string msg(kNetmailHeader, '\0');
  std::string from = CallerName(), subject = Pick(kSubjects);
  msg.replace(0, from.size(), from);
  msg.replace(36, 4, "UUCP");
  msg.replace(72, subject.size(), subject);
  msg.replace(144, 19, "03 Mar 95  10:11:12");
  msg += "\x01INTL 1:1/31 1:234/567\rTo: user" + std::to_string(n) + "@netcom.com\r\r";
  for (int k = 0; k < 4; ++k) msg += std::string(Pick(kSentences)) + "\r";
  msg += " * Sent via Wirepost from Benchmark BBS\r\n";
  msg += '\0';
  return msg;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: make_bench_bbs DIR RECORDS OUTGOING INBOUND EXISTING_MSGS\n");
    return 2;
  }
  namespace fs = std::filesystem;
  fs::path dir = argv[1];
  const std::uint64_t records = std::strtoull(argv[2], nullptr, 10);
  const std::uint64_t outgoing = std::strtoull(argv[3], nullptr, 10);
  const std::uint64_t inbound = std::strtoull(argv[4], nullptr, 10);
  const std::uint64_t existing = std::strtoull(argv[5], nullptr, 10);
  fs::create_directories(dir / "SF");
  fs::create_directories(dir / "MSGS");
  fs::create_directories(dir / "NETMAIL");

  std::string node(400, '\x90');
  node[105] = 5;
  node.replace(106, 5, "MSGS\\");
  std::ofstream(dir / "SF" / "SFNODE.DAT", std::ios::binary) << node;
  std::ofstream cfg(dir / "WIREPOST.CFG", std::ios::binary);
  for (const char* line : {"Benchmark BBS", "SF", "7", "1:234/567", "1:1/31", "CRASH", "YES", "NETMAIL", ""}) {
    cfg << line << "\r\n";
  }
  cfg.close();

  // Existing netmail with gaps under 50 between them, as a mailer that is
  // down leaves them.
  for (std::uint64_t i = 0, n = 1; i < existing; ++i, n += 1 + (i % 7 == 0 ? 20 : 0)) {
    std::ofstream(dir / "NETMAIL" / (std::to_string(n) + ".MSG"), std::ios::binary) << ExistingNetmail(n);
  }

  std::ofstream(dir / "MSGS" / "SFMSG07.DAT", std::ios::binary) << TextPool();

  // New messages spread evenly through the conference; the rest are old
  // local chatter and mail the gateway has already handled.
  std::ofstream ptr(dir / "MSGS" / "SFMSG07.PTR", std::ios::binary);
  std::ofstream idx(dir / "MSGS" / "SFMSG07.IDX", std::ios::binary);
  std::string buffer, indexBuffer;
  const std::uint64_t special = outgoing + inbound;
  const std::uint64_t step = special ? records / special : records + 1;
  std::uint64_t madeOut = 0, madeIn = 0;
  for (std::uint64_t i = 0; i < records; ++i) {
    std::string record(kRecord, '\0');
    for (std::size_t k = 0; k < kRecord; ++k) record[k] = static_cast<char>(0x80 + Random(0x60));
    std::string from = CallerName(), to = CallerName(), subject = Pick(kSubjects);
    std::uint8_t sent = 1;
    unsigned kind = Random(20);
    if (kind == 0) {  // already exported
      OutgoingAddress(to, subject);
    } else if (kind == 1) {  // came in and was fixed up
      from = Lower(Pick(kFirstNames)) + "@" + Pick(kHosts);
    } else if (kind == 2) {
      to = "All";
    }
    if (step && i % step == 0 && madeOut + madeIn < special) {
      if (madeOut < outgoing && (madeOut <= madeIn || madeIn >= inbound)) {
        OutgoingAddress(to, subject);
        sent = 0;
        ++madeOut;
      } else if (madeIn < inbound) {
        from = Lower(Pick(kFirstNames)) + std::to_string(madeIn) + "@" + Pick(kHosts);
        to = Lower(CallerName());
        ++madeIn;
      }
    }
    PutString(record, kDateTime, DateTime(i), 17);
    PutString(record, kFrom, from, kFromWidth);
    PutString(record, kTo, to, kToWidth);
    PutString(record, kSubject, subject, kSubjectWidth);
    record[kSent] = static_cast<char>(sent);
    record[kSecond] = static_cast<char>(sent);
    unsigned blocks = 1 + Random(8);
    PutWord(record, kFirstBlock, Random(kTextPoolBlocks - blocks));
    PutWord(record, kBlockCount, blocks);
    buffer += record;
    std::string entry(kEntry, '\0');
    for (std::size_t k = 0; k < kEntry; ++k) entry[k] = static_cast<char>(Random(256));
    indexBuffer += entry;
    if (buffer.size() >= (1 << 20)) {
      ptr << buffer;
      idx << indexBuffer;
      buffer.clear();
      indexBuffer.clear();
    }
  }
  ptr << buffer;
  idx << indexBuffer;
  std::printf("%s: %llu records (%llu outgoing, %llu inbound), %llu netmail messages\n", argv[1],
              static_cast<unsigned long long>(records), static_cast<unsigned long long>(madeOut),
              static_cast<unsigned long long>(madeIn), static_cast<unsigned long long>(existing));
  return 0;
}
