// A delivery program for the mail system test's pipe service, in place of
// the gateway: `delivery_recorder DIR ARG...` writes one file into DIR per
// delivery (its working directory on the first line, each ARG on a line of
// its own, an empty line, then the message from standard input) and exits
// with the status that DIR/exit-status holds (0 when there is none), so that
// the test decides what the mail system hears without restarting it.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

int main(int argc, char** argv) {
  if (argc < 2) return 64;
  const std::string dir = argv[1];
  std::string record = std::filesystem::current_path().string() + "\n";
  for (int i = 2; i < argc; ++i) record += std::string(argv[i]) + "\n";
  record += "\n";
  record.append(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());

  // Written under a temporary name and renamed, so the test never reads half.
  const std::string name = dir + "/delivery." + std::to_string(::getpid());
  {
    std::ofstream out(name + ".tmp", std::ios::binary);
    out << record;
    if (!out.flush()) return 74;
  }
  if (std::rename((name + ".tmp").c_str(), name.c_str()) != 0) return 74;

  int status = 0;
  std::ifstream exitStatus(dir + "/exit-status");
  exitStatus >> status;
  return status;
}
