// show_bulletin FILE...: shows bulletins on this terminal as a caller's
// 80-column terminal shows them (the README's demo uses it).
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "bulletins/bulletin_view.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: show_bulletin FILE...\n");
    return 2;
  }
  for (int i = 1; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (!in.good() && !in.eof()) {
      std::fprintf(stderr, "show_bulletin: cannot read %s\n", argv[i]);
      return 1;
    }
    std::string shown = wirepost::ScreenForTerminal(wirepost::PlayBulletin(bytes));
    std::fwrite(shown.data(), 1, shown.size(), stdout);
  }
  return 0;
}
