// Shows stored netmail messages (n.MSG) in readable form: the header fields,
// the kludge lines and the text, code page 437 shown in UTF-8.
// Usage: show_netmail FILE...
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "console/cp437.h"
#include "gateway/netmail_writer.h"

namespace wirepost {
namespace {

// Joins two bytes, low byte first: 34 12 in hex gives 0x1234. The casts to unsigned char keep
// bytes from 0x80 up from turning negative. Nothing is bounds-checked here; Show compares the file
// size with the header size before its first call.
unsigned WordAt(const std::string& m, std::size_t offset) {
  return static_cast<unsigned char>(m[offset]) | static_cast<unsigned char>(m[offset + 1]) << 8;
}

// A text that fills the whole width has no NUL; find then returns npos and substr keeps it all.
// Otherwise the bytes from the first NUL on are dropped.
std::string FieldAt(const std::string& m, std::size_t offset, std::size_t width) {
  std::string f = m.substr(offset, width);
  return Cp437ToUtf8(f.substr(0, f.find('\0')));
}

// Bits with no name in the table leave no trace in the result; they can still be seen in the raw
// hex word that Show prints beside it.
std::string Attributes(unsigned a) {
  std::string s;
  const std::pair<unsigned, const char*> names[] = {
      {kAttrPrivate, "Private"}, {kAttrCrash, "Crash"}, {kAttrKillSent, "KillSent"},
      {kAttrLocal, "Local"}, {kAttrHold, "Hold"}};
  for (auto [bit, name] : names) {
    if (a & bit) s += std::string(s.empty() ? "" : " ") + name;
  }
  return s;
}

bool Show(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  std::string m = bytes.str();
  if (!in || m.size() < kNetmailHeaderSize) {
    std::fprintf(stderr, "%s: not a stored message\n", path);
    return false;
  }
  std::printf("---- %s (%zu bytes)\n", path, m.size());
  std::printf("From:    %s, %u/%u\n", FieldAt(m, kFromUserNameOffset, kUserNameWidth).c_str(),
              WordAt(m, kOrigNetOffset), WordAt(m, kOrigNodeOffset));
  std::printf("To:      %s, %u/%u\n", FieldAt(m, kToUserNameOffset, kUserNameWidth).c_str(),
              WordAt(m, kDestNetOffset), WordAt(m, kDestNodeOffset));
  std::printf("Subject: %s\n", FieldAt(m, kNetmailSubjectOffset, kSubjectWidth).c_str());
  std::printf("Date:    %s\n", FieldAt(m, kNetmailDateTimeOffset, kDateTimeWidth).c_str());
  std::printf("Flags:   %s (0x%04X), cost %u\n", Attributes(WordAt(m, kAttributeOffset)).c_str(),
              WordAt(m, kAttributeOffset), WordAt(m, kCostOffset));
  std::string text = m.substr(kNetmailHeaderSize);
  std::size_t start = 0;
  // For "A\rB" the first pass ends at 1 and the second starts at 2, finds no return and breaks. A
  // return at the very end leaves start equal to text.size(), so no extra empty line is printed.
  while (start < text.size()) {
    std::size_t end = text.find('\r', start);
    std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!line.empty() && line[0] == '\x01') line = "^A" + line.substr(1);
    if (!line.empty() && line[0] == '\n') line.erase(0, 1);
    std::printf("  | %s\n", Cp437ToUtf8(line).c_str());
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return true;
}

}  // namespace
}  // namespace wirepost

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: show_netmail FILE...\n");
    return 2;
  }
  bool ok = true;
  // Show stands left of && so that it runs for each file; the other way round, the first failure
  // would skip the rest.
  for (int i = 1; i < argc; ++i) ok = wirepost::Show(argv[i]) && ok;
  return ok ? 0 : 1;
}
