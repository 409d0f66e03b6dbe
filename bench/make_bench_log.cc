// Lays out a bulletin workload in DIR: the gateway's activity log after RUNS
// runs (five lines each, as the gateway writes them), a tips file of TIPS
// tips, and the two configuration files the bulletin generator reads. The
// log is written as it is made, so its size costs no memory here.
// Usage: make_bench_log DIR RUNS TIPS
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

const char* const kTipWords[] = {"Internet", "address", "the", "To:", "field", "subject",
                                 "reply", "conference", "netmail", "morning", "gateway",
                                 "message", "with", "your", "name", "@FAX", "@NEWS", "a", "and"};

std::uint64_t state = 0x2545F4914F6CDD1Dull;
unsigned Random(unsigned below) {
  state ^= state << 13;
  state ^= state >> 7;
  state ^= state << 17;
  return static_cast<unsigned>(state % below);
}

// A tip line of at most 40 characters.
std::string TipLine() {
  std::string line;
  for (;;) {
    const char* word = kTipWords[Random(sizeof kTipWords / sizeof kTipWords[0])];
    if (line.size() + 1 + std::string(word).size() > 40) return line;
    if (!line.empty()) line += ' ';
    line += word;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: make_bench_log DIR RUNS TIPS\n");
    return 2;
  }
  namespace fs = std::filesystem;
  fs::path dir = argv[1];
  const std::uint64_t runs = std::strtoull(argv[2], nullptr, 10);
  const std::uint64_t tips = std::strtoull(argv[3], nullptr, 10);
  fs::create_directories(dir);

  std::ofstream cfg(dir / "WIREPOST.CFG", std::ios::binary);
  for (const char* line : {"Benchmark BBS", "SF", "7", "1:234/567", "1:1/31", "CRASH", "YES", "NETMAIL", ""}) {
    cfg << line << "\r\n";
  }
  cfg.close();
  std::ofstream stat(dir / "WIRESTAT.CFG", std::ios::binary);
  for (const char* line : {"INETMAIL", "INETTIPS", "fidonet.org", ""}) stat << line << "\r\n";
  stat.close();

  // Runs every few minutes over the years: the clock moves on by a few
  // minutes a run, and most runs have nothing to do.
  std::ofstream log(dir / "WIREPOST.LOG", std::ios::binary);
  std::string buffer;
  std::uint64_t minutes = 0;
  for (std::uint64_t r = 0; r < runs; ++r, minutes += 5) {
    std::uint64_t days = minutes / 1440;
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%02u-%02u-%04u at %02u:%02u:%02u",
                  static_cast<unsigned>(1 + days / 28 % 12), static_cast<unsigned>(1 + days % 28),
                  static_cast<unsigned>(1995 + days / 336), static_cast<unsigned>(minutes / 60 % 24),
                  static_cast<unsigned>(minutes % 60), static_cast<unsigned>(r % 60));
    unsigned sent = Random(10) < 7 ? 0 : Random(40), received = Random(10) < 6 ? 0 : Random(25);
    buffer += std::string("Wirepost started on ") + stamp + "\r\n";
    buffer += "> " + std::to_string(sent) + " messages sent\r\n";
    buffer += "< " + std::to_string(received) + " messages received\r\n";
    buffer += std::string("Wirepost stopped on ") + stamp + "\r\n";
    buffer += std::string(53, '-') + "\r\n";
    if (buffer.size() >= (1 << 20)) {
      log << buffer;
      buffer.clear();
    }
  }
  log << buffer;
  log.close();

  std::ofstream tipFile(dir / "MAILTIPS.TXT", std::ios::binary);
  tipFile << "Tips of the day for the Internet E-mail bulletin.\r\n";
  for (std::uint64_t t = 0; t < tips; ++t) {
    tipFile << "\\Tip " << t + 1 << ": " << TipLine().substr(0, 30) << "\r\n";
    for (unsigned k = 1 + Random(5); k > 0; --k) tipFile << TipLine() << "\r\n";
  }
  tipFile.close();
  std::printf("%s: a log of %llu runs, %llu tips\n", argv[1], static_cast<unsigned long long>(runs),
              static_cast<unsigned long long>(tips));
  return 0;
}
