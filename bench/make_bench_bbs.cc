// Lays out a large gateway workload: a conference of many header records,
// some of them new outgoing or inbound messages, and a netmail directory that
// already holds many messages. Records are written as they are made, so a
// conference of a million records needs no more memory than one of ten.
// Usage: make_bench_bbs DIR RECORDS OUTGOING INBOUND EXISTING_MSGS
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr std::size_t kRecord = 256, kBlock = 128, kEntry = 16;

void PutString(std::string& record, std::size_t offset, const std::string& text) {
  record[offset] = static_cast<char>(text.size());
  record.replace(offset + 1, text.size(), text);
}

void PutWord(std::string& record, std::size_t offset, unsigned value) {
  record[offset] = static_cast<char>(value & 0xFF);
  record[offset + 1] = static_cast<char>(value >> 8);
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
    std::ofstream(dir / "NETMAIL" / (std::to_string(n) + ".MSG"), std::ios::binary)
        << std::string(300, 'm');
  }

  // One shared text of a few blocks for every new message.
  const std::string line = "A line of message text, the way a caller types it into the editor.";
  std::string dat;
  for (int b = 0; b < 4; ++b) {
    std::string block(kBlock, '\0');
    block[0] = 127;
    std::string text;
    while (text.size() < 127) text += line + '\x01';
    block.replace(1, 127, text.substr(0, 127));
    dat += block;
  }
  std::ofstream(dir / "MSGS" / "SFMSG07.DAT", std::ios::binary) << dat;

  // New messages spread evenly through the conference.
  std::ofstream ptr(dir / "MSGS" / "SFMSG07.PTR", std::ios::binary);
  std::ofstream idx(dir / "MSGS" / "SFMSG07.IDX", std::ios::binary);
  std::string buffer, indexBuffer;
  const std::uint64_t special = outgoing + inbound;
  const std::uint64_t step = special ? records / special : records + 1;
  std::uint64_t madeOut = 0, madeIn = 0;
  for (std::uint64_t i = 0; i < records; ++i) {
    std::string record(kRecord, '\x80');
    PutString(record, 0, "03-05-95 10:11:12");
    std::string from = "Caller " + std::to_string(i % 977), to = "Another User", subject = "Local chatter";
    unsigned blocks = 0;
    std::uint8_t sent = 1;
    if (step && i % step == 0 && madeOut + madeIn < special) {
      if (madeOut < outgoing && (madeOut <= madeIn || madeIn >= inbound)) {
        to = "user" + std::to_string(madeOut++) + "@example.com";
        subject = "Hello from the BBS";
        sent = 0;
      } else if (madeIn < inbound) {
        from = "sender" + std::to_string(madeIn) + "@example.org";
        to = "john q. public " + std::to_string(madeIn++);
        subject = "Re: Hello";
      }
      blocks = 4;
    }
    PutString(record, 18, from);
    PutString(record, 49, to);
    PutString(record, 111, subject);
    record[153] = static_cast<char>(sent);
    record[158] = 0;
    PutWord(record, 160, 0);
    PutWord(record, 162, blocks);
    buffer += record;
    indexBuffer += std::string(kEntry, '\x81');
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
